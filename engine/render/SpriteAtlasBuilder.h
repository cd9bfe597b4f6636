// SpriteAtlasBuilder: packs named images into atlas pages (shelf packing,
// tallest first) and makes a SpriteAtlas whose sprites point into the pages.
// Each image is padded by repeating its edge pixels, so filtering at a
// sprite's border never picks up a neighbour. An image larger than a page
// gets a page of its own. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace Gs {

class SpriteAtlasBuilder {
 public:
  explicit SpriteAtlasBuilder(std::string atlasName, int pageSize = 2048, int padding = 2);

  // Adds an image (RGBA8, row 0 at the top); false when the pixels do not match the size.
  bool Add(const std::string& spriteName, int width, int height, std::vector<uint8_t> rgba,
           Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {}, float pixelsPerUnit = 100);
  bool Add(const std::string& spriteName, const Texture2D& image, Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {},
           float pixelsPerUnit = 100) {
    return Add(spriteName, image.width, image.height, image.pixels, pivot, border, pixelsPerUnit);
  }

  // Packs everything added so far; the builder is empty afterwards.
  std::shared_ptr<SpriteAtlas> Build();
  // The pages of the last Build, named "<atlas>_<n>".
  const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pageList; }

 private:
  struct Entry {
    std::string name;
    int width, height;
    std::vector<uint8_t> rgba;
    Vector2 pivot;
    Vector4 border;
    float pixelsPerUnit;
  };
  std::string atlasName;
  int pageSize;
  int padding;
  std::vector<Entry> entries;
  std::vector<std::shared_ptr<Texture2D>> pageList;
};

}  // namespace Gs
