/*
 * Keeps the process-wide tables behind AssetDecoders: decoders by tag and C++ type, and sub-asset
 * providers and preparers by tag alone. The static methods reach them through State(), hold the
 * one mutex while they search or change a table, and hand out copies. A caller therefore runs a
 * decoder, provider or preparer after the lock is released, so that function may itself use the
 * registry. The tables are vectors searched from the front, which makes registration order
 * significant for decoders.
 */
#include "engine/bundle/AssetDecoders.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/TextAsset.h"

namespace Gs {

namespace Detail {
// Defined with the UI templates: the decoder of "uitemplate".
AssetDecoders::Entry TemplateDecoderEntry();
}  // namespace Detail

namespace {

struct Registry {
  std::mutex mutex;
  struct Tagged {
    std::string tag;
    AssetDecoders::Entry entry;
  };
  std::vector<Tagged> decoders;  // registration order: the first of a tag is its own type
  std::vector<std::pair<std::string, AssetDecoders::SubAssetProvider>> subAssets;
  std::vector<std::pair<std::string, AssetDecoders::Preparer>> preparers;
  std::vector<std::string> replacingPreparers;  // tags whose preparer makes the bytes unneeded

  // Takes no lock itself: callers hold the mutex, except State()'s initialiser, which runs before
  // the registry can be reached. A repeated pair of tag and type is replaced where it stands, so
  // re-registering TextAsset for "text" after some other type keeps TextAsset the one Primary()
  // returns.
  void Put(std::string_view tag, AssetDecoders::Entry entry) {
    for (auto& t : decoders) {
      if (t.tag == tag && t.entry.type == entry.type) {
        t.entry = std::move(entry);
        return;
      }
    }
    decoders.push_back({std::string(tag), std::move(entry)});
  }
};

// The function-local static is initialised once even when threads race to it. The built-in
// decoders go in during that step, ahead of any registration from outside, so another type added
// later for "json" is found by Find() but does not displace TextAsset in Primary().
Registry& State() {
  // Never destroyed: a decoder may be looked up while statics are torn down.
  static Registry* registry = [] {
    auto* r = new Registry();
    for (const char* tag : {"text", "csv", "json", "xml"}) {
      r->Put(tag, AssetDecoders::MakeEntry<TextAsset>(
                      [](const AssetData& data) { return std::make_shared<TextAsset>(data.name, data.bytes); },
                      [](TextAsset& text) { text.MarkUnloaded(); }));
    }
    r->Put("manifest", AssetDecoders::MakeEntry<AssetBundleManifest>([](const AssetData& data) {
      std::string error;
      auto manifest = AssetBundleManifest::Parse(data.Text(), &error);
      // Parse reports failure through a null result and `error`; throwing carries the reason on to
      // whoever runs the decoder.
      if (!manifest) throw std::runtime_error(error);
      return manifest;
    }));
    // Runs inside the static's initialiser, so this function must not call back into
    // AssetDecoders: re-entering State() here is undefined behaviour.
    r->Put("uitemplate", Detail::TemplateDecoderEntry());
    return r;
  }();
  return *registry;
}

}  // namespace

// Exact comparison, first match in stored order. The pointer refers into `files` and lasts only
// until that vector is changed or destroyed.
const AssetFile* AssetData::Companion(std::string_view fileName) const {
  for (const AssetFile& f : files) {
    if (f.name == fileName) return &f;
  }
  return nullptr;
}

void AssetDecoders::RegisterErased(std::string_view typeTag, Entry entry) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  r.Put(typeTag, std::move(entry));
}

// Erasing keeps the order of the rest, so when a tag's first decoder goes, the next one registered
// for it becomes its Primary().
void AssetDecoders::UnregisterErased(std::type_index type, std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.decoders, [&](const Registry::Tagged& t) { return t.tag == typeTag && t.entry.type == type; });
}

// Returns a copy made under the lock, so a later replacement or removal does not disturb an entry
// already handed out.
std::optional<AssetDecoders::Entry> AssetDecoders::Find(std::type_index type, std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  for (const auto& t : r.decoders) {
    if (t.tag == typeTag && t.entry.type == type) return t.entry;
  }
  return std::nullopt;
}

std::optional<AssetDecoders::Entry> AssetDecoders::Primary(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  for (const auto& t : r.decoders) {
    if (t.tag == typeTag) return t.entry;
  }
  return std::nullopt;
}

void AssetDecoders::RegisterSubAssets(std::string_view typeTag, SubAssetProvider provider) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  for (auto& [tag, p] : r.subAssets) {
    if (tag == typeTag) {
      p = std::move(provider);
      return;
    }
  }
  r.subAssets.emplace_back(std::string(typeTag), std::move(provider));
}

void AssetDecoders::UnregisterSubAssets(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.subAssets, [&](const auto& p) { return p.first == typeTag; });
}

// An empty function means there is no provider; test the result before calling it.
AssetDecoders::SubAssetProvider AssetDecoders::FindSubAssets(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  for (const auto& [tag, p] : r.subAssets) {
    if (tag == typeTag) return p;
  }
  return {};
}

void AssetDecoders::RegisterPreparer(std::string_view typeTag, Preparer preparer, bool replacesBytes) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  // Dropping the tag first lets a re-registration turn `replacesBytes` off as well as on, and
  // keeps the tag in the list at most once.
  std::erase_if(r.replacingPreparers, [&](const std::string& tag) { return tag == typeTag; });
  if (replacesBytes) r.replacingPreparers.emplace_back(typeTag);
  for (auto& [tag, p] : r.preparers) {
    if (tag == typeTag) {
      p = std::move(preparer);
      return;
    }
  }
  r.preparers.emplace_back(std::string(typeTag), std::move(preparer));
}

bool AssetDecoders::PreparerReplacesBytes(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  return std::find(r.replacingPreparers.begin(), r.replacingPreparers.end(), typeTag) != r.replacingPreparers.end();
}

void AssetDecoders::UnregisterPreparer(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.preparers, [&](const auto& p) { return p.first == typeTag; });
  std::erase_if(r.replacingPreparers, [&](const std::string& tag) { return tag == typeTag; });
}

AssetDecoders::Preparer AssetDecoders::FindPreparer(std::string_view typeTag) {
  Registry& r = State();
  std::lock_guard lock(r.mutex);
  for (const auto& [tag, p] : r.preparers) {
    if (tag == typeTag) return p;
  }
  return {};
}

}  // namespace Gs
