// FigureAsset: a skeletal figure as a bundle asset. An asset of type "figure"
// holds a figure file (the JSON of engine/figure/FigureData.h); it decodes to
// a FigureAsset, which keeps the text and builds the figure's data against
// the sprite atlas that holds its regions. The atlas is a separate asset
// (usually beside it in the same bundle), so a template names both:
// the figure and the atlas its regions come from.
//
// A file that is not a figure is refused at decode (one error line names it).
// Build makes the data once per atlas and hands the same object to every
// caller while that atlas lives, so figures built from one asset share it.
// Unloading the bundle with its objects empties the asset.
// Main thread only (registration: any thread, idempotent).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gs {

struct AssetData;
class FigureData;
class SpriteAtlas;

class FigureAsset {
 public:
  FigureAsset(std::string assetName, std::string figureJson) : name(std::move(assetName)), json(std::move(figureJson)) {}

  std::string name;
  std::string json;  // the figure file

  // The figure's data with its regions taken from `atlas` (none: posed but
  // not drawn). None, with the loader's error line, when the text does not
  // load; a region the atlas lacks is a warning and draws nothing.
  std::shared_ptr<const FigureData> Build(const std::shared_ptr<const SpriteAtlas>& atlas) const;

  bool IsUnloaded() const { return unloaded; }
  void MarkUnloaded();

 private:
  struct Built {
    std::weak_ptr<const SpriteAtlas> atlas;
    bool withoutAtlas = false;
    std::shared_ptr<const FigureData> data;
  };
  mutable std::vector<Built> built;
  bool unloaded = false;
};

// Makes "figure" assets load as FigureAsset.
void RegisterFigureAssetType();

}  // namespace Gs
