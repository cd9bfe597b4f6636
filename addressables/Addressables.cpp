/*
 * Runs asset loads, downloads and UI template instantiation as operations that advance in small
 * steps on the main thread while worker threads do the file work. StartOperation hands an
 * operation to the runtime, whose Tick steps it until Succeed or Fail ends it. An asset load looks
 * its key up in the catalog, acquires the bundles named there and waits for their slots, which
 * pass from downloading to reading to loaded. Operations needing the same bundle share one counted
 * slot, so each Acquire needs its ReleaseBundle. Releasing an operation gives its bundles back,
 * and a bundle is unloaded when its count reaches zero.
 */
#include "addressables/Addressables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

#include "addressables/AddressablesRuntime.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Background.h"
#include "engine/template/UITemplate.h"

namespace Gs::AddressableAssets {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// [SECTION] Settings
// ---------------------------------------------------------------------------

namespace {

// Process-wide paths, read and written only under the mutex so the setters can be called from any
// thread. An empty path means not set, and the public getters then compute the default.
struct Settings {
  std::mutex mutex;
  fs::path catalog, remote, cache;
};
Settings& State() {
  static Settings settings;
  return settings;
}
// Returns a copy made under the lock, so the caller never holds a reference that another thread
// could be changing. The member pointer picks which of the three paths to read.
fs::path Get(fs::path Settings::*field) {
  Settings& s = State();
  std::lock_guard lock(s.mutex);
  return s.*field;
}
void Put(fs::path Settings::*field, const fs::path& value) {
  Settings& s = State();
  std::lock_guard lock(s.mutex);
  s.*field = value;
}

std::string InvalidKey(const std::string& key) {
  return "InvalidKeyException: no addressable location for the key '" + key + "'";
}

// On failure the reason goes to error and out must not be used. An empty file is a success with an
// empty buffer, so callers that care about length have to check it themselves.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return false;
  }
  return true;
}

}  // namespace

void Addressables::SetCatalogPath(const fs::path& path) { Put(&Settings::catalog, path); }
// Setting an empty path brings the default back. The runtime reads this path only at its first
// catalog request, so a later change does not affect a catalog that is already loaded.
fs::path Addressables::CatalogPath() {
  fs::path p = Get(&Settings::catalog);
  return p.empty() ? BundlePaths::Root() / BundlePacker::kCatalogFile : p;
}
void Addressables::SetRemoteLoadPath(const fs::path& path) { Put(&Settings::remote, path); }
// The default is a sibling of the bundle folder: a root of /game/ab gives /game/ab_remote.
fs::path Addressables::RemoteLoadPath() {
  fs::path p = Get(&Settings::remote);
  return p.empty() ? BundlePaths::Root().parent_path() / "ab_remote" : p;
}
void Addressables::SetCachePath(const fs::path& path) { Put(&Settings::cache, path); }
// The first source that is set wins: the explicit path, XDG_CACHE_HOME, HOME, then the temp
// folder. An environment variable that is present but empty counts as unset, since it would
// otherwise produce a relative path.
fs::path Addressables::CachePath() {
  fs::path p = Get(&Settings::cache);
  if (!p.empty()) return p;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "gapstride" / "addressables";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "gapstride" / "addressables";
  return fs::temp_directory_path() / "gapstride" / "addressables";
}

// ---------------------------------------------------------------------------
// [SECTION] Operations
// ---------------------------------------------------------------------------

void Operation::Finish() {
  // The list is moved out before anything is called, so a callback can touch the operation without
  // disturbing this loop. As done is already true, a callback added meanwhile runs at once instead
  // of joining the list.
  std::vector<std::function<void()>> callbacks = std::move(completed);
  completed.clear();
  for (auto& c : callbacks) c();
  // Comes after the callbacks so that they can still read the result while its bundles are held.
  // If a callback has already released the operation, this second release does nothing.
  if (autoRelease) ReleaseOperation(self.lock());
}

// The first outcome stands: once done is set, later calls to Succeed or Fail are ignored. An
// operation must therefore fill in its result before calling this, because the callbacks run
// inside it.
void Operation::Succeed() {
  if (done) return;
  done = true;
  status = AsyncOperationStatus::Succeeded;
  Finish();
}

void Operation::Fail(std::string why) {
  if (done) return;
  done = true;
  status = AsyncOperationStatus::Failed;
  error = std::move(why);
  Finish();
}

