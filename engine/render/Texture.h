// Texture2D: RGBA8 pixels in memory plus the backend's copy of them.
// Sprite: a named rectangle of a texture with a pivot; SpriteAtlas: sprites by name.
// Textures are shared (std::shared_ptr) because sprites, atlases and graphics
// all point at them and none owns them alone. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Gs {

struct PendingPixels;

class Texture2D {
 public:
  Texture2D(int w, int h, std::vector<uint8_t> rgba) : width(w), height(h), pixels(std::move(rgba)) {}
  std::string name;
  int width;
  int height;
  std::vector<uint8_t> pixels;  // RGBA8, row 0 at the top
  // Set while the pixels are still encoded (a deferred atlas page): see
  // TextureDecodeQueue, whose Finish moves them into `pixels`.
  std::shared_ptr<PendingPixels> pending;
  // The renderer's texture made from `pixels`, created on first draw.
  std::shared_ptr<void> backendHandle;
};

class Sprite {
 public:
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect textureRect;            // in pixels, y-up from the texture's bottom-left, as the engine reports it
  Vector2 pivot{0.5f, 0.5f};   // normalized in the sprite's rect
  float pixelsPerUnit = 100;
  Vector4 border;              // 9-slice border in pixels (left, bottom, right, top)
  Rect rect() const { return textureRect; }
};

class SpriteAtlas {
 public:
  std::string name;
  std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const {
    auto it = sprites.find(spriteName);
    return it == sprites.end() ? nullptr : it->second;
  }
  int spriteCount() const { return static_cast<int>(sprites.size()); }
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
};

}  // namespace Gs
