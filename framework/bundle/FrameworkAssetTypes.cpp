/*
 * Registers, once per process, a decoder that turns "csv" asset data into a table and throws when
 * the text cannot be parsed.
 */
#include "framework/bundle/FrameworkAssetTypes.h"

#include <mutex>
#include <stdexcept>

#include "engine/bundle/AssetDecoders.h"
#include "framework/csv/CSVTable.h"

namespace VoGameFramework::AssetHelper {

void RegisterFrameworkAssetTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    Gs::AssetDecoders::Register<CSV::CSVTable>("csv", [](const Gs::AssetData& data) {
      std::string text(data.Text());
      // Strips the three-byte UTF-8 byte order mark, which would otherwise become part of the
      // first cell.
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
      std::shared_ptr<CSV::CSVTable> table = CSV::CSVTable::CreateTable(data.name, text);
      if (!table) throw std::runtime_error("not a CSV table");
      return table;
    });
  });
}

}  // namespace VoGameFramework::AssetHelper