// On an operation that is already done the callback runs inside this call, before it returns.
// Callers must be ready for that, for instance while holding state the callback changes.
void Operation::AddCompleted(std::function<void()> callback) {
  if (done) {
    callback();
  } else {
    completed.push_back(std::move(callback));
  }
}

// Drives one operation to its end on the calling thread, without waiting for frames. Other running
// operations are not stepped.
void CompleteNow(const std::shared_ptr<Operation>& op) {
  AddressablesRuntime::Get();
  // Each blocking step waits for the workers it needs, so this ends quickly;
  // the bound only guards against an operation that cannot finish.
  for (int i = 0; i < 100000 && !op->done && !op->released; ++i) op->Step(true);
  if (!op->done && !op->released) op->Fail("the operation could not complete");
}

// Safe to repeat, as only the first call has an effect. The flag is set before OnRelease so that a
// nested release returns at once. An operation released while still running is stepped no more by
// Tick or CompleteNow.
void ReleaseOperation(const std::shared_ptr<Operation>& op) {
  if (!op || op->released) return;
  op->released = true;
  op->OnRelease();
  AddressablesRuntime& rt = AddressablesRuntime::Get();
  rt.Remove(op.get());
  // Drops any instance entry for this operation too, since that entry would keep it alive and let
  // a later ReleaseInstance find it.
  std::erase_if(rt.instances, [&](const auto& entry) { return entry.second == op; });
}

// self has to be set before the operation is first stepped, because Finish and the instance table
// obtain their shared pointer from it. The first step comes with a later Tick or CompleteNow, not
// here, so callers can still attach callbacks.
void Addressables::StartOperation(std::shared_ptr<Operation> op) {
  op->self = op;
  AddressablesRuntime::Get().Add(std::move(op));
}

void Addressables::ReleaseErased(const std::shared_ptr<Operation>& op) {
  if (!op) {
    Debug::LogWarning("Addressables: release of a handle that is not valid");
    return;
  }
  ReleaseOperation(op);
}

// ---------------------------------------------------------------------------
// [SECTION] Runtime
// ---------------------------------------------------------------------------

AddressablesRuntime& AddressablesRuntime::Get() {
  // The reference turns false when the component has been destroyed, and the next call then builds
  // a new runtime with an empty state. The object is marked to survive scene loads, because
  // operations and bundles outlast a scene.
  static Ref<AddressablesRuntime> current;
  if (!current) {
    GameObject* go = GameObject::Create("Addressables");
    Object::DontDestroyOnLoad(go);
    current = go->AddComponent<AddressablesRuntime>();
  }
  return *current.Get();
}

// Reads and parses on the calling thread, once per runtime. A failure is remembered as well: each
// later call reports the same error without trying the file again.
const Catalog* AddressablesRuntime::GetCatalog(std::string& error) {
  if (!catalogTried) {
    catalogTried = true;
    std::vector<uint8_t> bytes;
    std::string why;
    const fs::path path = Addressables::CatalogPath();
    if (!ReadFile(path, bytes, why)) {
      catalogError = "catalog: cannot read " + path.string() + ": " + why;
    } else {
      catalog = Catalog::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &catalogError);
    }
  }
  if (!catalog) error = catalogError;
  return catalog.get();
}

