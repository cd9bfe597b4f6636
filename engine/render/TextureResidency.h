// TextureResidency: textures that leave memory while nobody draws them and
// come back before they are drawn again (a theme's pages, say).
//
// Only a texture decoded from an encoded image can leave: Unload drops its
// pixels and its renderer copy and keeps the encoded bytes. LoadInBackground
// decodes it on a worker and queues it for upload ahead of its first draw
// (TextureUploadQueue), so bringing a page back costs a frame nothing. A
// texture drawn while still out is decoded at once (a slow frame, never a
// missing picture).
//
// Threading: main thread only. The worker touches only the encoded bytes
// (shared, never changed) and its own result.
#pragma once
#include <memory>

namespace Gs {

class Texture2D;

class TextureResidency {
 public:
  // Drops the pixels, the renderer copy and any decode under way; false, and
  // nothing changes, when the texture has no encoded image to come back from.
  static bool Unload(Texture2D& texture);
  // Whether its pixels, its renderer copy or a decode of them is at hand.
  static bool IsLoaded(const Texture2D& texture);
  // Starts bringing an unloaded texture back (nothing when it is loaded).
  static void LoadInBackground(const std::shared_ptr<Texture2D>& texture);
  // For the renderer, when it needs the pixels of a texture that has none:
  // takes a finished background decode, waits for one under way when
  // `wait`, or decodes at once (`wait` again). Whether the pixels are in.
  static bool TakePixels(Texture2D& texture, bool wait);
};

}  // namespace Gs
