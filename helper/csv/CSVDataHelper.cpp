/*
 * Brings CSV text from four sources (plain files, built-in resources, content bundles and
 * addressable assets) into CSVTable objects, and writes tables back to disk. Whatever the source,
 * the bytes pass through the same UTF-8 repair before the parser sees them. The file path does the
 * most: read whole, decipher in place if asked, repair in place, then move the text into the
 * table. The decipher function is one process-wide value, so it has to be installed before the
 * first enciphered load. The addressable route does its parsing later, inside an operation.
 */
#include "helper/csv/CSVDataHelper.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "addressables/Addressables.h"
#include "engine/bundle/TextAsset.h"
#include "engine/log/Log.h"
#include "framework/core/BuiltInResources.h"
#include "framework/core/MemoryHints.h"
#include "helper/asset/AssetManager.h"

namespace VoGameFrameworkHelper {

namespace fs = std::filesystem;
using VoGameFramework::CSV::CSVTable;

namespace {

// A function-local static is built on first use, so the function can be installed even during
// start-up, whatever order files initialise in.
CSVDataHelper::Decryption& ContentDecryption() {
  static CSVDataHelper::Decryption decryption;
  return decryption;
}

// Length of the valid UTF-8 sequence at s[i], or 0 if it is not one.
size_t ValidSequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // The size test comes first, so a sequence cut off by the end of the text fails instead of
  // reading past it.
  auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return k < s.size() && byte(k) >= lo && byte(k) <= hi;
  };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The second byte has a narrower range after two leads: E0 needs A0 or more, which bars
    // overlong forms, and ED at most 9F, which bars the surrogates U+D800 to U+DFFF.
    unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
    unsigned char hi = c == 0xED ? 0x9F : 0xBF;
    return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // Likewise F0 needs 90 or more to bar overlong forms, and F4 at most 8F to stay within
    // U+10FFFF.
    unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
    return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  }
  return 0;
}

// Length of the longest start of a sequence at s[i] (at least 1): the part one replacement character stands for.
size_t InvalidRun(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t expected = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
  size_t k = 1;
  while (k < expected && i + k < s.size()) {
    // The longest prefix that could still start a valid sequence.
    std::string probe(s.substr(i, k + 1));
    // Pads the real bytes with 80, which is acceptable as any third or fourth byte, so only the
    // real bytes decide. For E2 82 41 the probe E2 82 80 passes and E2 82 41 fails, giving 2: one
    // replacement character covers E2 82 and the letter A survives.
    probe.append(expected - k - 1, '\x80');
    if (ValidSequence(probe, 0) != expected) break;
    ++k;
  }
  return k;
}

// Index of the first byte that does not begin a valid sequence, or the size.
size_t ValidPrefix(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time: the common case for table text.
    if (i + 8 <= s.size()) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, sizeof word);
      // Bit 7 is clear in every ASCII byte, so one mask tests all eight in either byte order. A
      // block with any other byte falls through to a single step.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    size_t n = ValidSequence(s, i);
    if (!n) return i;
    i += n;
  }
  return i;
}

}  // namespace

void CSVDataHelper::DecodeUtf8InPlace(std::string& bytes) {
  std::string_view view(bytes);
  bool mark = view.starts_with("\xEF\xBB\xBF");
  if (mark) view.remove_prefix(3);
  // Valid text, the usual case, needs no second buffer; at most the mark is cut off the front.
  if (ValidPrefix(view) == view.size()) {
    if (mark) bytes.erase(0, 3);
    return;
  }
  // Passes the mark along, since DecodeUtf8 drops it itself. The result is complete before it
  // replaces the string it was read from.
  bytes = DecodeUtf8(bytes);
}

std::string CSVDataHelper::DecodeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  size_t i = ValidPrefix(bytes);
  if (i == bytes.size()) return std::string(bytes);
  // Copies the good start in one piece; only the rest is examined sequence by sequence. The output
  // may grow, as one bad byte becomes three.
  std::string out(bytes.substr(0, i));
  while (i < bytes.size()) {
    if (size_t n = ValidSequence(bytes, i)) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += InvalidRun(bytes, i);
    }
  }
  return out;
}

void CSVDataHelper::SetContentDecryption(Decryption decryption) { ContentDecryption() = std::move(decryption); }

// Common end of both Load overloads. The flag silences parse errors only; a file that cannot be
// read is logged either way.
std::shared_ptr<CSVTable> CSVDataHelper::LoadFile(const std::string& path, bool decrypt, bool logParseErrors) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    Gs::Debug::LogError("Load err" + path);
    return nullptr;
  }
  std::string text;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the file size; -1 marks a failed open.
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size >= 0) {
      text.reserve(static_cast<size_t>(size));
      // Called between reserve and resize, because resize writes zeros and so touches the memory.
      VoGameFramework::Core::MemoryHints::AdviseHugePages(text.data(), text.capacity());
      text.resize(static_cast<size_t>(size));
      in.seekg(0);
      in.read(text.data(), static_cast<std::streamsize>(size));
    }
    // Catches a failed open and also a short read, which sets the fail bit. An empty file passes
    // and goes on to the parser.
    if (!in) {
      Gs::Debug::LogError("Load err" + path);
      return nullptr;
    }
  }
  if (decrypt) {
    const Decryption& decipher = ContentDecryption();
    if (!decipher) {
      // Without it the bytes would parse as garbage; better no table than a wrong one.
      Gs::Debug::LogError("Load err: no content decryption for " + path);
      return nullptr;
    }
    // Must precede the UTF-8 step, which would replace enciphered bytes that are not valid text.
    // The span is fixed, so the length cannot change here.
    decipher(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size()));
  }
  DecodeUtf8InPlace(text);
  try {
    return CSVTable::CreateTableFrom(path, std::move(text));
  } catch (const std::exception& e) {
    if (logParseErrors) Gs::Debug::LogError(e.what());
    return nullptr;
  }
}