// A future's result can be taken only once, so it is moved into error and done guards against a
// second get. Several operations can poll the same slot, and those that come later just see done.
bool DownloadSlot::Poll(bool blocking) {
  if (done) return true;
  if (blocking) Gs::Background::Wait(work);
  if (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  error = work.get();
  done = true;
  return true;
}

fs::path AddressablesRuntime::CachedPath(const CatalogBundle& bundle) const {
  // The content hash is part of the path, so a bundle whose content changes gets a new folder and
  // an old copy is never mistaken for it.
  return Addressables::CachePath() / bundle.hash / bundle.name;
}

// Compares only existence and size, which is cheap enough to ask often. The hash is checked when
// the file is downloaded, before it gets its final name.
bool AddressablesRuntime::IsCached(const CatalogBundle& bundle) const {
  std::error_code ec;
  const fs::path path = CachedPath(bundle);
  return fs::is_regular_file(path, ec) && static_cast<int64_t>(fs::file_size(path, ec)) == bundle.size && !ec;
}

std::shared_ptr<DownloadSlot> AddressablesRuntime::StartDownload(const CatalogBundle& bundle) {
  // Joins a download that is under way or has succeeded. A failed one is replaced by a fresh
  // attempt, so asking again acts as a retry.
  if (auto it = downloads.find(bundle.name); it != downloads.end() && (!it->second->done || it->second->error.empty())) {
    return it->second;
  }
  auto slot = std::make_shared<DownloadSlot>();
  slot->bundle = bundle.name;
  slot->size = bundle.size;
  const fs::path from = Addressables::RemoteLoadPath() / bundle.name;
  const fs::path to = CachedPath(bundle);
  // Everything is captured by value: the worker then needs neither the settings, the catalog nor
  // this runtime while it runs. An empty return string means success.
  slot->work = Gs::Background::Async([from, to, bundle]() -> std::string {
    const std::string what = "RemoteProviderException: cannot download " + bundle.name + ": ";
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFile(from, bytes, why)) return what + why;
    if (static_cast<int64_t>(bytes.size()) != bundle.size) return what + "size differs from the catalog";
    if (BundlePacker::ContentHash(bytes) != bundle.hash) return what + "content differs from the catalog";
    std::error_code ec;
    // An error here is not reported directly. If the folder is missing, the write below fails, and
    // rename gives ec a new value.
    fs::create_directories(to.parent_path(), ec);
    // Written under a temporary name and renamed when complete. IsCached looks only at the final
    // name and the size, so a half-written file must never appear there.
    const fs::path temp = to.string() + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) return what + "cannot write the cache";
    }
    fs::rename(temp, to, ec);
    return ec ? what + ec.message() : std::string();
  });
  downloads[bundle.name] = slot;
  return slot;
}

// Parsing happens on the worker too, and the result is either a bundle or a reason. The name is
// copied because the slot may be released before the worker ends.
void AddressablesRuntime::StartRead(BundleSlot& slot, const fs::path& path) {
  slot.state = BundleSlot::State::Reading;
  slot.read = Gs::Background::Async([path, name = slot.name]() -> std::pair<std::shared_ptr<AssetBundle>, std::string> {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFile(path, bytes, why)) return {nullptr, "cannot read bundle " + name + ": " + why};
    // Has to run on the raw bytes before LoadFromMemory parses them.
    BundleScramble::ApplyHead(bytes);
    auto bundle = AssetBundle::LoadFromMemory(bytes, &why);
    if (!bundle) return {nullptr, "invalid bundle " + name + ": " + why};
    return {bundle, std::string()};
  });
}

// Adds one reference and returns a slot in every case, even for a missing catalog or an unknown
// name, where the slot is already Failed. The caller thus has one path: check the state, and call
// ReleaseBundle once for each Acquire.
std::shared_ptr<BundleSlot> AddressablesRuntime::Acquire(const std::string& name) {
  if (auto it = bundles.find(name); it != bundles.end() && it->second->state != BundleSlot::State::Failed) {
    ++it->second->refs;
    return it->second;
  }
  auto slot = std::make_shared<BundleSlot>();
  slot->name = name;
  slot->refs = 1;
  std::string error;
  const Catalog* cat = GetCatalog(error);
  const CatalogBundle* info = cat ? cat->FindBundle(name) : nullptr;
  if (!info) {
    slot->state = BundleSlot::State::Failed;
    slot->error = cat ? "unknown bundle " + name : error;
  } else if (!info->remote) {
    StartRead(*slot, BundlePaths::Root() / name);
  } else if (IsCached(*info)) {
    StartRead(*slot, CachedPath(*info));
  } else {
    slot->state = BundleSlot::State::Downloading;
    slot->download = StartDownload(*info);
  }
  bundles[name] = slot;
  return slot;
}

// Moves a slot on as far as it can go. A finished download falls through to the reading check in
// the same call, so a blocking call settles the slot completely, as Loaded or Failed.
void AddressablesRuntime::StepSlot(BundleSlot& slot, bool blocking) {
  if (slot.state == BundleSlot::State::Downloading && slot.download->Poll(blocking)) {
    if (!slot.download->error.empty()) {
      slot.state = BundleSlot::State::Failed;
      slot.error = slot.download->error;
    } else {
      std::string error;
      // The catalog cannot be null here: a slot enters Downloading only after Acquire found its
      // entry, and a loaded catalog is not replaced.
      const CatalogBundle* info = GetCatalog(error)->FindBundle(slot.name);
      StartRead(slot, CachedPath(*info));
    }
    // Only this slot's hold ends; the downloads table keeps the record, so a later request can see
    // its outcome.
    slot.download.reset();
  }
  if (slot.state == BundleSlot::State::Reading) {
    if (blocking) Gs::Background::Wait(slot.read);
    if (slot.read.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      // Taking the result empties the future, so the state must leave Reading in the same step, as
      // both outcomes below do.
      auto [bundle, error] = slot.read.get();
      slot.bundle = std::move(bundle);
      slot.error = std::move(error);
      slot.state = slot.bundle ? BundleSlot::State::Loaded : BundleSlot::State::Failed;
    }
  }
}

