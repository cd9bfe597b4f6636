// TextureLoader: textures from encoded image bytes (PNG, JPEG, ...) and
// sprites over textures. Decoding goes through one process-wide decoder,
// which the SDL backend installs (SDL_image); without one, or when the bytes
// do not decode, a load gives none and logs one line naming the image.
// Main thread only, but for LoadDeferred, which may run on any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace Gs {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // RGBA8, row 0 at the top
};

// Decodes `size` bytes into `out`; on failure returns false and says why in `error`.
using ImageDecoder = std::function<bool(const uint8_t* data, size_t size, DecodedImage& out, std::string& error)>;

class TextureLoader {
 public:
  static void SetDecoder(ImageDecoder decoder);
  static bool HasDecoder();

  static std::shared_ptr<Texture2D> LoadFromMemory(const std::string& name, const uint8_t* data, size_t size);
  static std::shared_ptr<Texture2D> LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes) {
    return LoadFromMemory(name, bytes.data(), bytes.size());
  }
  static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);
  // A texture whose pixels decode later (TextureDecodeQueue), for images
  // that may wait until they are drawn; none when the bytes are not a PNG
  // whose size can be read without decoding it (load those at once).
  static std::shared_ptr<Texture2D> LoadDeferred(const std::string& name, std::vector<uint8_t> bytes);

  // A texture of one colour, for flat shapes and tests.
  static std::shared_ptr<Texture2D> Solid(const std::string& name, int width, int height, uint8_t r, uint8_t g,
                                          uint8_t b, uint8_t a = 255);
  // A sprite over `rect` of `texture` (pixels, y-up from the bottom-left).
  static std::shared_ptr<Sprite> CreateSprite(const std::string& name, std::shared_ptr<Texture2D> texture, Rect rect,
                                              Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                              Vector4 border = {});
  // A sprite over the whole texture.
  static std::shared_ptr<Sprite> CreateSprite(const std::string& name, std::shared_ptr<Texture2D> texture);
};

}  // namespace Gs
