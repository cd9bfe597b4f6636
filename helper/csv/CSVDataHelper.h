// CSVDataHelper: loads CSV tables (the format of VoGameFramework::CSV::CSVTable)
// from files and from the engine's built-in resources, and saves them. Every
// failure is logged through the engine's log and answered with nothing.
// Loading never caches. Runs on the calling thread (the main thread, as a
// singleton); holds no locks.
//
// Tables also come from the content bundles (LoadFromAssetBundle, through
// the asset manager) and from the addressable asset system
// (LoadFromAddressable, an operation that completes with the table).
//
// File text is decoded as UTF-8: a leading byte-order mark is dropped and
// invalid bytes read as U+FFFD. Enciphered files need the content decryption
// of the bundle layer, which installs it with SetContentDecryption.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addressables/AsyncOperation.h"
#include "framework/core/MonoSingleton.h"
#include "framework/csv/CSVTable.h"

namespace VoGameFrameworkHelper {

class CSVDataHelper : public VoGameFramework::Core::MonoSingleton<CSVDataHelper> {
 public:
  using CSVTable = VoGameFramework::CSV::CSVTable;
  // Deciphers a whole file's bytes in place.
  using Decryption = std::function<void(std::span<uint8_t> data)>;

  static constexpr std::string_view suffixCSV = ".csv";

  // The table in fullDirPath/(name + suffix), read with `decrypt` through the
  // content decryption; named by its path. A missing file logs "Load err"
  // followed by the path; a malformed table logs its error's message.
  std::shared_ptr<CSVTable> Load(std::string_view name, std::string_view fullDirPath, bool decrypt,
                                 std::string_view suffix = suffixCSV);
  // The same for a full path, except that a malformed table is not logged.
  std::shared_ptr<CSVTable> Load(std::string_view fullPath, bool decrypt);
  std::shared_ptr<CSVTable> Load(std::string_view, const char*) = delete;  // not a decrypt flag

  // Writes table.GetContent() as UTF-8 (no byte-order mark) to
  // fullDirPath/name.csv, replacing any file there. The text goes to a
  // ".temp" file first and is renamed over the old one, so a crash midway
  // leaves the old table or the new one, never a part. "The table is null."
  // when there is no table; a write failure throws std::filesystem::filesystem_error.
  void Save(const std::shared_ptr<CSVTable>& table, std::string_view name, std::string_view fullDirPath);

  // The text asset fileName/tableName of the built-in resources, named so.
  // A missing asset logs "Load err" followed by the name.
  std::shared_ptr<CSVTable> LoadFromResources(std::string_view fileName, std::string_view tableName);

  // The text asset objectName (".csv") of the content bundle
  // fileName/bundleName.ab, named fileName/bundleName/objectName. A missing
  // asset is logged by the bundle layer; a malformed table logs its error's
  // message; both give nothing.
  std::shared_ptr<CSVTable> LoadFromAssetBundle(const std::string& fileName, const std::string& bundleName,
                                                const std::string& objectName, bool ifCache);
  // An operation: loads the text asset at the address fileName, parses it
  // (named fileName), releases the asset and completes with the table. A load
  // failure or a malformed table fails it with that error.
  Gs::AddressableAssets::AsyncOperationHandle<std::shared_ptr<CSVTable>> LoadFromAddressable(const std::string& fileName);

  // The content decryption used by Load (set by the bundle layer).
  static void SetContentDecryption(Decryption decryption);

  // UTF-8 text of `bytes`: without a leading byte-order mark, invalid
  // sequences replaced by U+FFFD.
  static std::string DecodeUtf8(std::string_view bytes);
  // The same in place; valid text without a mark is left untouched.
  static void DecodeUtf8InPlace(std::string& bytes);

 private:
  std::shared_ptr<CSVTable> LoadFile(const std::string& path, bool decrypt, bool logParseErrors);
};

}  // namespace VoGameFrameworkHelper