// With two holders the first release lowers the count from 2 to 1 and returns; the second reaches
// 0, drops the slot and unloads. The local pointer keeps the slot alive past the erase. A slot
// that never finished loading has no bundle to unload.
void AddressablesRuntime::ReleaseBundle(const std::string& name) {
  auto it = bundles.find(name);
  if (it == bundles.end()) return;
  if (--it->second->refs > 0) return;
  std::shared_ptr<BundleSlot> slot = it->second;
  bundles.erase(it);
  if (slot->bundle) slot->bundle->Unload(true);
}

void AddressablesRuntime::Add(std::shared_ptr<Operation> op) { running.push_back(std::move(op)); }

void AddressablesRuntime::Remove(Operation* op) {
  std::erase_if(running, [op](const std::shared_ptr<Operation>& o) { return o.get() == op; });
}

void AddressablesRuntime::Tick(bool blocking) {
  // The copy also keeps each operation alive through its own step. One added during this pass is
  // first stepped by the next.
  std::vector<std::shared_ptr<Operation>> now = running;  // steps may start or release operations
  for (const auto& op : now) {
    if (!op->done && !op->released) op->Step(blocking);
  }
  std::erase_if(running, [](const std::shared_ptr<Operation>& o) { return o->done || o->released; });
}

// Operations still running are dropped without being completed, so their callbacks are not called.
void AddressablesRuntime::OnDestroy() {
  running.clear();
  instances.clear();
  bundles.clear();  // waits for reads under way
  downloads.clear();
}

// ---------------------------------------------------------------------------
// [SECTION] Loading one asset
// ---------------------------------------------------------------------------

struct AssetLoadCore::Slots {
  // One slot per acquired bundle, in the catalog's order; Step takes the asset from the last one.
  std::vector<std::shared_ptr<BundleSlot>> list;
  bool finished = false;
};

AssetLoadCore::AssetLoadCore(std::string k, std::type_index t) : key(std::move(k)), type(t), slots(std::make_shared<Slots>()) {}
// key is declared before location in the class, so the primary key is copied before l is moved
// from. Reordering those members would break this.
AssetLoadCore::AssetLoadCore(ResourceLocation l, std::type_index t)
    : key(l.PrimaryKey), location(std::move(l)), type(t), slots(std::make_shared<Slots>()) {}

// The first call finds the location and acquires all its bundles; that call and later ones step
// the slots until every one is loaded. After the end it returns true without doing anything, and
// failed and error tell the outcome.
bool AssetLoadCore::Step(bool blocking) {
  if (slots->finished) return true;
  AddressablesRuntime& rt = AddressablesRuntime::Get();
  // A failure gives the bundles back at once, so a failed load holds nothing even if its handle is
  // kept. A success keeps them until ReleaseBundles, as the asset depends on them.
  auto finish = [&](std::string why) {
    failed = !why.empty();
    error = std::move(why);
    if (failed) ReleaseBundles();
    slots->finished = true;
    return true;
  };
  if (!started) {
    started = true;
    std::string why;
    const Catalog* cat = rt.GetCatalog(why);
    if (!cat) return finish(why);
    if (!location) {
      // A key can have several locations. The first whose type tag has a decoder for the requested
      // type is taken; a location passed in by the caller skips this search.
      for (const ResourceLocation& l : cat->Locate(key)) {
        if (AssetDecoders::Find(type, l.TypeTag)) {
          location = l;
          break;
        }
      }
      if (!location) return finish(InvalidKey(key));
    }
    for (const std::string& b : cat->BundlesFor(location->Bundle)) {
      slots->list.push_back(rt.Acquire(b));
      held.push_back(b);
    }
  }
  bool ready = true;
  // Each slot is stepped even when an earlier one is not ready, so that a finished download starts
  // its read without waiting for the others.
  for (const auto& s : slots->list) {
    rt.StepSlot(*s, blocking);
    // finish takes the text by value because releasing the bundles clears the list that s refers
    // into.
    if (s->state == BundleSlot::State::Failed) return finish(s->error);
    if (s->state != BundleSlot::State::Loaded) ready = false;
  }
  if (!ready) return false;
  // The asset is looked up in the last slot, so BundlesFor must return at least one name and put
  // the asset's own bundle last.
  result = slots->list.back()->bundle->LoadAssetErased(location->AssetName, type);
  if (!result) return finish("cannot load the asset " + location->AssetName + " of " + location->Bundle);
  return finish({});
}

