/*
 * Packs in stages, all driven by Pack: the list is read into SourceBundle objects with their file
 * contents, the dependency graph is checked, each archive is built in memory, and the catalog is
 * assembled from the results. Only then are files written. The helpers report bad input by
 * throwing PackError with a text that says where the fault lies, and Pack turns that into a
 * Result. New checks belong before the first write, since the stages up to there leave the output
 * folders untouched.
 */
#include "engine/bundle/BundlePacker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"

namespace Gs {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Carries the message for the user. Pack catches std::exception, so errors from the filesystem and
// JSON libraries end up in the Result the same way.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SourceAsset {
  AssetData data;
  std::string sourcePath;  // the main file, relative to the source folder
};

// ReadBundle fills everything except `bytes`; Pack sets those after the graph check, then takes
// the catalog's size and hash and the written file from them.
struct SourceBundle {
  std::string name;
  std::vector<std::string> dependencies;
  bool remote = false;
  std::vector<SourceAsset> assets;
  std::vector<uint8_t> bytes;  // scrambled, once built
};

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read " + path.string());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. An empty file gives an empty vector, not an error.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw PackError("cannot read " + path.string());
  return bytes;
}

// With `required` false a missing key gives an empty string, but a value of the wrong type still
// throws. An empty string that is present is returned as it is, so callers that apply a default
// treat empty and missing alike.
std::string Str(const Json& obj, const char* key, const std::string& where, bool required = true) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) throw PackError(where + ": \"" + key + "\" is missing");
    return {};
  }
  if (!it->is_string()) throw PackError(where + ": \"" + key + "\" must be a string");
  return it->get<std::string>();
}

std::vector<std::string> StrList(const Json& obj, const char* key, const std::string& where) {
  std::vector<std::string> out;
  auto it = obj.find(key);
  if (it == obj.end()) return out;
  if (!it->is_array()) throw PackError(where + ": \"" + key + "\" must be an array");
  for (const Json& v : *it) {
    if (!v.is_string()) throw PackError(where + ": \"" + key + "\" must hold strings");
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Returns its argument so the check can wrap a path at the point where it is used.
std::string SafeSource(const std::string& rel, const std::string& where) {
  if (!BundlePaths::IsSafeRelativeName(rel)) throw PackError(where + ": \"" + rel + "\" is not a path inside the source folder");
  return rel;
}

// Demands exactly one slash with a non-empty cell before ".ab". For "ui/a.ab" the slash is at 2
// and the size is 7, so 3 < 4 holds; for "ui/.ab" the size is 6 and 3 < 3 fails. "a/b/c.ab" fails
// on its second slash.
bool IsBundleName(const std::string& name) {
  if (!BundlePaths::IsSafeRelativeName(name) || !name.ends_with(".ab") || name.size() <= 3) return false;
  size_t slash = name.find('/');
  return slash != std::string::npos && name.find('/', slash + 1) == std::string::npos && slash + 1 < name.size() - 3;
}

// "atlas/GameMainAtlas.atlas.json" gives "GameMainAtlas". Without a dot, find returns npos and the
// whole file name is kept.
std::string DefaultAssetName(const std::string& file) {
  std::string base = fs::path(file).filename().string();
  return base.substr(0, base.find('.'));
}

int Int(const Json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) throw PackError(where + ": \"" + key + "\" must be an integer");
  return it->get<int>();
}

// Checks an atlas description, adds its pages as companions and points each
// page at its stored name.
void PackAtlas(SourceAsset& asset, const fs::path& sourceDir) {
  const std::string where = "atlas " + asset.sourcePath;
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value and gets a
  // message naming the atlas.
  Json atlas = Json::parse(asset.data.bytes.begin(), asset.data.bytes.end(), nullptr, false);
  if (atlas.is_discarded() || !atlas.is_object()) throw PackError(where + ": not a JSON object");
  // Called for its check alone; the name is not used here.
  Str(atlas, "name", where);
  auto pages = atlas.find("pages");
  if (pages == atlas.end() || !pages->is_array() || pages->empty()) throw PackError(where + ": \"pages\" must be a non-empty array");
  const fs::path folder = fs::path(asset.sourcePath).parent_path();
  for (Json& page : *pages) {
    if (!page.is_object()) throw PackError(where + ": a page must be an object");
    // A page's file is given relative to the atlas's own folder. Under "atlas", "../ui/p.png"
    // normalises to "ui/p.png", and the check applies to that result. Normalising also gives
    // different spellings of one path the same stored name, which the Companion lookup below
    // relies on.
    const std::string stored = SafeSource((folder / Str(page, "file", where)).lexically_normal().generic_string(), where);
    const int width = Int(page, "width", where);
    const int height = Int(page, "height", where);
    if (width <= 0 || height <= 0) throw PackError(where + ": a page needs a positive size");
    auto sprites = page.find("sprites");
    if (sprites == page.end() || !sprites->is_array()) throw PackError(where + ": \"sprites\" must be an array");
    for (const Json& s : *sprites) {
      if (!s.is_object()) throw PackError(where + ": a sprite must be an object");
      const std::string sw = where + " sprite " + Str(s, "name", where);
      const int x = Int(s, "x", sw), y = Int(s, "y", sw), w = Int(s, "w", sw), h = Int(s, "h", sw);
      // A sprite may touch the page's edge: on a page 100 wide, x 60 with w 40 passes and w 41
      // does not.
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) throw PackError(sw + ": outside its page");
      if (auto b = s.find("border"); b != s.end() && (!b->is_array() || b->size() != 4)) {
        throw PackError(sw + ": \"border\" must be [left, bottom, right, top]");
      }
    }
    page["file"] = stored;
    // An image shared by two pages, or already listed under "files", is read and stored once.
    if (!asset.data.Companion(stored)) asset.data.files.push_back({stored, ReadFile(sourceDir / stored)});
  }
  // The stored description is this new text, not the source file's bytes. The JSON type keeps
  // object keys sorted, so the same description gives the same text whatever order its keys were
  // written in.
  const std::string text = atlas.dump(1);
  asset.data.bytes.assign(text.begin(), text.end());
}

