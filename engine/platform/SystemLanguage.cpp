/*
 * Turns a locale name or language tag into a SystemLanguage value and settles which one the
 * application reports. An override kept behind a mutex wins; without one the locale environment is
 * read afresh on each call, so no detected result is cached. The chosen text loses its codeset and
 * modifier, its first subtag is looked up in a fixed table, and Chinese branches off to have its
 * remaining subtags examined. The switch that names the values shares no state with this lookup.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/AppPaths.h"

namespace Gs {

namespace {

// `code` must be written in lower case: the locale's language part is lowered before the
// comparison, and the match is exact.
struct LanguageCode {
  std::string_view code;  // ISO 639-1 (639-2 where 639-1 has none)
  SystemLanguage language;
};

// Several codes may share a language: "iw" and "in" are older codes for Hebrew and Indonesian, and
// "nb" and "nn" join "no" as Norwegian. "zh" has no row because SystemLanguageFromLocale handles
// it before searching here.
constexpr LanguageCode kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a non-ASCII byte becomes where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Chinese by its script or region subtags; none of them: simplified.
SystemLanguage ChineseVariant(std::string_view rest) {
  // A region only changes this fallback, while a script returns at once, so the script wins in
  // either order: "Hans-TW" is simplified although "TW" alone gives traditional.
  SystemLanguage byRegion = SystemLanguage::ChineseSimplified;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find_first_of("-_", start);
    // The last subtag has no separator after it. For "TW", end becomes 2 and start then 3, past
    // the size, which ends the loop.
    if (end == std::string_view::npos) end = rest.size();
    std::string part = Lower(rest.substr(start, end - start));
    if (part == "hans") return SystemLanguage::ChineseSimplified;
    if (part == "hant") return SystemLanguage::ChineseTraditional;
    if (part == "tw" || part == "hk" || part == "mo") byRegion = SystemLanguage::ChineseTraditional;
    start = end + 1;
  }
  return byRegion;
}

// An empty `language` means that the environment decides; hold `mutex` for both reading and
// writing it.
struct OverrideState {
  std::mutex mutex;
  std::optional<SystemLanguage> language;
};
// The state is built on the first call, and C++ makes that initialization thread-safe, so
// whichever thread arrives first may trigger it.
OverrideState& Override() {
  static OverrideState state;
  return state;
}

}  // namespace

// The returned pointers are string literals, so callers may keep them and must not free them.
const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Afrikaans:
      return "Afrikaans";
    case SystemLanguage::Arabic:
      return "Arabic";
    case SystemLanguage::Basque:
      return "Basque";
    case SystemLanguage::Belarusian:
      return "Belarusian";
    case SystemLanguage::Bulgarian:
      return "Bulgarian";
    case SystemLanguage::Catalan:
      return "Catalan";
    case SystemLanguage::Chinese:
      return "Chinese";
    case SystemLanguage::Czech:
      return "Czech";
    case SystemLanguage::Danish:
      return "Danish";
    case SystemLanguage::Dutch:
      return "Dutch";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::Estonian:
      return "Estonian";
    case SystemLanguage::Faroese:
      return "Faroese";
    case SystemLanguage::Finnish:
      return "Finnish";
    case SystemLanguage::French:
      return "French";
    case SystemLanguage::German:
      return "German";
    case SystemLanguage::Greek:
      return "Greek";
    case SystemLanguage::Hebrew:
      return "Hebrew";
    case SystemLanguage::Hungarian:
      return "Hungarian";
    case SystemLanguage::Icelandic:
      return "Icelandic";
    case SystemLanguage::Indonesian:
      return "Indonesian";
    case SystemLanguage::Italian:
      return "Italian";
    case SystemLanguage::Japanese:
      return "Japanese";
    case SystemLanguage::Korean:
      return "Korean";
    case SystemLanguage::Latvian:
      return "Latvian";
    case SystemLanguage::Lithuanian:
      return "Lithuanian";
    case SystemLanguage::Norwegian:
      return "Norwegian";
    case SystemLanguage::Polish:
      return "Polish";
    case SystemLanguage::Portuguese:
      return "Portuguese";
    case SystemLanguage::Romanian:
      return "Romanian";
    case SystemLanguage::Russian:
      return "Russian";
    case SystemLanguage::SerboCroatian:
      return "SerboCroatian";
    case SystemLanguage::Slovak:
      return "Slovak";
    case SystemLanguage::Slovenian:
      return "Slovenian";
    case SystemLanguage::Spanish:
      return "Spanish";
    case SystemLanguage::Swedish:
      return "Swedish";
    case SystemLanguage::Thai:
      return "Thai";
    case SystemLanguage::Turkish:
      return "Turkish";
    case SystemLanguage::Ukrainian:
      return "Ukrainian";
    case SystemLanguage::Vietnamese:
      return "Vietnamese";
    case SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
    case SystemLanguage::Hindi:
      return "Hindi";
    case SystemLanguage::Unknown:
      return "Unknown";
  }
  // Reached only by a value outside the enumerators, such as one cast from an arbitrary int.
  return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // "ll_CC.codeset@modifier": the codeset and modifier never change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  // For "pt_BR.UTF-8" the text is "pt_BR" by now, the cut is 2 and the language "pt". Had the
  // codeset stayed, the dash in "de.UTF-8" would have been taken for the separator.
  size_t cut = locale.find_first_of("-_");
  std::string language = Lower(locale.substr(0, cut));
  // Without a separator, cut + 1 would wrap to 0 and pass the whole name on as the rest.
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : locale.substr(cut + 1);
  if (language == "zh") return ChineseVariant(rest);
  for (const LanguageCode& c : kCodes) {
    if (c.code == language) return c.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage Application::systemLanguage() {
  {
    OverrideState& o = Override();
    std::lock_guard lock(o.mutex);
    // The value is copied out while the lock is held; the lock is released before the environment
    // is read.
    if (o.language) return *o.language;
  }
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string_view text(value);
    // Comparing through a string_view compares the characters; two plain pointers would compare
    // addresses.
    if (variable == std::string_view("LANGUAGE")) {
      // "pt_BR:en" gives "pt_BR"; a list that starts with a colon gives an empty entry, and the
      // next variable is tried.
      text = text.substr(0, text.find(':'));
      if (text.empty()) continue;
    }
    // The first usable variable is final even when its language is not known: LC_ALL=C with
    // LANG=fr_FR.UTF-8 gives Unknown, not French.
    return SystemLanguageFromLocale(text);
  }
  return SystemLanguage::Unknown;
}

// Passing std::nullopt removes the override, and the next systemLanguage call reads the
// environment again.
void Application::SetSystemLanguageOverride(std::optional<SystemLanguage> language) {
  OverrideState& o = Override();
  std::lock_guard lock(o.mutex);
  o.language = language;
}

}  // namespace Gs
