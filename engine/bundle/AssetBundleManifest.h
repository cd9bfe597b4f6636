// AssetBundleManifest: the list of every bundle with its direct dependencies,
// stored as the asset "AssetBundleManifest" (type tag "manifest") of the
// manifest bundle. Its JSON form:
//   {"bundles": [{"name": "csv/csv.ab", "dependencies": ["common/common.ab"]}, ...]}
// Bundle names are safe relative paths; a manifest naming anything else, or a
// dependency that is not a listed bundle, is refused. Plain data; any thread.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Gs {

class AssetBundleManifest {
 public:
  // nullptr (and a reason in `error`) for text that is not a valid manifest.
  static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;

  // Adds a bundle (or replaces its dependency list).
  void AddBundle(const std::string& name, std::vector<std::string> directDependencies);
  bool Contains(std::string_view name) const;
  // Bundle names in manifest order.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(std::string_view name) const;
  // Direct and indirect dependencies, each once, every bundle after the ones
  // it needs (depth first in manifest order). The bundle itself and cycles
  // are left out.
  std::vector<std::string> GetAllDependencies(std::string_view name) const;

 private:
  struct Bundle {
    std::string name;
    std::vector<std::string> dependencies;
  };
  const Bundle* FindBundle(std::string_view name) const;
  std::vector<Bundle> bundles;
  std::unordered_map<std::string, size_t> index;
};

}  // namespace Gs
