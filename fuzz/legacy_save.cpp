// Fuzzes the legacy save reader: the file on disk as found (any bytes), a
// chosen 64-byte payload enciphered with the key (checked against the
// takeover rules), and the Base64 text routines of AesClass.
//
// Input: first byte picks the mode, the rest is the file, payload or text.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/AppPaths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "helper/migration/AesClass.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "helper/store/UserFileData.h"

namespace fs = std::filesystem;
using namespace VoGameFrameworkHelper;

namespace {

Gs::Engine* engine = nullptr;
fs::path legacyFile;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void WriteFile(const uint8_t* data, size_t size) {
  std::ofstream out(legacyFile, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

int32_t IntAt(const std::vector<uint8_t>& p, int offset) {
  uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(p[offset + b]) << (8 * b);
  return static_cast<int32_t>(u);
}

// Any bytes as the file: never anything but the named error.
void FuzzFile(const uint8_t* data, size_t size) {
  WriteFile(data, size);
  try {
    OldSaveDataHelper().CheckOldSave();
    Check(size % 16 == 0);
    Check(Gs::PlayerPrefs::HasKey("HaveReadOldData") == (size == 64));
  } catch (const LegacySaveError&) {
    Check(size % 16 != 0);
    Check(!Gs::PlayerPrefs::HasKey("HaveReadOldData"));
  }
}

// A payload of our choosing: the store must end up exactly as the rules say.
void FuzzPayload(const uint8_t* data, size_t size) {
  std::vector<uint8_t> payload(data, data + std::min<size_t>(size, 64));
  payload.resize(64, 0);
  std::vector<uint8_t> file = AesClass::aesEncryptSP(payload);
  WriteFile(file.data(), file.size());
  OldSaveDataHelper().CheckOldSave();

  UserFileData* store = UserFileData::GetInstance();
  int32_t best = IntAt(payload, 4), musicOff = IntAt(payload, 16), cherries = IntAt(payload, 20);
  int32_t heroes = IntAt(payload, 24), cherryOff = IntAt(payload, 28), chosen = IntAt(payload, 32);
  int32_t bestCut = IntAt(payload, 40);
  Check(store->GetBoolForKey("HaveReadOldData"));
  Check(store->GetIntForKey("BestScoreCount", -1) == (best > 0 ? best : -1));
  Check(store->GetIntForKey("BestCutWatermelonScoreCount", -1) == (bestCut > 0 ? bestCut : -1));
  Check(store->GetIntForKey("CherryCount", -1) == (cherries > 0 ? cherries : -1));
  Check(store->GetBoolForKey("MusicState", musicOff != 0) == (musicOff == 0));
  Check(store->GetBoolForKey("CanCreateCherry", cherryOff != 0) == (cherryOff == 0));
  Check(store->GetIntForKey("NowUseHeroIndex", -1) == (chosen >= 1 && chosen <= 25 ? chosen + 1 : -1));
  for (int hero = 1; hero <= 32; ++hero) {
    bool owned = heroes > 0 && hero <= 26 && ((static_cast<uint32_t>(heroes) >> (hero - 1)) & 1u);
    Check(Gs::PlayerPrefs::HasKey("HeroPrefix_" + std::to_string(hero)) == owned);
  }
}

// The text routines: an error is fine; a result must survive its own round trip.
void FuzzText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::optional<std::string> plain = AesClass::aesDecrypt(text);
    if (!plain || plain->empty()) return;
    std::optional<std::string> again = AesClass::aesEncrypt(*plain);
    Check(again.has_value());
    Check(AesClass::aesDecrypt(*again) == plain);
  } catch (const AesError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Gs::Debug::SetConsoleEcho(false);
  // tmpfs where there is one: the store commits every write.
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("gapstride-fuzz-legacy-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Gs::Application::SetDataDirOverride(dir.string());
  engine = new Gs::Engine();
  legacyFile = fs::path(OldSaveDataHelper::LegacyFolder()) / OldSaveDataHelper::kFileName;
  fs::create_directories(legacyFile.parent_path());
  std::atexit([] { fs::remove_all(legacyFile.parent_path().parent_path()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Gs::PlayerPrefs::DeleteAll();
  switch (data[0] % 3) {
    case 0:
      FuzzFile(data + 1, size - 1);
      break;
    case 1:
      FuzzPayload(data + 1, size - 1);
      break;
    default:
      FuzzText(data + 1, size - 1);
      break;
  }
  return 0;
}
