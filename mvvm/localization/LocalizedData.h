// LocalizedData: one culture's localized values by key. A value is most often
// text (std::string) but may be anything a source holds (a sprite, an
// address); readers check the type they expect.
#pragma once
#include <any>
#include <string>
#include <unordered_map>

namespace Mvvm {

using LocalizedData = std::unordered_map<std::string, std::any>;

// A stored object holding one language's key/value data, as content bundles carry it.
struct LocalizationSourceAsset {
  std::string name;
  LocalizedData data;
};

}  // namespace Mvvm
