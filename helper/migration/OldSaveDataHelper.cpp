/*
 * Copies values from a fixed-layout binary file into the key-value store. Control runs from
 * CheckOldSave through ReadOldData and TakeOverFileBytes to InitNewSaveData: find the file, load
 * it, decipher it, then pick fields by offset. All fields are read before the first write, and the
 * flag that marks the takeover as done is written last.
 */
#include "helper/migration/OldSaveDataHelper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "helper/migration/AesClass.h"
#include "helper/store/UserFileData.h"

namespace VoGameFrameworkHelper {

namespace {

namespace fs = std::filesystem;

// The save keys the takeover writes (each key's text is its own name).
constexpr const char* kBestScoreCount = "BestScoreCount";
constexpr const char* kBestCutWatermelonScoreCount = "BestCutWatermelonScoreCount";
constexpr const char* kMusicState = "MusicState";
constexpr const char* kCherryCount = "CherryCount";
constexpr const char* kHeroPrefix = "HeroPrefix";
constexpr const char* kCanCreateCherry = "CanCreateCherry";
constexpr const char* kNowUseHeroIndex = "NowUseHeroIndex";
constexpr const char* kHaveReadOldData = "HaveReadOldData";

// Where each value sits in the payload.
constexpr int kBestScoreOffset = 4;
// Non-zero means off, the reverse of the key it feeds; the cherry switch at 28 works the same way.
constexpr int kMusicOffOffset = 16;
constexpr int kCherryOffset = 20;
constexpr int kHeroBitsOffset = 24;
constexpr int kCherryOffOffset = 28;
constexpr int kChosenHeroOffset = 32;
// The highest offset in use: it covers bytes 40 to 43, so no field read leaves a 64-byte payload.
constexpr int kBestCutScoreOffset = 40;

constexpr int kHeroBitCount = 26;    // bits 0 to 25 stand for heroes 1 to 26
constexpr int kLastChosenHero = 25;  // a chosen hero of 1 to 25 (counted from 0) is taken

// Files past this size are never a legacy save; they are not read into memory.
constexpr uintmax_t kMaxReadBytes = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads little-endian whatever the host: bytes 2C 01 00 00 give 300. The parts are joined as
// unsigned so that the top byte can reach bit 31, and the cast then restores a negative value.
int32_t ReadInt32(const std::vector<uint8_t>& payload, int offset) {
  std::vector<uint8_t> b = OldSaveDataHelper::CreateNewByteArrByIndex(payload, offset, 4);
  uint32_t bits = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                  static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(bits);
}

// With an error_code the query does not throw, so a path that cannot be examined counts as no
// file.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::string OldSaveDataHelper::LegacyFolder() {
  if (Gs::Application::platform() == Gs::RuntimePlatform::Android) {
    return "/data/user/0/" + Gs::Application::identifier() + "/files";
  }
  std::string data = Gs::Application::persistentDataPath();
  if (data.empty()) return {};
  return (fs::path(data) / "files").string();
}

bool OldSaveDataHelper::RemoveOldSave() {
  std::string folder = LegacyFolder();
  if (folder.empty()) return true;
  const fs::path file = fs::path(folder) / kFileName;
  std::error_code ec;
  fs::remove(file, ec);
  // An absent file is no error for remove, so it gives true as well. After a failed remove, exists
  // is not called and ec keeps the reason for the log line.
  if (!ec && !fs::exists(file, ec)) return true;
  Gs::Debug::LogError("Could not remove the old save " + file.string() + ": " +
                      (ec ? ec.message() : std::string("it is still there")));
  return false;
}

void OldSaveDataHelper::CheckOldSave() {
  std::string folder = LegacyFolder();
  if (folder.empty() || !IsFolder(folder) || !IsFile(fs::path(folder) / kFileName)) return;
  ReadOldData();
}

void OldSaveDataHelper::ReadOldData() {
  std::string folder = LegacyFolder();
  std::string path;
  if (!folder.empty() && IsFile(fs::path(folder) / kFileName)) path = (fs::path(folder) / kFileName).string();
  if (path.empty()) return;

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw LegacySaveError("Could not open " + path + ": " + std::strerror(errno));
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) throw LegacySaveError("Could not read the size of " + path + ": " + ec.message());
  if (size > kMaxReadBytes) {
    // Too big to be a save; decide as a full read would, without reading it.
    if (size % 16 != 0) {
      throw LegacySaveError("The input data is not a complete block: " + path + " is " + std::to_string(size) +
                            " bytes");
    }
    // Whole blocks would decipher to far more than 64 bytes, which InitNewSaveData ignores, so
    // stopping here has the same outcome.
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips fread, as an empty vector's data() may be null. It then deciphers to an
  // empty payload, which is ignored.
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got != bytes.size() || std::ferror(file.get())) {
    throw LegacySaveError("Could not read " + path + ": " + std::to_string(got) + " of " + std::to_string(size) +
                          " bytes");
  }
  file.reset();
  TakeOverFileBytes(bytes);
}

