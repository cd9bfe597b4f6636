// Opening arbitrary bytes as a font (SDL_ttf and FreeType through our font
// provider) and setting text with what opens: a line is measured and
// rasterized at a few sizes, Latin, CJK and a broken UTF-8 sequence alike.
// A rasterized line must be as tall as the face says.
//
// A damaged font often gives glyphs hundreds of times their size; drawing such
// a line still works (the face leaves only absurd ones blank) but costs tens of
// milliseconds, and the fuzzer keeps finding more of them, which slowed it to a
// few inputs a second. A line is measured first and drawn only when it is of a
// size text can have (kMaxDrawnPixels, far above these few characters at
// these sizes). Opening and measuring still see every input, and the face's
// check of a line's height every line drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/sdl/SdlCodecs.h"

namespace {
constexpr int64_t kMaxDrawnPixels = int64_t{1} << 18;
}  // namespace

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
      const int width = face->MeasureWidth(line);
      if (static_cast<int64_t>(width) * face->height() > kMaxDrawnPixels) continue;
      Gs::AlphaImage image;
      face->RenderLine(line, image);
      if (image.width < 0 || image.alpha.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        std::abort();
      }
    }
  }
  return 0;
}
