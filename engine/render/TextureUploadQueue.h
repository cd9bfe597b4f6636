// TextureUploadQueue: textures that will likely be drawn soon (atlas pages,
// as they finish decoding), so that the renderer can upload them a strip at
// a time in the frames before their first draw, and that first draw costs
// no more than any other frame. Only weak references are kept: a texture
// nobody holds any more is never uploaded.
// Threading: Add may run on any thread (the loading threads decode pages);
// Take runs on the main thread, in the renderer.
#pragma once
#include <memory>
#include <vector>

namespace Gs {

class Texture2D;

class TextureUploadQueue {
 public:
  static void Add(const std::shared_ptr<Texture2D>& texture);
  // The same without holding it, for threads that must never be the last
  // owner of a texture (its renderer's copy is released with it).
  static void Add(std::weak_ptr<Texture2D> texture);
  // Everything added since the last call, in the order it came.
  static std::vector<std::weak_ptr<Texture2D>> Take();
};

}  // namespace Gs
