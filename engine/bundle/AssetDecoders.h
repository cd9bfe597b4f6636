// AssetDecoders: how stored bundle assets become engine objects.
//
// A bundle stores each asset as bytes (one main file plus companion files,
// such as the pages of a sprite atlas) under a name and a type tag ("text",
// "uitemplate", "spriteatlas", "audioclip", ...). Turning those bytes into an
// object of a C++ type goes through this registry, keyed by the C++ type and
// the type tag: a module that owns a type registers its decoder once at
// start-up, e.g.
//
//   Gs::AssetDecoders::Register<Gs::SpriteAtlas>("spriteatlas",
//       [](const Gs::AssetData& data) { return DecodeAtlas(data); });
//
// A load of type T of an asset whose tag has no decoder for T is a load of
// the wrong type and finds nothing. A decoder returns nullptr or throws to
// refuse bad bytes. The optional unloader empties an object when its bundle
// is unloaded together with its objects (the object itself stays valid as a
// C++ object, like an asset whose native data is gone).
//
// Sub-assets (the sprites of an atlas texture, say) come from a provider per
// type tag; without one, an asset's only sub-asset is itself, decoded by the
// first decoder registered for its tag.
//
// Built in: TextAsset for "text", "csv", "json" and "xml"; AssetBundleManifest
// for "manifest"; UITemplate for "uitemplate".
//
// Threading: registration and lookup may happen on any thread (a lock guards
// the tables); decoders run on the thread that loads the asset, the main
// thread for bundle loads.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Gs {

// A companion file of an asset, by its file name inside the bundle.
struct AssetFile {
  std::string name;
  std::vector<uint8_t> bytes;  // empty once a preparer that replaces them has run
  // What the type's preparer made of the file (see AssetDecoders), if it ran.
  std::shared_ptr<void> prepared = nullptr;
};

// One stored asset.
struct AssetData {
  std::string name;   // the asset's name inside its bundle
  std::string type;   // its type tag
  std::string file;   // its main file's name inside the bundle
  std::vector<uint8_t> bytes;     // the main file
  std::vector<AssetFile> files;   // companion files in stored order

  std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
  // A companion file by name, or nullptr.
  const AssetFile* Companion(std::string_view fileName) const;
};

// An object loaded from a bundle with its exact C++ type.
struct LoadedAsset {
  std::string name;
  std::type_index type = typeid(void);
  std::shared_ptr<void> object;

  template <class T>
  std::shared_ptr<T> As() const {
    return type == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(object) : nullptr;
  }
};

class AssetDecoders {
 public:
  AssetDecoders() = delete;

  template <class T>
  using Decoder = std::function<std::shared_ptr<T>(const AssetData&)>;
  template <class T>
  using Unloader = std::function<void(T&)>;
  using SubAssetProvider = std::function<std::vector<LoadedAsset>(const AssetData&)>;

  // Registers (or replaces) the decoder of T for `typeTag`.
  template <class T>
  static void Register(std::string_view typeTag, Decoder<T> decoder, Unloader<T> unloader = {});
  template <class T>
  static void Unregister(std::string_view typeTag) {
    UnregisterErased(typeid(T), typeTag);
  }
  template <class T>
  static bool CanDecode(std::string_view typeTag) {
    return Find(typeid(T), typeTag).has_value();
  }

  static void RegisterSubAssets(std::string_view typeTag, SubAssetProvider provider);
  static void UnregisterSubAssets(std::string_view typeTag);

  // Preparation: work on an asset's companion files that may run ahead of
  // its first load, on the loading threads (decoding an atlas's page images,
  // say), one call per companion file. What a preparer returns is kept by
  // the bundle in the file's `prepared`, so later decodes on the main thread
  // find it ready. A preparer must be safe to run on any thread and for
  // several files at once; a throw or nullptr only means nothing was
  // prepared. With `replacesBytes`, the type's decoders work from
  // `prepared` alone, and the bundle lets a prepared file's bytes go.
  using Preparer = std::function<std::shared_ptr<void>(const AssetData&, const AssetFile&)>;
  static void RegisterPreparer(std::string_view typeTag, Preparer preparer, bool replacesBytes = false);
  // Whether the tag's preparer was registered as replacing the bytes.
  static bool PreparerReplacesBytes(std::string_view typeTag);
  static void UnregisterPreparer(std::string_view typeTag);
  static Preparer FindPreparer(std::string_view typeTag);

  // ---- type-erased face, used by AssetBundle ----
  struct Entry {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>(const AssetData&)> decode;
    std::function<void(void*)> unload;  // may be empty
  };
  template <class T>
  static Entry MakeEntry(Decoder<T> decoder, Unloader<T> unloader = {});
  static void RegisterErased(std::string_view typeTag, Entry entry);
  static void UnregisterErased(std::type_index type, std::string_view typeTag);
  static std::optional<Entry> Find(std::type_index type, std::string_view typeTag);
  // The first decoder registered for a tag (an asset's own type).
  static std::optional<Entry> Primary(std::string_view typeTag);
  static SubAssetProvider FindSubAssets(std::string_view typeTag);
};

template <class T>
AssetDecoders::Entry AssetDecoders::MakeEntry(Decoder<T> decoder, Unloader<T> unloader) {
  Entry entry;
  entry.type = typeid(T);
  entry.decode = [d = std::move(decoder)](const AssetData& data) -> std::shared_ptr<void> { return d(data); };
  if (unloader) entry.unload = [u = std::move(unloader)](void* p) { u(*static_cast<T*>(p)); };
  return entry;
}

template <class T>
void AssetDecoders::Register(std::string_view typeTag, Decoder<T> decoder, Unloader<T> unloader) {
  RegisterErased(typeTag, MakeEntry<T>(std::move(decoder), std::move(unloader)));
}

}  // namespace Gs