void OldSaveDataHelper::TakeOverFileBytes(const std::vector<uint8_t>& fileBytes) {
  std::vector<uint8_t> afterDecrypt;
  try {
    afterDecrypt = AesClass::aesDecryptSP(fileBytes);
  } catch (const AesError& e) {
    // Turned into the one type callers catch, with the cipher's message kept.
    throw LegacySaveError(e.what());
  }
  InitNewSaveData(afterDecrypt);
}

void OldSaveDataHelper::InitNewSaveData(const std::vector<uint8_t>& afterDecrypt) {
  UserFileData* store = UserFileData::GetInstance();
  // The flag is tested first so that old values cannot overwrite progress made since the takeover.
  // A payload of another length leaves the flag unset, so a later call looks again.
  if (store->GetBoolForKey(kHaveReadOldData, false) || afterDecrypt.size() != kPayloadSize) return;

  int32_t bestScore = ReadInt32(afterDecrypt, kBestScoreOffset);
  int32_t musicOff = ReadInt32(afterDecrypt, kMusicOffOffset);
  int32_t cherries = ReadInt32(afterDecrypt, kCherryOffset);
  int32_t heroBits = ReadInt32(afterDecrypt, kHeroBitsOffset);
  int32_t cherryOff = ReadInt32(afterDecrypt, kCherryOffOffset);
  int32_t chosenHero = ReadInt32(afterDecrypt, kChosenHeroOffset);
  int32_t bestCutScore = ReadInt32(afterDecrypt, kBestCutScoreOffset);

  // Zero or negative numbers are not copied; whatever the store holds under that key stays.
  if (bestScore > 0) store->SetIntForKey(kBestScoreCount, bestScore, true);
  if (bestCutScore > 0) store->SetIntForKey(kBestCutWatermelonScoreCount, bestCutScore, true);
  // Written even when the field is 0, unlike the counts: 0 stores true, anything else false.
  store->SetBoolForKey(kMusicState, musicOff == 0, true);
  if (cherries > 0) store->SetIntForKey(kCherryCount, cherries, true);
  // A value with bit 31 set is negative here and sets no hero.
  if (heroBits > 0) {
    // Binary digits from the least significant up; a 0 leaves that hero's key alone.
    uint32_t bits = static_cast<uint32_t>(heroBits);
    // The loop ends once no ones remain above i. A value of 5, binary 101, sets HeroPrefix_1 and
    // HeroPrefix_3 and leaves HeroPrefix_2 alone.
    for (int i = 0; i < kHeroBitCount && (bits >> i) != 0; ++i) {
      if ((bits >> i) & 1u) store->SetBoolForKey(std::string(kHeroPrefix) + "_" + std::to_string(i + 1), true, true);
    }
  }
  store->SetBoolForKey(kCanCreateCherry, cherryOff == 0, true);
  // The file counts from 0 and the key from 1, so 3 is stored as 4. A 0 writes nothing and leaves
  // the key as it is.
  if (chosenHero >= 1 && chosenHero <= kLastChosenHero) store->SetIntForKey(kNowUseHeroIndex, chosenHero + 1, true);
  // Must stay last: a run that stops earlier can repeat the takeover from the unchanged file.
  store->SetBoolForKey(kHaveReadOldData, true, true);
}

std::vector<uint8_t> OldSaveDataHelper::CreateNewByteArrByIndex(const std::vector<uint8_t>& oriByteArr, int startIndex,
                                                                int length) {
  // Negative arguments are refused before the casts, which would turn them into huge sizes. Of 64
  // bytes, 4 from 60 just fit and 4 from 61 do not.
  if (startIndex < 0 || length < 0 ||
      static_cast<size_t>(startIndex) + static_cast<size_t>(length) > oriByteArr.size()) {
    throw LegacySaveError("Byte range " + std::to_string(startIndex) + "+" + std::to_string(length) +
                          " is outside the " + std::to_string(oriByteArr.size()) + "-byte data");
  }
  return std::vector<uint8_t>(oriByteArr.begin() + startIndex, oriByteArr.begin() + startIndex + length);
}

}  // namespace VoGameFrameworkHelper
