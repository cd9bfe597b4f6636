// SDL codecs: image decoding and PNG writing through SDL_image, and the
// SDL_ttf font provider. They need no window: InstallCodecs makes them the
// engine's image decoder and font provider for the whole process (SdlApp
// does it on creation; tools and tests may call it directly).
//
// The default font is the first of these found at run time: the CJK fonts
// of fonts-wqy-microhei or fonts-noto-cjk, then DejaVu Sans from
// fonts-dejavu-core; without any of them text falls back to the built-in
// bitmap font. GAPSTRIDE_FONT names a font file to try first.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/TextureLoader.h"

namespace Gs::Sdl {

void InstallCodecs();

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
// Writes RGBA8 pixels (row 0 at the top) as a PNG file.
bool SavePNG(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);

// The font files tried for the default font, in order.
const char* const* DefaultFontCandidates();

}  // namespace Gs::Sdl
