// Decoding arbitrary bytes as an atlas page image (libpng and the other
// SDL_image decoders through our decoder) and as a texture: a refusal says
// why; an accepted image has exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoader.h"
#include "engine/sdl/SdlCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Gs::Debug::SetConsoleEcho(false);
    Gs::Sdl::InstallCodecs();
    return true;
  }();
  (void)once;
  Gs::DecodedImage image;
  std::string error;
  if (Gs::Sdl::DecodeImage(data, size, image, error)) {
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal must say why
  }
  if (auto texture = Gs::TextureLoader::LoadFromMemory("fuzz", data, size)) {
    if (texture->width <= 0 || texture->height <= 0) std::abort();
  }
  return 0;
}
