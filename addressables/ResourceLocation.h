// ResourceLocation: where one addressable asset lives, as the catalog says.
#pragma once
#include <string>
#include <vector>

namespace Gs::AddressableAssets {

struct ResourceLocation {
  std::string PrimaryKey;  // the address
  std::string InternalId;  // the asset's source path ("loc/fr/ui.asset")
  std::string TypeTag;     // the stored asset's type tag
  std::string Bundle;      // the bundle holding it
  std::string AssetName;   // its name inside the bundle
  std::vector<std::string> Labels;
  bool operator==(const ResourceLocation&) const = default;
};

// How the locations of several keys combine.
enum class MergeMode { None = 0, UseFirst = 0, Union = 1, Intersection = 2 };

}  // namespace Gs::AddressableAssets
