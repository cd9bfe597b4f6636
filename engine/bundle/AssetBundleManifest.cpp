/*
 * Turns manifest JSON into a list of bundles and back, and answers dependency queries on it. The
 * vector keeps the manifest's order while the map leads from a name to a position in it, so
 * AddBundle has to keep the two in step. Parse fills a manifest through AddBundle and checks it as
 * a whole before handing it out.
 */
#include "engine/bundle/AssetBundleManifest.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/bundle/BundlePaths.h"

namespace Gs {

using Json = nlohmann::json;

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AssetBundleManifest> {
    if (error) *error = "manifest: " + why;
    return nullptr;
  };
  // The false turns exceptions off: bad text gives a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto list = doc.find("bundles");
  if (list == doc.end() || !list->is_array()) return fail("\"bundles\" must be an array");
  auto manifest = std::make_shared<AssetBundleManifest>();
  for (const Json& item : *list) {
    if (!item.is_object()) return fail("a bundle must be an object");
    auto name = item.find("name");
    if (name == item.end() || !name->is_string() || !BundlePaths::IsSafeRelativeName(name->get_ref<const std::string&>())) {
      return fail("a bundle needs a relative name inside the bundle folder");
    }
    // Checked here because AddBundle would quietly replace the first entry's dependencies.
    if (manifest->Contains(name->get_ref<const std::string&>())) return fail("bundle listed twice");
    std::vector<std::string> deps;
    if (auto d = item.find("dependencies"); d != item.end()) {
      if (!d->is_array()) return fail("\"dependencies\" must be an array");
      for (const Json& dep : *d) {
        if (!dep.is_string()) return fail("a dependency must be a bundle name");
        deps.push_back(dep.get<std::string>());
      }
    }
    manifest->AddBundle(name->get<std::string>(), std::move(deps));
  }
  // A second pass, since a bundle may be listed before the ones it depends on.
  for (const Bundle& b : manifest->bundles) {
    for (const std::string& d : b.dependencies) {
      if (!manifest->Contains(d)) return fail("\"" + b.name + "\" depends on an unlisted bundle");
    }
  }
  return manifest;
}

std::string AssetBundleManifest::ToJson() const {
  Json list = Json::array();
  for (const Bundle& b : bundles) list.push_back({{"name", b.name}, {"dependencies", b.dependencies}});
  return Json{{"bundles", list}}.dump(1);
}

void AssetBundleManifest::AddBundle(const std::string& name, std::vector<std::string> directDependencies) {
  if (auto it = index.find(name); it != index.end()) {
    bundles[it->second].dependencies = std::move(directDependencies);
    return;
  }
  // The size before the push is the new bundle's position; entries are never removed, so stored
  // positions stay valid.
  index.emplace(name, bundles.size());
  bundles.push_back({name, std::move(directDependencies)});
}

const AssetBundleManifest::Bundle* AssetBundleManifest::FindBundle(std::string_view name) const {
  auto it = index.find(std::string(name));
  return it == index.end() ? nullptr : &bundles[it->second];
}

bool AssetBundleManifest::Contains(std::string_view name) const { return FindBundle(name) != nullptr; }

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const Bundle& b : bundles) out.push_back(b.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
  const Bundle* b = FindBundle(name);
  return b ? b->dependencies : std::vector<std::string>{};
}

// A bundle is appended only after its own dependencies. If A needs B and C, and B needs C, the
// visit goes A, B, C and gives C, B; A's own mention of C is then skipped as done.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
  std::vector<std::string> out;
  std::unordered_set<std::string> done;
  // Starting with the name itself keeps it out of the result: if A needs B and B needs A, asking
  // for A gives just B.
  std::unordered_set<std::string> onPath{std::string(name)};
  std::function<void(const Bundle&)> visit = [&](const Bundle& b) {
    for (const std::string& d : b.dependencies) {
      if (done.contains(d) || onPath.contains(d)) continue;  // seen, or a cycle back
      const Bundle* dep = FindBundle(d);
      // AddBundle does not check its list, so a name may have no bundle; it is left out.
      if (!dep) continue;
      onPath.insert(d);
      visit(*dep);
      onPath.erase(d);
      done.insert(d);
      out.push_back(d);
    }
  };
  if (const Bundle* b = FindBundle(name)) visit(*b);
  return out;
}

}  // namespace Gs