// Returns one reference per name in held and then empties it, so calling again after a failure or
// a release changes nothing. It also works on a load that is still under way.
void AssetLoadCore::ReleaseBundles() {
  if (held.empty()) return;
  AddressablesRuntime& rt = AddressablesRuntime::Get();
  for (const std::string& b : held) rt.ReleaseBundle(b);
  held.clear();
  slots->list.clear();
}

// Bundles account for 0.9 and the asset itself for the rest: 2 of 3 bundles loaded gives 0.6, and
// 1.0 appears only once Step has finished.
float AssetLoadCore::Progress() const {
  if (slots->finished) return 1.0f;
  if (slots->list.empty()) return 0.0f;
  size_t loaded = 0;
  for (const auto& s : slots->list) loaded += s->state == BundleSlot::State::Loaded ? 1 : 0;
  return 0.9f * static_cast<float>(loaded) / static_cast<float>(slots->list.size());
}

// ---------------------------------------------------------------------------
// [SECTION] Locations, sizes and downloads
// ---------------------------------------------------------------------------

namespace {

// The keys' locations merged by `mode`, or the failure.
bool MergeLocations(const Catalog& cat, const std::vector<std::string>& keys, MergeMode mode,
                    std::optional<std::type_index> type, std::vector<ResourceLocation>& out, std::string& error) {
  out.clear();
  bool first = true;
  for (const std::string& key : keys) {
    std::vector<ResourceLocation> found = cat.Locate(key);
    if (type) std::erase_if(found, [&](const ResourceLocation& l) { return !AssetDecoders::Find(*type, l.TypeTag); });
    // The first key with a usable location decides and the remaining keys are not looked up, so
    // the order of keys matters here.
    if (mode == MergeMode::UseFirst) {
      if (!found.empty()) {
        out = std::move(found);
        return true;
      }
      continue;
    }
    // The first key fills the list and each later one narrows it. With locations {A, B} for one
    // key and {B, C} for the next, this mode leaves {B}, while the branch below collects {A, B, C}
    // without repeats.
    if (mode == MergeMode::Intersection && !first) {
      std::erase_if(out, [&](const ResourceLocation& l) { return std::find(found.begin(), found.end(), l) == found.end(); });
    } else {
      for (ResourceLocation& l : found) {
        if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(std::move(l));
      }
    }
    first = false;
  }
  // Reached with no keys, with no matches or with an empty intersection. The message names the
  // first key, which need not be the one that found nothing.
  if (out.empty()) {
    error = InvalidKey(keys.empty() ? std::string() : keys.front());
    return false;
  }
  return true;
}

// Remote bundles the locations need that the cache lacks, each once.
std::vector<const CatalogBundle*> MissingBundles(AddressablesRuntime& rt, const Catalog& cat,
                                                 const std::vector<ResourceLocation>& locations) {
  std::vector<const CatalogBundle*> out;
  std::set<std::string> seen;
  for (const ResourceLocation& l : locations) {
    for (const std::string& name : cat.BundlesFor(l.Bundle)) {
      const CatalogBundle* b = cat.FindBundle(name);
      // The set is tested before the cache so that a bundle shared by many locations costs one
      // disk check.
      if (b && b->remote && seen.insert(name).second && !rt.IsCached(*b)) out.push_back(b);
    }
  }
  return out;
}

// Finishes in its first step, because the catalog is read directly and no worker is involved.
class LocationsOp final : public TypedOperation<std::vector<ResourceLocation>> {
 public:
  LocationsOp(std::vector<std::string> k, MergeMode m, std::optional<std::type_index> t) : keys(std::move(k)), mode(m), type(t) {}
  void Step(bool) override {
    std::string why;
    const Catalog* cat = AddressablesRuntime::Get().GetCatalog(why);
    if (!cat) return Fail(why);
    if (!MergeLocations(*cat, keys, mode, type, result, why)) return Fail(why);
    Succeed();
  }