// Reads the asset files as it goes, so a missing one fails here, before any archive is built.
SourceBundle ReadBundle(const Json& item, const fs::path& sourceDir) {
  if (!item.is_object()) throw PackError("packing list: a bundle must be an object");
  SourceBundle bundle;
  bundle.name = Str(item, "name", "packing list bundle");
  const std::string where = "bundle " + bundle.name;
  if (!IsBundleName(bundle.name)) throw PackError(where + ": a bundle is named group/cell.ab");
  bundle.dependencies = StrList(item, "dependencies", where);
  if (auto r = item.find("remote"); r != item.end()) {
    if (!r->is_boolean()) throw PackError(where + ": \"remote\" must be true or false");
    bundle.remote = r->get<bool>();
  }
  auto assets = item.find("assets");
  if (assets == item.end() || !assets->is_array()) throw PackError(where + ": \"assets\" must be an array");
  for (const Json& a : *assets) {
    if (!a.is_object()) throw PackError(where + ": an asset must be an object");
    SourceAsset asset;
    asset.sourcePath = SafeSource(Str(a, "file", where), where);
    asset.data.file = asset.sourcePath;
    asset.data.type = Str(a, "type", where);
    if (asset.data.type.empty()) throw PackError(where + ": an asset needs a type");
    asset.data.name = Str(a, "name", where, false);
    if (asset.data.name.empty()) asset.data.name = DefaultAssetName(asset.sourcePath);
    asset.data.bytes = ReadFile(sourceDir / asset.sourcePath);
    for (const std::string& f : StrList(a, "files", where)) {
      // The braces fix the order of evaluation from left to right, so the path is checked before
      // the file is opened. A plain function call's arguments would not promise that.
      asset.data.files.push_back({SafeSource(f, where), ReadFile(sourceDir / f)});
    }
    // Needs the main file's bytes, which it parses and rewrites, and the listed companions, which
    // it searches before adding pages; so it comes after both are loaded.
    if (asset.data.type == "spriteatlas") PackAtlas(asset, sourceDir);
    bundle.assets.push_back(std::move(asset));
  }
  return bundle;
}

