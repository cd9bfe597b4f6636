/*
 * Opens a zip archive held in memory, reads its JSON index and copies the bytes of the listed
 * files into AssetData records. Objects are made from those records later, by the decoder found
 * for the wanted C++ type and the asset's type tag. Loaded objects are remembered by weak
 * reference, so the bundle does not keep them alive but Unload can still reach them. Prepare can
 * do part of the decoding ahead on several threads; it changes the stored records, so it must not
 * overlap with loads or Unload.
 */
#include "engine/bundle/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_set>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace Gs {

namespace {

using Json = nlohmann::json;

// Owns an open archive and closes it on every path.
struct Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // The archive is only read, so it is discarded rather than closed with a write.
    if (zip) zip_discard(zip);
  }
};

// Always returns false, so a caller can set the reason and fail in one statement; a null `error`
// just drops the reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Reads one entry, refusing content past `budget` bytes (a zip's own size
// fields are not trusted: the data is read until its real end).
bool ReadEntry(zip_t* zip, const std::string& name, size_t& budget, std::vector<uint8_t>& out, std::string* error) {
  zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return Fail(error, "missing archive entry \"" + name + "\"");
  zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) return Fail(error, "cannot open archive entry \"" + name + "\": " + zip_strerror(zip));
  out.clear();
  uint8_t chunk[64 * 1024];
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) {
      ok = Fail(error, "cannot read archive entry \"" + name + "\": " + zip_file_strerror(file));
      break;
    }
    if (n == 0) break;
    const size_t got = static_cast<size_t>(n);
    // Compared before subtracting, because size_t would wrap. With 100 bytes left, a chunk of 100
    // passes and leaves 0, and one more byte is refused. The budget is the caller's, so entries
    // read one after another share it.
    if (got > budget) {
      ok = Fail(error, "bundle content over the size limit");
      break;
    }
    budget -= got;
    out.insert(out.end(), chunk, chunk + got);
  }
  zip_fclose(file);
  return ok;
}

// Throws instead of returning a flag; the try block in LoadFromMemory turns the exception into the
// error text.
std::string RequireString(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw std::runtime_error(std::string("index: \"") + key + "\" must be a non-empty string");
  }
  return it->get<std::string>();
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    Fail(error, "empty bundle");
    return nullptr;
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 leaves the buffer with the caller: libzip neither copies nor frees it. It must outlive
  // the archive, which holds here because `archive` is a local.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!source) {
    Fail(error, std::string("cannot read bundle: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return nullptr;
  }
  Archive archive;
  archive.zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!archive.zip) {
    // A failed open leaves the source with us; after a successful one the archive owns it and
    // frees it.
    zip_source_free(source);
    Fail(error, std::string("not a bundle archive: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return nullptr;
  }
  zip_error_fini(&zerr);

  // One budget for the index and all files together, so many small entries cannot add up past the
  // limit.
  size_t budget = kMaxBundleBytes;
  std::vector<uint8_t> indexBytes;
  if (!ReadEntry(archive.zip, std::string(kIndexEntry), budget, indexBytes, error)) return nullptr;

  auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
  try {
    Json index = Json::parse(indexBytes.begin(), indexBytes.end());
    if (!index.is_object()) throw std::runtime_error("index: not an object");
    auto format = index.find("format");
    if (format == index.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
      throw std::runtime_error("index: unknown format");
    }
    bundle->bundleName = RequireString(index, "name");
    auto list = index.find("assets");
    if (list == index.end() || !list->is_array()) throw std::runtime_error("index: \"assets\" must be an array");
    std::unordered_set<std::string> seen;
    for (const Json& item : *list) {
      if (!item.is_object()) throw std::runtime_error("index: an asset must be an object");
      AssetData data;
      data.name = RequireString(item, "name");
      data.type = RequireString(item, "type");
      data.file = RequireString(item, "file");
      // Only the pair of name and type must be unique: "Logo" may be listed once as "text" and
      // once under another type, but not twice as "text".
      if (!seen.insert(data.name + '\n' + data.type).second) {
        throw std::runtime_error("index: asset \"" + data.name + "\" listed twice");
      }
      // An entry named by two assets is read twice, stored twice and charged to the budget twice.
      // ReadEntry has already set the reason, so the half-filled bundle is simply dropped.
      if (!ReadEntry(archive.zip, data.file, budget, data.bytes, error)) return nullptr;
      if (auto files = item.find("files"); files != item.end()) {
        if (!files->is_array()) throw std::runtime_error("index: \"files\" must be an array");
        for (const Json& f : *files) {
          if (!f.is_string()) throw std::runtime_error("index: a companion file name must be a string");
          AssetFile companion;
          companion.name = f.get<std::string>();
          if (!ReadEntry(archive.zip, companion.name, budget, companion.bytes, error)) return nullptr;
          data.files.push_back(std::move(companion));
        }
      }
      bundle->assets.push_back(std::move(data));
    }
  } catch (const std::exception& e) {
    // Both JSON parse errors and the index checks above end here.
    Fail(error, e.what());
    return nullptr;
  }
  bundle->heldBytes = kMaxBundleBytes - budget;
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path, std::string* error,
                                                       size_t maxFileBytes) {
  std::vector<uint8_t> bytes;
  if (FileReadResult read = ReadRegularFile(path.string(), maxFileBytes, bytes); !read.ok()) {
    Fail(error, "cannot read " + path.string() + ": " + read.error);
    return nullptr;
  }
  // The local buffer may go away afterwards, since the bundle keeps its own copies of the entries.
  return LoadFromMemory(bytes, error);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const AssetData& a : assets) {
    // Assets of different types can share a name; it is listed once, at its first position.
    if (std::find(names.begin(), names.end(), a.name) == names.end()) names.push_back(a.name);
  }
  return names;
}