 private:
  std::vector<std::string> keys;
  MergeMode mode;
  std::optional<std::type_index> type;
};

// Resolves each key separately, so a single unknown key fails the whole request. The answer is 0
// when everything is cached, and a bundle still being downloaded counts in full.
class DownloadSizeOp final : public TypedOperation<int64_t> {
 public:
  explicit DownloadSizeOp(std::vector<std::string> k) : keys(std::move(k)) {}
  void Step(bool) override {
    AddressablesRuntime& rt = AddressablesRuntime::Get();
    std::string why;
    const Catalog* cat = rt.GetCatalog(why);
    if (!cat) return Fail(why);
    std::vector<ResourceLocation> locations;
    for (const std::string& key : keys) {
      std::vector<ResourceLocation> found;
      if (!MergeLocations(*cat, {key}, MergeMode::Union, std::nullopt, found, why)) return Fail(why);
      locations.insert(locations.end(), found.begin(), found.end());
    }
    result = 0;
    // Locations may repeat across keys, but a bundle is counted once: two keys sharing a 500-byte
    // bundle add 500, not 1000.
    for (const CatalogBundle* b : MissingBundles(rt, *cat, locations)) result += b->size;
    Succeed();
  }

 private:
  std::vector<std::string> keys;
};

// Fills the cache without loading bundles or taking references on them. The runtime keeps the
// download slots, so releasing this operation early does not stop the transfers.
class DownloadOp final : public TypedOperation<bool> {
 public:
  DownloadOp(std::vector<std::string> k, MergeMode m) : keys(std::move(k)), mode(m) {}
  void Step(bool blocking) override {
    AddressablesRuntime& rt = AddressablesRuntime::Get();
    if (!started) {
      started = true;
      std::string why;
      const Catalog* cat = rt.GetCatalog(why);
      if (!cat) return Fail(why);
      std::vector<ResourceLocation> locations;
      if (!MergeLocations(*cat, keys, mode, std::nullopt, locations, why)) return Fail(why);
      for (const CatalogBundle* b : MissingBundles(rt, *cat, locations)) {
        slots.push_back(rt.StartDownload(*b));
        total += b->size;
      }
    }
    bool all = true;
    // Poll stands before the test of all, as otherwise the first unfinished slot would keep those
    // after it from being polled. With nothing missing the loop is empty and the operation
    // succeeds at once.
    for (const auto& s : slots) all = s->Poll(blocking) && all;
    if (!all) return;
    // Failures are looked at only when all downloads have ended, so one bad bundle does not hide
    // the others' results; the first error in list order is reported.
    for (const auto& s : slots) {
      if (!s->error.empty()) return Fail(s->error);
    }
    result = true;
    Succeed();
  }
  float Progress() const override {
    if (done) return 1.0f;
    if (total <= 0) return 0.0f;
    int64_t got = 0;
    // Only whole bundles count: with sizes 300 and 100, progress stays at 0 until one is done,
    // then shows 0.75 if that was the larger.
    for (const auto& s : slots) got += s->done && s->error.empty() ? s->size : 0;
    return static_cast<float>(static_cast<double>(got) / static_cast<double>(total));
  }

 private:
  std::vector<std::string> keys;
  MergeMode mode;
  bool started = false;
  int64_t total = 0;
  std::vector<std::shared_ptr<DownloadSlot>> slots;
};

// Loads the template through an AssetLoadCore, then builds its tree on the main thread in the step
// where the load ends. The bundles stay held after success, because the instance may use their
// assets, until the operation is released.
class InstantiateOp final : public TypedOperation<Ref<GameObject>> {
 public:
  InstantiateOp(const std::string& key, Transform* p, bool world, bool track)
      : core(key, typeid(UITemplate)), parent(p), hasParent(p != nullptr), inWorldSpace(world), trackHandle(track) {}
  void Step(bool blocking) override {
    if (!core.Step(blocking)) return;
    if (core.failed) return Fail(core.error);
    // hasParent tells a parent that was destroyed during the load from one that was never given.
    // Without it the instance would silently appear at the root.
    if (hasParent && !parent) {
      core.ReleaseBundles();
      return Fail("the parent was destroyed before the instance was made");
    }
    auto t = std::static_pointer_cast<UITemplate>(core.result);
    std::string why;
    // For world space the tree is built without a parent and attached afterwards; otherwise it is
    // built directly under the parent.
    GameObject* go = t->Instantiate(inWorldSpace ? nullptr : parent.Get(), &why);
    if (!go) {
      core.ReleaseBundles();
      return Fail(why);
    }
    if (inWorldSpace && parent) go->transform()->SetParent(parent.Get(), true);
    result = go;
    // Entered before Succeed, so a completion callback can already call ReleaseInstance. The table
    // shares ownership, which keeps the bundles held even if the caller drops the handle.
    if (trackHandle) AddressablesRuntime::Get().instances[go->GetInstanceID()] = self.lock();
    Succeed();
  }
  void OnRelease() override { core.ReleaseBundles(); }
  float Progress() const override { return done ? 1.0f : core.Progress(); }

