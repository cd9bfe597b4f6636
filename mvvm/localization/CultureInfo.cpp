/*
 * Normalises a culture name and derives the set names its data is read from.
 */
#include "mvvm/localization/CultureInfo.h"

#include <algorithm>
#include <cctype>

namespace Mvvm {

CultureInfo::CultureInfo(std::string cultureName) : name(std::move(cultureName)) {
  std::replace(name.begin(), name.end(), '_', '-');
  // Without a hyphen find gives npos and substr takes the whole name, so "en" is its own language.
  language = name.substr(0, name.find('-'));
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

std::vector<std::string> CultureInfo::LocalizationSetNames() const {
  std::vector<std::string> sets{"default"};
  if (!language.empty()) sets.push_back(language);
  if (name != language) sets.push_back(name);
  return sets;
}

}  // namespace Mvvm