std::shared_ptr<CSVTable> CSVDataHelper::Load(std::string_view name, std::string_view fullDirPath, bool decrypt,
                                              std::string_view suffix) {
  std::string file(name);
  file += suffix;
  return LoadFile((fs::path(fullDirPath) / file).string(), decrypt, true);
}

std::shared_ptr<CSVTable> CSVDataHelper::Load(std::string_view fullPath, bool decrypt) {
  return LoadFile(std::string(fullPath), decrypt, false);
}

void CSVDataHelper::Save(const std::shared_ptr<CSVTable>& table, std::string_view name, std::string_view fullDirPath) {
  if (!table) {
    Gs::Debug::LogError("The table is null.");
    return;
  }
  const std::string path = std::string(fullDirPath) + "/" + std::string(name) + ".csv";
  const std::string temp = path + ".temp";
  // Taken before the temporary file is opened, so an exception here leaves the disk untouched.
  const std::string content = table->GetContent();
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the check below and not
    // unnoticed in the destructor.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw fs::filesystem_error("Save", temp, std::make_error_code(std::errc::io_error));
    }
  }
  fs::rename(temp, path);  // replaces the old file in one step
}

std::shared_ptr<CSVTable> CSVDataHelper::LoadFromResources(std::string_view fileName, std::string_view tableName) {
  std::string name(fileName);
  name += "/";
  name += tableName;
  // The joined name is both the lookup key and the table's name: "cfg" and "items" give
  // "cfg/items", with no suffix added.
  std::optional<std::string> bytes = VoGameFramework::Core::BuiltInResources::LoadTextAsset(name);
  if (!bytes) {
    Gs::Debug::LogError("Load err" + name);
    return nullptr;
  }
  return CSVTable::CreateTable(name, DecodeUtf8(*bytes));
}

std::shared_ptr<CSVTable> CSVDataHelper::LoadFromAssetBundle(const std::string& fileName, const std::string& bundleName,
                                                             const std::string& objectName, bool ifCache) {
  std::shared_ptr<Gs::TextAsset> text =
      AssetManager::Instance()->LoadObject<Gs::TextAsset>(fileName, bundleName, objectName, ifCache, suffixCSV);
  if (!text) return nullptr;
  try {
    return CSVTable::CreateTable(fileName + "/" + bundleName + "/" + objectName, DecodeUtf8(text->text()));
  } catch (const std::exception& e) {
    // A bad table in a bundle must not take its caller down.
    Gs::Debug::LogError(e.what());
    return nullptr;
  }
}

namespace {

using Gs::AddressableAssets::Addressables;
using Gs::AddressableAssets::AsyncOperationHandle;
using Gs::AddressableAssets::AsyncOperationStatus;

// Waits for the text asset, then parses it in the same step that sees it arrive. Each outcome
// releases the asset before reporting, so the finished operation holds only the table or the
// error.
class CsvFromAddressable final : public Gs::AddressableAssets::TypedOperation<std::shared_ptr<CSVTable>> {
 public:
  // Loads by the member, since the parameter has been moved from; this relies on fileName being
  // declared before text.
  explicit CsvFromAddressable(std::string address)
      : fileName(std::move(address)), text(Addressables::LoadAssetAsync<Gs::TextAsset>(fileName)) {}
  void Step(bool blocking) override {
    if (blocking) text.WaitForCompletion();
    if (!text.IsDone()) return;
    if (text.Status() == AsyncOperationStatus::Failed) {
      // Copied out before the release, while the handle can still be asked for it.
      std::string why = text.OperationException();
      Addressables::Release(text);
      return Fail(why);
    }
    // Holds the parse error past the catch block, so that success and failure share the one
    // release below.
    std::string parseError;
    try {
      result = CSVTable::CreateTable(fileName, CSVDataHelper::DecodeUtf8(text.Result()->text()));
    } catch (const std::exception& e) {
      parseError = e.what();
    }
    Addressables::Release(text);
    if (!parseError.empty()) return Fail(parseError);
    Succeed();
  }
  // For an operation dropped before Step got to release the asset; the validity check is for the
  // case where it already has.
  void OnRelease() override {
    if (text.IsValid()) Addressables::Release(text);
  }

 private:
  std::string fileName;
  AsyncOperationHandle<std::shared_ptr<Gs::TextAsset>> text;
};

}  // namespace

AsyncOperationHandle<std::shared_ptr<CSVTable>> CSVDataHelper::LoadFromAddressable(const std::string& fileName) {
  auto op = std::make_shared<CsvFromAddressable>(fileName);
  Addressables::StartOperation(op);
  return AsyncOperationHandle<std::shared_ptr<CSVTable>>(op);
}

}  // namespace VoGameFrameworkHelper
