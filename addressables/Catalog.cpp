/*
 * Turns the catalog's JSON text into checked lists of bundles and entries, then answers lookups on
 * them. Parse reads the bundles first and the entries after them, and hands out the catalog only
 * once every check has passed, so callers never get a half-filled one. FindBundle goes through the
 * name index; Parse uses it to check names and BundlesFor to walk dependencies, while Locate scans
 * the entries.
 */
#include "addressables/Catalog.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/bundle/BundlePaths.h"

namespace Gs::AddressableAssets {

using Json = nlohmann::json;

std::shared_ptr<Catalog> Catalog::Parse(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Catalog> {
    if (error) *error = "catalog: " + why;
    return nullptr;
  };
  // With exceptions off, malformed text gives a discarded value here; missing keys and wrong types
  // further down still throw and end in the catch below.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto catalog = std::make_shared<Catalog>();
  try {
    for (const Json& b : doc.value("bundles", Json::array())) {
      CatalogBundle bundle;
      bundle.name = b.at("name").get<std::string>();
      if (!BundlePaths::IsSafeRelativeName(bundle.name)) return fail("bundle name leaves the bundle folder");
      bundle.remote = b.value("remote", false);
      bundle.size = b.value("size", int64_t{0});
      bundle.hash = b.value("hash", std::string());
      if (bundle.remote && (bundle.hash.empty() || !BundlePaths::IsSafeRelativeName(bundle.hash))) {
        return fail("remote bundle " + bundle.name + " needs a hash");
      }
      bundle.dependencies = b.value("dependencies", std::vector<std::string>{});
      if (catalog->bundleIndex.contains(bundle.name)) return fail("bundle listed twice");
      // The index is taken before the push, so it equals the place the bundle is about to get: 0
      // for the first.
      catalog->bundleIndex.emplace(bundle.name, catalog->bundles.size());
      catalog->bundles.push_back(std::move(bundle));
    }
    // Runs once all bundles are indexed, so a bundle may depend on one listed after it.
    for (const CatalogBundle& b : catalog->bundles) {
      for (const std::string& d : b.dependencies) {
        if (!catalog->FindBundle(d)) return fail(b.name + " depends on an unlisted bundle");
      }
    }
    for (const Json& e : doc.value("entries", Json::array())) {
      ResourceLocation loc;
      loc.PrimaryKey = e.at("address").get<std::string>();
      loc.Bundle = e.at("bundle").get<std::string>();
      loc.AssetName = e.at("asset").get<std::string>();
      loc.TypeTag = e.value("type", std::string());
      loc.InternalId = e.value("internalId", loc.PrimaryKey);
      loc.Labels = e.value("labels", std::vector<std::string>{});
      if (!catalog->FindBundle(loc.Bundle)) return fail("entry " + loc.PrimaryKey + " names an unlisted bundle");
      catalog->locations.push_back(std::move(loc));
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return catalog;
}

std::vector<ResourceLocation> Catalog::Locate(std::string_view key) const {
  std::vector<ResourceLocation> out;
  for (const ResourceLocation& l : locations) {
    if (l.PrimaryKey == key || std::find(l.Labels.begin(), l.Labels.end(), key) != l.Labels.end()) out.push_back(l);
  }
  return out;
}

const CatalogBundle* Catalog::FindBundle(std::string_view name) const {
  auto it = bundleIndex.find(std::string(name));
  return it == bundleIndex.end() ? nullptr : &bundles[it->second];
}

std::vector<std::string> Catalog::BundlesFor(const std::string& bundle) const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    // Marking the name before visiting its dependencies ends the recursion when bundles depend on
    // each other in a circle.
    if (!seen.insert(name).second) return;
    if (const CatalogBundle* b = FindBundle(name)) {
      for (const std::string& d : b->dependencies) visit(d);
    }
    // Added after its dependencies: if A needs B and C, and B needs C, the result is C, B, A.
    out.push_back(name);
  };
  visit(bundle);
  return out;
}

}  // namespace Gs::AddressableAssets
