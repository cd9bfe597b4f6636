// TextureDecodeQueue: textures made before their pixels. An atlas page is
// known, at its size, as soon as its bundle is open (the image's header says
// the size), but decoding it, the slow part of loading content, waits until
// the page is about to be drawn or until the first frame is out. So the
// first screen's pages decode first, side by side, and start-up waits for
// none of the others; those decode one at a time once StartTheRest is
// called (the renderer calls it after its first whole frame).
//
// A deferred texture carries its pending decode (Texture2D::pending) and no
// pixels. Whoever needs the pixels first takes the decode (or waits for the
// thread that took it): no image is decoded twice. A finished texture goes
// on TextureUploadQueue, so that the renderer can upload it ahead of its
// first draw. An image whose bytes turn out not to decode logs the same line
// an eager load would, when its pixels are taken, and stays without pixels
// (it draws as nothing).
//
// Threading: Defer, StartTheRest and HoldTheRest may run on any thread;
// Start and Finish take the texture's pending decode (Finish moves the
// pixels in) and run on the main thread, the only one that reads a
// texture's pixels. Decodes run on their own threads and
// touch only their own bytes; they hold no texture alive.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextureLoader.h"

namespace Gs {

class TextureDecodeQueue {
 public:
  // A texture of the size in the PNG header of `encoded`, to be decoded later
  // with `decoder`; none when the bytes do not start with a readable PNG
  // header (then decode them at once and let the decoder say why).
  static std::shared_ptr<Texture2D> Defer(const std::string& name, std::vector<uint8_t> encoded,
                                          ImageDecoder decoder);
  // Starts the texture's decode on a thread of its own unless someone has
  // taken it already (nothing when its pixels are in).
  static void Start(const Texture2D& texture);
  // Moves decoded pixels into the texture: true once `texture.pixels` is
  // all there will be (the image, or nothing when it did not decode). With
  // `wait`, decodes here what nobody has taken and waits for what is under
  // way; without, only looks. Main thread only.
  static bool Finish(Texture2D& texture, bool wait);
  // From now on, deferred textures that nobody asked for decode in the
  // background, one at a time, oldest first; later ones too. Idempotent.
  static void StartTheRest();
  static bool TheRestStarted();
  // Back to waiting for StartTheRest (a fresh start, say, in tests); a
  // background decode under way finishes its image first.
  static void HoldTheRest();

  // The width and height in a PNG header; false when `data` has none.
  static bool PngSize(const uint8_t* data, size_t size, int& width, int& height);
};

}  // namespace Gs