// Works in two passes: names and single edges first, then a depth-first search for cycles. The
// search relies on the first pass having shown that each dependency exists. The map points into
// `bundles`, which must not change meanwhile.
void CheckGraph(const std::vector<SourceBundle>& bundles) {
  std::map<std::string, const SourceBundle*> byName;
  for (const SourceBundle& b : bundles) {
    if (!byName.emplace(b.name, &b).second) throw PackError("bundle " + b.name + " is listed twice");
  }
  for (const SourceBundle& b : bundles) {
    for (const std::string& d : b.dependencies) {
      auto it = byName.find(d);
      if (it == byName.end()) throw PackError("bundle " + b.name + " depends on the unknown bundle " + d);
      // The manifest lists local bundles only, so such an edge would name a bundle it does not
      // contain. A remote bundle may depend on a local one.
      if (!b.remote && it->second->remote) throw PackError("local bundle " + b.name + " depends on the remote bundle " + d);
    }
  }
  // 0 unvisited, 1 on the current path, 2 done.
  std::map<std::string, int> state;
  // A std::function because the lambda calls itself. With A on B and B on A, visiting A marks it
  // 1, then B finds A still at 1 and throws; a bundle depending on itself is caught the same way.
  // A dependency shared by two bundles is at 2 the second time and is skipped.
  std::function<void(const SourceBundle&)> visit = [&](const SourceBundle& b) {
    state[b.name] = 1;
    for (const std::string& d : b.dependencies) {
      // Indexing inserts 0 for a name not seen yet, which is the unvisited state.
      int s = state[d];
      if (s == 1) throw PackError("dependency cycle through " + d);
      if (s == 0) visit(*byName[d]);
    }
    state[b.name] = 2;
  };
  // Starts from each bundle still unvisited, since the graph may fall into separate parts.
  for (const SourceBundle& b : bundles) {
    if (state[b.name] == 0) visit(b);
  }
}

// Takes the assets by value and moves them into the writer, so a caller that needs them afterwards
// passes a copy. The writer's own refusals, such as a repeated file name, become PackErrors here.
std::vector<uint8_t> BuildBundle(const std::string& name, std::vector<AssetData> assets) {
  AssetBundleWriter writer(name);
  std::string error;
  for (AssetData& a : assets) {
    if (!writer.AddAsset(std::move(a), &error)) throw PackError("bundle " + name + ": " + error);
  }
  std::optional<std::vector<uint8_t>> bytes = writer.Finish(&error);
  if (!bytes) throw PackError("bundle " + name + ": " + error);
  return std::move(*bytes);
}

// Writes a neighbouring ".part" file and renames it over the target, so a failed write does not
// leave a half-written file under the final name. Missing parent folders, such as a bundle's
// group, are created first.
void WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  const fs::path temp = path.string() + ".part";
  {
    // The inner scope closes the stream before the rename; Windows may refuse to rename a file
    // that is still open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so a late failure such as a full disk shows in the stream's
    // state before it is tested.
    out.flush();
    if (!out) throw PackError("cannot write " + temp.string());
  }
  fs::rename(temp, path);
}

}  // namespace