bool AssetBundle::Contains(std::string_view assetName) const { return FindAsset(assetName) != nullptr; }

// The pointer leads into `assets`, so it must not be used after Unload, which empties that vector.
const AssetData* AssetBundle::FindAsset(std::string_view assetName) const {
  if (unloaded) return nullptr;
  for (const AssetData& a : assets) {
    if (a.name == assetName) return &a;
  }
  return nullptr;
}

void AssetBundle::Track(const std::shared_ptr<void>& object, const std::function<void(void*)>& unload) {
  // Dropping dead entries on each call keeps the list from growing when the same asset is loaded
  // and released again and again.
  std::erase_if(loaded, [](const Tracked& t) { return t.object.expired(); });
  loaded.push_back({object, unload});
}

std::shared_ptr<void> AssetBundle::LoadAssetErased(std::string_view assetName, std::type_index type) {
  if (unloaded) return nullptr;
  for (const AssetData& a : assets) {
    if (a.name != assetName) continue;
    std::optional<AssetDecoders::Entry> entry = AssetDecoders::Find(type, a.type);
    if (!entry) continue;  // another asset of this name may be of the type asked for
    std::shared_ptr<void> object;
    try {
      object = entry->decode(a);
    } catch (const std::exception& e) {
      Debug::LogWarning("AssetBundle " + bundleName + ": asset \"" + a.name + "\" (" + a.type +
                        ") could not be decoded: " + e.what());
      // A decoder that throws ends the search; later assets of the same name are not tried.
      return nullptr;
    }
    if (object) Track(object, entry->unload);
    return object;
  }
  return nullptr;
}

