// AssetBundleWriter: builds the archive of one bundle (the format AssetBundle
// reads). Used by the packer and by tests that make fixtures. The archive is
// reproducible: entries in insertion order with a fixed time stamp.
// Plain object; any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/AssetDecoders.h"

namespace Gs {

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(std::string bundleName);

  // Adds an asset stored as `data.file` (plus companions). Text-like types
  // are deflated; media files already compressed (".png", ".ogg", ".mp3",
  // ".ttf", ".otf") are stored as they are. False (with `error`) for an empty
  // or repeated file name, a file name that is the index's, or an asset of a
  // name and type already added.
  bool AddAsset(AssetData data, std::string* error = nullptr);

  // The archive's bytes, unscrambled; nullopt with `error` when libzip fails.
  std::optional<std::vector<uint8_t>> Finish(std::string* error = nullptr) const;

  // Convenience for fixtures: a one-file asset.
  static AssetData MakeAsset(std::string name, std::string type, std::string file, std::string_view bytes);

 private:
  std::string bundleName;
  std::vector<AssetData> assets;
};

}  // namespace Gs
