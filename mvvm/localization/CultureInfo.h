// CultureInfo: a culture by name: a language code, optionally followed by a
// region or script ("en", "fr-FR", "zh-Hans"). The two-letter code is the
// language part in lower case ("fr", "zh"). The invariant culture has an
// empty name and an empty code. An underscore is read as a hyphen
// ("zh_CN" is "zh-CN").
#pragma once
#include <string>
#include <vector>

namespace Mvvm {

class CultureInfo {
 public:
  CultureInfo() = default;
  explicit CultureInfo(std::string cultureName);

  static CultureInfo InvariantCulture() { return CultureInfo(); }

  const std::string& Name() const { return name; }
  const std::string& TwoLetterISOLanguageName() const { return language; }
  bool IsInvariant() const { return name.empty(); }

  // The names of the localization sets to read for this culture, most
  // general first, each later set overriding the earlier: "default", then
  // the two-letter code, then the full name when it differs from the code
  // ("default", "fr", "fr-FR"; for "en" only "default", "en").
  std::vector<std::string> LocalizationSetNames() const;

  bool operator==(const CultureInfo& other) const { return name == other.name; }

 private:
  std::string name;
  std::string language;
};

}  // namespace Mvvm
