// Decoding arbitrary bytes as an atlas page image: the PNG signature and
// then the input, so that every input goes through libpng by our decoder
// (atlas pages are PNG) and as a texture. A refusal says why; an accepted
// image has exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> bytes(kSignature, kSignature + sizeof kSignature);
  bytes.insert(bytes.end(), data, data + size);
  Gs::DecodedImage image;
  std::string error;
  if (Gs::Sdl::DecodeImage(bytes.data(), bytes.size(), image, error)) {
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal must say why
  }
  if (auto texture = Gs::TextureLoader::LoadFromMemory("fuzz", bytes)) {
    if (texture->width <= 0 || texture->height <= 0) std::abort();
  }
  return 0;
}
