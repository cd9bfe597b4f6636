/*
 * Supplies the engine with image decoding, PNG writing and text rendering on top of libpng,
 * SDL_image and SDL_ttf. InstallCodecs hooks the decoder into the texture loader and a font
 * provider into the font system, and does its work once. Images try libpng first and fall back to
 * SDL_image for other formats. Fonts are opened from bytes held in memory, and a face reads those
 * bytes for as long as it lives, so each face shares ownership of its font.
 */
#include "engine/sdl/SdlCodecs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Utf8.h"

namespace Gs::Sdl {

// ---- images ----

namespace {

// PNG, the content's image format, decodes straight into the caller's RGBA
// buffer with libpng: one full-size allocation instead of a decoded surface,
// a converted copy and the buffer, which matters when several atlas pages
// decode at once. False leaves `error` set; other formats return false with
// `error` empty so the caller tries SDL_image.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
  // Compares the 8-byte PNG signature; shorter data cannot hold one. Error stays untouched here,
  // which sends the caller on to SDL_image.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = image.message;
    return false;
  }
  // Setting the format between the two read calls makes libpng convert whatever the file stores,
  // such as palette or grey, to 4 bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  const size_t bytes = PNG_IMAGE_SIZE(image);
  // Checked before anything is allocated. The largest image let through, 16384 x 16384 x 4, takes
  // 1,073,741,824 bytes.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    error = "image size out of range";
    return false;
  }
  std::vector<uint8_t> pixels;
  pixels.resize(bytes);  // written in full by the decoder
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  // The output is written only after a full decode, so a failed one leaves it as it was.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace

// Sizes above INT32_MAX are refused because SDL's memory reader takes an int. A PNG that libpng
// rejects with a message is not tried again with SDL_image.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    error = "no data";
    return false;
  }
  if (DecodePng(data, size, out, error)) return true;
  if (!error.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 hands the reader to SDL_image, which closes it on failure too.
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  // A PNG with alpha usually decodes straight to RGBA32: then the pixels are
  // copied out as they are, without a second full-size conversion.
  SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded
                                                                      : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // When no conversion was needed both names point at one surface, which must be freed once, at
  // the end.
  if (rgba != loaded) SDL_FreeSurface(loaded);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  out.rgba.clear();
  out.rgba.reserve(rowBytes * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, since a surface may pad them, but only width * 4 bytes are
    // copied, so the result is tightly packed.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    out.rgba.insert(out.rgba.end(), row, row + rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

// Expects tightly packed RGBA rows, width * 4 bytes each. The surface borrows the caller's pixels
// instead of copying them, and freeing it leaves them alone.
bool SavePNG(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
  if (width <= 0 || height <= 0 || !rgba) {
    error = "empty image";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

// ---- fonts ----

namespace {

// The most pixels one rendered line may have (a full-width line of large
// text is well under a million).
constexpr int64_t kMaxLinePixels = int64_t{16} << 20;

// One font opened at one pixel size. It owns the SDL_ttf handle and shares the font whose bytes
// that handle reads.
class TtfFace final : public FontFace {
 public:
  TtfFace(std::shared_ptr<Font> f, TTF_Font* t) : font(std::move(f)), ttf(t) {}
  ~TtfFace() override {
    // Runs before the font member is released, so the bytes outlive the handle. After SDL_ttf has
    // shut down the handle must not be closed, hence the check.
    if (ttf && TTF_WasInit()) TTF_CloseFont(ttf);
  }
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  int lineSkip() const override { return TTF_FontLineSkip(ttf); }
  int height() const override { return TTF_FontHeight(ttf); }
  int ascent() const override { return TTF_FontAscent(ttf); }
  int MeasureWidth(std::string_view utf8) const override {
    if (utf8.empty()) return 0;
    // SDL_ttf wants a terminated string, which a string_view does not promise.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(ttf, s.c_str(), &w, &h) != 0) return 0;
    return w;
  }
  // Keeps only coverage, one byte a pixel. Empty text, an oversized line or a failed render yields
  // the face's height, width 0 and no pixels.
  void RenderLine(std::string_view utf8, AlphaImage& out) const override {
    out.height = height();
    out.width = 0;
    out.alpha.clear();
    if (utf8.empty()) return;
    std::string s(utf8);
    // A damaged font can give a glyph of absurd size, whose rendering takes
    // gigabytes and minutes: such a line is measured first and left blank.
    int w = 0, h = 0;
    if (TTF_SizeUTF8(ttf, s.c_str(), &w, &h) != 0 || w <= 0 || h <= 0) return;
    // The area is computed in 64 bits so it cannot overflow. The height limit follows the face: at
    // height 20 a line may reach 16 * 20 + 64 = 384 pixels.
    if (static_cast<int64_t>(w) * h > kMaxLinePixels || h > 16 * std::max(1, height()) + 64) return;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(ttf, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return;
    // ARGB8888 puts alpha in the top 8 bits of each 32-bit pixel, so the shift by 24 below
    // extracts it: 0x80FFFFFF gives 128.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (!argb) return;
    out.width = argb->w;
    out.height = argb->h;
    out.alpha.assign(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h), 0);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                              static_cast<ptrdiff_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        out.alpha[static_cast<size_t>(y) * static_cast<size_t>(argb->w) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }

 private:
  std::shared_ptr<Font> font;  // keeps the bytes the face reads alive
  TTF_Font* ttf;
};

// Does not copy the bytes: the font must outlive the returned handle. SDL_ttf takes over the
// reader and closes it, even when opening fails.
TTF_Font* OpenTtf(const Font& font, int pixelSize) {
  const auto& bytes = font.data();
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  return TTF_OpenFontRW(rw, 1, pixelSize);
}

// Opens faces on demand and shares them by font id and pixel size, so repeated requests for one
// size reuse a single handle.
class TtfProvider final : public FontProvider {
 public:
  bool CanOpen(const Font& font, std::string& error) override {
    if (font.isBuiltin()) return true;
    // A trial open, closed again at once; the size matters only for this test.
    TTF_Font* t = OpenTtf(font, 16);
    if (!t) {
      error = TTF_GetError();
      return false;
    }
    TTF_CloseFont(t);
    return true;
  }

  std::shared_ptr<FontFace> OpenFace(const std::shared_ptr<Font>& font, int pixelSize) override {
    if (!font) return nullptr;
    if (font->isBuiltin()) return FontSystem::BuiltinFace(pixelSize);
    auto key = std::make_pair(font->id(), pixelSize);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    TTF_Font* t = OpenTtf(*font, pixelSize);
    // A failure is not cached, so the next request tries to open the font again.
    if (!t) return nullptr;
    // Text at many sizes (a window being resized) must not keep every size open.
    if (faces.size() >= 64) faces.clear();
    auto face = std::make_shared<TtfFace>(font, t);
    faces[key] = face;
    return face;
  }

  // Searches once and remembers the outcome, the built-in fallback included, so a font file added
  // later is not noticed.
  std::shared_ptr<Font> DefaultFont() override {
    if (searched) return defaultFont;
    searched = true;
    for (const char* const* p = DefaultFontCandidates(); *p; ++p) {
      // Skips paths that cannot be opened, so LoadFromFile is tried only on files that are there.
      std::ifstream probe(*p, std::ios::binary);
      if (!probe) continue;
      probe.close();
      if (auto f = Font::LoadFromFile(*p)) {
        defaultFont = f;
        return defaultFont;
      }
    }
    Debug::LogWarning("No font file found; text uses the built-in bitmap font");
    defaultFont = Font::Builtin();
    return defaultFont;
  }

 private:
  std::map<std::pair<uint64_t, int>, std::shared_ptr<FontFace>> faces;
  std::shared_ptr<Font> defaultFont;
  bool searched = false;
};

}  // namespace

// A null-terminated list in order of preference. The environment is read on the first call only;
// when the variable is unset or empty, the first path simply appears twice.
const char* const* DefaultFontCandidates() {
  static const char* env = std::getenv("GAPSTRIDE_FONT");
  static const char* list[] = {
      env && *env ? env : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      nullptr,
  };
  return list;
}

void InstallCodecs() {
  static bool installed = false;
  if (installed) return;
  // Set before the work, so a failed SDL_ttf start is not retried. Images still decode then, since
  // their decoder is installed first, but no font provider is set.
  installed = true;
  TextureLoader::SetDecoder(DecodeImage);
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Debug::LogError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return;
  }
  FontSystem::SetProvider(std::make_shared<TtfProvider>());
}

}  // namespace Gs::Sdl