 private:
  AssetLoadCore core;
  Ref<Transform> parent;
  bool hasParent;
  bool inWorldSpace;
  bool trackHandle;
};

// Op is the operation to build and R its result type, both named by the caller; the arguments go
// to Op's constructor.
template <class Op, class R, class... Args>
AsyncOperationHandle<R> Start(Args&&... args) {
  auto op = std::make_shared<Op>(std::forward<Args>(args)...);
  Addressables::StartOperation(op);
  return AsyncOperationHandle<R>(op);
}

}  // namespace

AsyncOperationHandle<std::vector<ResourceLocation>> Addressables::LoadResourceLocationsAsync(
    const std::vector<std::string>& keys, MergeMode mode, std::optional<std::type_index> type) {
  return Start<LocationsOp, std::vector<ResourceLocation>>(keys, mode, type);
}

AsyncOperationHandle<int64_t> Addressables::GetDownloadSizeAsync(const std::string& key) {
  return Start<DownloadSizeOp, int64_t>(std::vector<std::string>{key});
}

AsyncOperationHandle<int64_t> Addressables::GetDownloadSizeAsync(const std::vector<std::string>& keys) {
  return Start<DownloadSizeOp, int64_t>(keys);
}

AsyncOperationHandle<bool> Addressables::DownloadDependenciesAsync(const std::string& key, bool autoReleaseHandle) {
  return DownloadDependenciesAsync(std::vector<std::string>{key}, MergeMode::Union, autoReleaseHandle);
}

AsyncOperationHandle<bool> Addressables::DownloadDependenciesAsync(const std::vector<std::string>& keys, MergeMode mode,
                                                                   bool autoReleaseHandle) {
  auto op = std::make_shared<DownloadOp>(keys, mode);
  // Set before the start so that it is in place whenever the operation ends. The release then
  // follows success and failure alike.
  op->autoRelease = autoReleaseHandle;
  StartOperation(op);
  return AsyncOperationHandle<bool>(op);
}

AsyncOperationHandle<Ref<GameObject>> Addressables::InstantiateAsync(const std::string& key, Transform* parent,
                                                                     bool instantiateInWorldSpace, bool trackHandle) {
  return Start<InstantiateOp, Ref<GameObject>>(key, parent, instantiateInWorldSpace, trackHandle);
}

// Returns false for an instance made with trackHandle off, which has no table entry; its owner
// must release the handle and destroy the object separately.
bool Addressables::ReleaseInstance(GameObject* instance) {
  if (!instance) return false;
  AddressablesRuntime& rt = AddressablesRuntime::Get();
  auto it = rt.instances.find(instance->GetInstanceID());
  if (it == rt.instances.end()) return false;
  // The copy keeps the operation alive after its table entry is erased.
  std::shared_ptr<Operation> op = it->second;
  rt.instances.erase(it);
  ReleaseOperation(op);
  Object::Destroy(instance);
  return true;
}

void Addressables::Release(GameObject* instance) {
  if (!instance) return;
  AddressablesRuntime& rt = AddressablesRuntime::Get();
  auto it = rt.instances.find(instance->GetInstanceID());
  if (it == rt.instances.end()) {
    Debug::LogWarning("Addressables: release of an object that is not an addressable instance");
    return;
  }
  std::shared_ptr<Operation> op = it->second;
  rt.instances.erase(it);
  ReleaseOperation(op);
}

}  // namespace Gs::AddressableAssets
