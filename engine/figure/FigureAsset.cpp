#include "engine/figure/FigureAsset.h"

#include <mutex>
#include <stdexcept>

#include "engine/bundle/AssetDecoders.h"
#include "engine/figure/FigureData.h"
#include "engine/render/Texture.h"

namespace Gs {

std::shared_ptr<const FigureData> FigureAsset::Build(const std::shared_ptr<const SpriteAtlas>& atlas) const {
  if (unloaded) return nullptr;
  // Entries whose atlas has gone are dropped, with the sprites they hold.
  std::erase_if(built, [](const Built& b) { return !b.withoutAtlas && b.atlas.expired(); });
  for (const Built& b : built) {
    if (atlas ? b.atlas.lock() == atlas : b.withoutAtlas) return b.data;
  }
  std::shared_ptr<const FigureData> data = FigureData::LoadFromJson(name, json, atlas.get());
  if (data) built.push_back({atlas, atlas == nullptr, data});
  return data;
}

void FigureAsset::MarkUnloaded() {
  json.clear();
  json.shrink_to_fit();
  built.clear();
  unloaded = true;
}

void RegisterFigureAssetType() {
  static std::once_flag once;
  std::call_once(once, [] {
    AssetDecoders::Register<FigureAsset>(
        "figure",
        [](const AssetData& data) {
          auto asset = std::make_shared<FigureAsset>(data.name, std::string(data.Text()));
          // Checked once here, so a broken file is refused at load rather than when drawn.
          if (!asset->Build(nullptr)) throw std::runtime_error("not a figure file");
          return asset;
        },
        [](FigureAsset& asset) { asset.MarkUnloaded(); });
  });
}

}  // namespace Gs