// Takes no type, so of several assets sharing the name only the first is considered. A sub-asset
// provider for its type tag takes precedence; without one the tag's primary decoder supplies a
// single object.
std::vector<LoadedAsset> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName) {
  const AssetData* a = FindAsset(assetName);
  if (!a) return {};
  std::vector<LoadedAsset> out;
  try {
    if (AssetDecoders::SubAssetProvider provider = AssetDecoders::FindSubAssets(a->type)) {
      out = provider(*a);
    } else if (std::optional<AssetDecoders::Entry> entry = AssetDecoders::Primary(a->type)) {
      if (std::shared_ptr<void> object = entry->decode(*a)) out.push_back({a->name, entry->type, object});
    }
  } catch (const std::exception& e) {
    Debug::LogWarning("AssetBundle " + bundleName + ": asset \"" + a->name + "\" (" + a->type +
                      ") could not be decoded: " + e.what());
    return {};
  }
  // Null objects are removed first, so neither the caller nor Track gets one.
  std::erase_if(out, [](const LoadedAsset& l) { return l.object == nullptr; });
  for (const LoadedAsset& l : out) {
    std::optional<AssetDecoders::Entry> entry = AssetDecoders::Find(l.type, a->type);
    // With no decoder entry for this type the object is tracked with an empty function, which
    // Unload skips.
    Track(l.object, entry ? entry->unload : std::function<void(void*)>{});
  }
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    for (const Tracked& t : loaded) {
      // The lock holds a reference while the unloader runs, so the object cannot be destroyed in
      // the middle of it.
      if (std::shared_ptr<void> live = t.object.lock(); live && t.unload) t.unload(live.get());
    }
  }
  loaded.clear();
  assets.clear();
  // clear() alone would keep the vector's own storage allocated.
  assets.shrink_to_fit();
  heldBytes = 0;
  unloaded = true;
}

int AssetBundle::Prepare(unsigned maxThreads) {
  if (unloaded) return 0;
  // Jobs point into `assets` and its file lists, so neither may grow or shrink until the results
  // are stored.
  struct Job {
    const AssetData* data;
    AssetFile* file;
    AssetDecoders::Preparer prepare;
  };
  std::vector<Job> jobs;
  for (AssetData& a : assets) {
    AssetDecoders::Preparer p = AssetDecoders::FindPreparer(a.type);
    if (!p) continue;
    for (AssetFile& f : a.files) {
      if (!f.prepared) jobs.push_back({&a, &f, p});
    }
  }
  // The biggest first, so the longest job does not start last.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const Job& x, const Job& y) { return x.file->bytes.size() > y.file->bytes.size(); });
  // Must come before the helper count below, which subtracts one and would wrap with no jobs.
  if (jobs.empty()) return 0;
  // Each job writes only the slot of its own index, so the workers need no lock; the counter
  // `next` hands out every index once.
  std::vector<std::shared_ptr<void>> results(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      try {
        results[i] = jobs[i].prepare(*jobs[i].data, *jobs[i].file);
      } catch (const std::exception& e) {
        // The main thread's own load will meet the same bytes and say why.
        (void)e;
      }
    }
  };
  // The calling thread works too, so it counts towards the limit: 10 jobs with maxThreads 4 start
  // 3 helpers, 2 jobs start 1, and a maxThreads of 0 is taken as 1 and starts none.
  const size_t helpers = std::min<size_t>(jobs.size(), std::max(1u, maxThreads)) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  // All helpers must be finished before the results are read, and before the locals they refer to
  // go out of scope.
  for (std::thread& t : threads) t.join();
  int count = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    // A file whose preparer threw or returned null keeps its bytes and stays unprepared, so a
    // later Prepare tries it again.
    if (!results[i]) continue;
    ++count;
    jobs[i].file->prepared = std::move(results[i]);
    // Nothing reads these bytes again: the type's decoders start from what was made of them.
    if (AssetDecoders::PreparerReplacesBytes(jobs[i].data->type)) {
      // The min keeps the unsigned total from wrapping below zero.
      heldBytes -= std::min(heldBytes, jobs[i].file->bytes.size());
      jobs[i].file->bytes.clear();
      jobs[i].file->bytes.shrink_to_fit();
    }
  }
  return count;
}

}  // namespace Gs
