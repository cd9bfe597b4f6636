// Arbitrary text as a sprite atlas description, with real page images beside
// it (an 8 x 8 and a 16 x 4 PNG named "p0.png" and "p1.png"): a refusal is an
// exception saying why; an atlas that loads has every sprite inside its page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/bundle/AssetDecoders.h"
#include "engine/log/Log.h"
#include "engine/render/AtlasAsset.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlCodecs.h"

namespace {

std::vector<uint8_t> Png(int width, int height) {
  const std::string path = (std::filesystem::temp_directory_path() / "gapstride_fuzz_page.png").string();
  std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 200);
  std::string error;
  if (!Gs::Sdl::SavePNG(path, width, height, rgba.data(), error)) std::abort();
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<Gs::AssetFile> pages = [] {
    Gs::Debug::SetConsoleEcho(false);
    Gs::Sdl::InstallCodecs();
    return std::vector<Gs::AssetFile>{{"p0.png", Png(8, 8)}, {"p1.png", Png(16, 4)}};
  }();
  Gs::AssetData asset;
  asset.name = "FuzzAtlas";
  asset.type = "spriteatlas";
  asset.file = "FuzzAtlas.atlas.json";
  asset.bytes.assign(data, data + size);
  asset.files = pages;
  std::shared_ptr<Gs::SpriteAtlas> atlas;
  try {
    atlas = Gs::DecodeSpriteAtlas(asset);
  } catch (const std::exception&) {
    return 0;
  }
  if (!atlas) return 0;
  for (const auto& [name, sprite] : atlas->sprites) {
    if (!sprite || !sprite->texture) std::abort();
    const Gs::Rect& r = sprite->textureRect;
    if (r.x < 0 || r.y < 0 || r.x + r.width > static_cast<float>(sprite->texture->width) + 1e-3f ||
        r.y + r.height > static_cast<float>(sprite->texture->height) + 1e-3f) {
      std::abort();
    }
  }
  return 0;
}
