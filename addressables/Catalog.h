// Catalog: the addressable catalog "catalog.json" beside the bundles (the
// packer writes it): every addressable entry and the bundles they need.
//   {"entries": [{"address", "bundle", "asset", "type", "internalId", "labels": []}],
//    "bundles": [{"name", "remote", "size", "hash", "dependencies": []}]}
// Local bundles are read from the bundle folder; remote ones are downloaded
// from the remote folder into the download cache first. Plain data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addressables/ResourceLocation.h"

namespace Gs::AddressableAssets {

struct CatalogBundle {
  std::string name;
  bool remote = false;
  int64_t size = 0;
  std::string hash;
  std::vector<std::string> dependencies;
};

class Catalog {
 public:
  // nullptr and a reason for text that is not a valid catalog.
  static std::shared_ptr<Catalog> Parse(std::string_view json, std::string* error = nullptr);

  // Locations whose address or one of whose labels equals key, in catalog order.
  std::vector<ResourceLocation> Locate(std::string_view key) const;
  const CatalogBundle* FindBundle(std::string_view name) const;
  // The bundle and everything it needs, each once, dependencies first.
  std::vector<std::string> BundlesFor(const std::string& bundle) const;
  const std::vector<ResourceLocation>& Locations() const { return locations; }

 private:
  std::vector<ResourceLocation> locations;
  std::vector<CatalogBundle> bundles;
  std::unordered_map<std::string, size_t> bundleIndex;
};

}  // namespace Gs::AddressableAssets
