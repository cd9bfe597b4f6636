// TextureResidency: textures that leave memory while nobody draws them and
// come back before they are drawn again (a theme's pages, say).
//
// Only a texture decoded from an encoded image can leave: Unload drops its
// pixels, its renderer copy and any decode pending, and keeps the encoded
// bytes. LoadInBackground makes it deferred again (TextureDecodeQueue) and
// starts the decode on a worker; once decoded it goes on TextureUploadQueue,
// so the renderer uploads it ahead of its first draw and bringing a page
// back costs a frame nothing. A texture drawn while still out is decoded
// when the frame needs it (a slow frame, or a held one, never a missing
// picture).
//
// Threading: main thread only; the decodes run as TextureDecodeQueue's do.
#pragma once
#include <memory>

namespace Gs {

class Texture2D;

class TextureResidency {
 public:
  // Drops the pixels, the renderer copy and any decode pending; false, and
  // nothing changes, when the texture has no encoded image to come back from.
  static bool Unload(Texture2D& texture);
  // Whether its pixels, its renderer copy or a decode of them is at hand.
  static bool IsLoaded(const Texture2D& texture);
  // Starts bringing an unloaded texture back, or decoding one still
  // deferred (nothing when its pixels or its renderer copy are in).
  static void LoadInBackground(const std::shared_ptr<Texture2D>& texture);
  // For a renderer about to draw a texture of which it holds no copy: one
  // with neither pixels nor a decode pending gets its decode back (not
  // started); nothing otherwise.
  static void Reload(const std::shared_ptr<Texture2D>& texture);
};

}  // namespace Gs
