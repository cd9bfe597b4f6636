// Opening arbitrary bytes as a font (SDL_ttf and FreeType through our font
// provider) and setting text with what opens: a line is measured and
// rasterized at a few sizes, Latin, CJK and a broken UTF-8 sequence alike.
// A rasterized line must be as tall as the face says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/sdl/SdlCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Gs::Debug::SetConsoleEcho(false);
    Gs::Sdl::InstallCodecs();
    return true;
  }();
  (void)once;
  auto font = Gs::Font::LoadFromMemory("fuzz", std::vector<uint8_t>(data, data + size));
  if (!font) return 0;
  for (int pixels : {9, 40}) {
    auto face = Gs::FontSystem::FaceFor(font, pixels);
    if (!face) std::abort();
    for (std::string_view line : {std::string_view("Gap 48"), std::string_view("\xe8\xb7\xa8\xe6\xa1\xa5"),
                                  std::string_view("\xff\xc3(")}) {
      (void)face->MeasureWidth(line);
      Gs::AlphaImage image;
      face->RenderLine(line, image);
      if (image.width < 0 || image.alpha.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        std::abort();
      }
    }
  }
  return 0;
}
