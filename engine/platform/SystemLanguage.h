// SystemLanguage: the language the device's user reads, as the platform
// reports it (Application::systemLanguage(), declared with the application
// paths).
//
// On desktop Linux the language comes from the locale environment, the
// first of LANGUAGE (its first entry; it is a colon-separated list), LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. A name is read as POSIX
// ("fr_FR.UTF-8", "zh_TW@euro") or as a language tag ("zh-Hans", "pt-BR").
// Chinese is told apart by script, then by region: "Hans", CN and SG are
// simplified, "Hant", TW, HK and MO traditional, and a bare "zh" is
// simplified, the script most readers of an unqualified zh use. "C",
// "POSIX" and languages not listed here are Unknown.
//
// The program's --lang option replaces the environment through
// Application::SetSystemLanguageOverride, before anything reads the language.
// Every function may be called from any thread.
#pragma once
#include <string_view>

namespace Gs {

enum class SystemLanguage : int {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Hindi,
  Unknown,
};

// "ChineseSimplified", "French", ... ("Unknown" for anything else).
const char* SystemLanguageName(SystemLanguage language);

// The language a locale name stands for (see above for the forms read).
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace Gs
