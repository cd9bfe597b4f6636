/*
 * Picks one table from the device language at Init and answers later key lookups from it. Values
 * are decoded at each lookup, so the table keeps its raw text and the caller receives a string of
 * its own.
 */
#include "helper/language/SimpleLanguageManager.h"

#include "engine/platform/AppPaths.h"
#include "helper/csv/CSVDataHelper.h"

namespace VoGameFrameworkHelper {

namespace {
constexpr const char* kValueColumn = "LanguageValue";
}  // namespace

std::string_view SimpleLanguageManager::LanguageTableName(Gs::SystemLanguage language) {
  switch (language) {
    case Gs::SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case Gs::SystemLanguage::French:
      return "French";
    default:
      return "English";
  }
}

void SimpleLanguageManager::Init() {
  std::string tableName(LanguageTableName(Gs::Application::systemLanguage()));
  nowUseLanguageCSV = CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", tableName, false);
}

std::string SimpleLanguageManager::DecodeValue(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    // The bound on i + 1 lets a lone backslash at the very end pass through as itself. After a
    // match the extra step of i skips the n, so the two characters become one.
    if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else if (stored[i] == '^') {
      text += ',';
    } else {
      text += stored[i];
    }
  }
  return text;
}

std::string SimpleLanguageManager::GetLanguageString(const std::string& key) const {
  if (!nowUseLanguageCSV) return {};
  // Looked up without the table's own miss log: a missing key is an empty label, not an error.
  std::shared_ptr<VoGameFramework::CSV::CSVDataObject> row = nowUseLanguageCSV->DataObjDic().TryGetValue(key);
  if (!row) return {};
  return DecodeValue(row->GetValue(kValueColumn));
}

}  // namespace VoGameFrameworkHelper
