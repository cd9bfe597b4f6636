// SimpleLanguageManager: the translated texts of the game's screens. When the
// singleton is created it picks one language table by the device's language
// (Simplified Chinese: "ChineseSimplified", French: "French", any other,
// Traditional Chinese included: "English") out of the content bundle
// "csv/csv.ab", which start-up loads before any screen asks for a text. The
// choice holds until the program ends.
//
// A language table is a CSV table keyed by the text key, its column
// "LanguageValue" holding the text. Inside a value the two characters "\n"
// stand for a line break and "^" for a comma, the CSV format itself taking
// the comma as its field separator.
//
// A missing table or key gives the empty text, never an error.
// A scene-persistent singleton; main thread only.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/SystemLanguage.h"
#include "framework/core/MonoSingleton.h"
#include "framework/csv/CSVTable.h"

namespace VoGameFrameworkHelper {

class SimpleLanguageManager : public VoGameFramework::Core::MonoSingleton<SimpleLanguageManager> {
 public:
  // The table in use; none when its load failed.
  std::shared_ptr<VoGameFramework::CSV::CSVTable> nowUseLanguageCSV;

  // The text of `key` with its line breaks and commas restored; empty when
  // there is no table or no such key.
  std::string GetLanguageString(const std::string& key) const;

  // The table object that serves a device language.
  static std::string_view LanguageTableName(Gs::SystemLanguage language);
  // A stored value with "\n" pairs made line breaks and "^" made commas.
  static std::string DecodeValue(std::string_view stored);

 protected:
  void Init() override;
};

}  // namespace VoGameFrameworkHelper