// Each byte is XORed in before the multiplication, and the product wraps modulo 2^64 as the
// algorithm expects. Padding gives exactly 16 digits, which with the terminator fill `text`; empty
// input gives "cbf29ce484222325".
std::string BundlePacker::ContentHash(const std::vector<unsigned char>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Does not let a std::exception escape: failures come back as `ok` false with `error` set. If a
// write fails, `written` still names the files finished before it.
BundlePacker::Result BundlePacker::Pack(const Options& options) {
  Result result;
  try {
    if (options.outDir.empty()) throw PackError("no output folder");
    // For an output folder "build/ab_local" the default is "build/ab_remote".
    const fs::path remoteDir =
        options.remoteDir.empty() ? options.outDir.parent_path() / "ab_remote" : options.remoteDir;
    const std::vector<uint8_t> listBytes = ReadFile(options.sourceDir / kPackingList);
    Json list = Json::parse(listBytes.begin(), listBytes.end(), nullptr, false);
    if (list.is_discarded() || !list.is_object()) throw PackError(std::string(kPackingList) + ": not a JSON object");
    auto bundleList = list.find("bundles");
    if (bundleList == list.end() || !bundleList->is_array()) throw PackError(std::string(kPackingList) + ": \"bundles\" must be an array");

    std::vector<SourceBundle> bundles;
    for (const Json& item : *bundleList) bundles.push_back(ReadBundle(item, options.sourceDir));
    CheckGraph(bundles);

    // Built before anything is written, so a failure leaves the folder as it was.
    AssetBundleManifest manifest;
    for (SourceBundle& b : bundles) {
      std::vector<AssetData> assets;
      // Copied, not moved: the catalog step below still looks up asset names, types and source
      // paths in `b.assets`.
      for (const SourceAsset& a : b.assets) assets.push_back(a.data);
      b.bytes = BuildBundle(b.name, std::move(assets));
      // Must precede the catalog step, so that the recorded size and hash describe the bytes as
      // they are written.
      BundleScramble::ApplyHead(b.bytes);
      if (!b.remote) manifest.AddBundle(b.name, b.dependencies);
    }
    const std::string manifestName(BundlePaths::kBuildFolderName);
    std::vector<uint8_t> manifestBytes =
        BuildBundle(manifestName, {AssetBundleWriter::MakeAsset("AssetBundleManifest", "manifest", "manifest.json", manifest.ToJson())});

    // The catalog: every addressable entry and the bundles it needs.
    std::optional<Json> catalog;
    auto entries = list.find("addressables");
    // A remote bundle calls for a catalog even with no addressable entries, because it is recorded
    // nowhere else.
    bool anyRemote = std::any_of(bundles.begin(), bundles.end(), [](const SourceBundle& b) { return b.remote; });
    if ((entries != list.end() && !entries->empty()) || anyRemote) {
      if (entries != list.end() && !entries->is_array()) throw PackError(std::string(kPackingList) + ": \"addressables\" must be an array");
      Json out{{"entries", Json::array()}, {"bundles", Json::array()}};
      if (entries != list.end()) {
        for (const Json& e : *entries) {
          if (!e.is_object()) throw PackError("addressables: an entry must be an object");
          const std::string address = Str(e, "address", "addressables");
          const std::string where = "addressable " + address;
          const std::string bundleName = Str(e, "bundle", where);
          auto b = std::find_if(bundles.begin(), bundles.end(), [&](const SourceBundle& s) { return s.name == bundleName; });
          if (b == bundles.end()) throw PackError(where + ": unknown bundle " + bundleName);
          std::string assetName = Str(e, "asset", where, false);
          // "loc/fr/ui" gives "ui". Without a slash, rfind returns npos, adding 1 wraps to 0, and
          // the whole address is used.
          if (assetName.empty()) assetName = address.substr(address.rfind('/') + 1);
          // Matches by name alone; if a bundle holds that name under two types, the first one
          // listed supplies the type and the default internalId.
          auto a = std::find_if(b->assets.begin(), b->assets.end(), [&](const SourceAsset& s) { return s.data.name == assetName; });
          if (a == b->assets.end()) throw PackError(where + ": bundle " + bundleName + " has no asset " + assetName);
          std::string internalId = Str(e, "internalId", where, false);
          if (internalId.empty()) internalId = a->sourcePath;
          out["entries"].push_back({{"address", address},
                                    {"bundle", bundleName},
                                    {"asset", assetName},
                                    {"type", a->data.type},
                                    {"internalId", internalId},
                                    {"labels", StrList(e, "labels", where)}});
        }
      }
      for (const SourceBundle& b : bundles) {
        out["bundles"].push_back({{"name", b.name},
                                  {"remote", b.remote},
                                  {"size", b.bytes.size()},
                                  {"hash", ContentHash(b.bytes)},
                                  {"dependencies", b.dependencies}});
      }
      catalog = std::move(out);
    }

    // Writing starts here. Bundles go first, then the manifest, then the catalog, so neither index
    // is replaced before the bundles it names are in place.
    for (const SourceBundle& b : bundles) {
      const fs::path path = (b.remote ? remoteDir : options.outDir) / b.name;
      WriteAtomically(path, b.bytes);
      result.written.push_back(path);
    }
    WriteAtomically(options.outDir / manifestName, manifestBytes);
    result.written.push_back(options.outDir / manifestName);
    if (catalog) {
      const std::string text = catalog->dump(1);
      WriteAtomically(options.outDir / kCatalogFile, std::vector<uint8_t>(text.begin(), text.end()));
      result.written.push_back(options.outDir / kCatalogFile);
    }
    // Set only once the last write has succeeded.
    result.ok = true;
  } catch (const std::exception& e) {
    result.ok = false;
    result.error = e.what();
  }
  return result;
}

}  // namespace Gs
