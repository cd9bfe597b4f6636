// Fonts: a Font is a font file's bytes (TrueType, OpenType or a collection)
// or the built-in bitmap font; a FontFace is one font opened at one pixel
// size, which measures and rasterizes lines of UTF-8 text as coverage.
//
// Rasterizing goes through one process-wide FontProvider. The engine's own
// provider knows only the built-in bitmap font; the SDL backend installs one
// built on SDL_ttf. Whatever is installed, a font that cannot be opened falls
// back to the provider's default font, and that to the built-in one, so text
// always draws. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gs {

class Font {
 public:
  std::string name;

  // A font from a file's bytes, or none (with one log line naming it) when
  // the installed provider cannot open them.
  static std::shared_ptr<Font> LoadFromMemory(const std::string& name, std::vector<uint8_t> bytes);
  static std::shared_ptr<Font> LoadFromFile(const std::string& path);
  // The compiled-in bitmap font (printable ASCII; other characters draw as '?').
  static std::shared_ptr<Font> Builtin();
  // What text uses when it names no font: the provider's default.
  static std::shared_ptr<Font> Default();

  bool isBuiltin() const { return builtin; }
  const std::vector<uint8_t>& data() const { return bytes; }
  // Unique per font object, for caches.
  uint64_t id() const { return serial; }

  Font(std::string n, std::vector<uint8_t> b, bool isBuiltinFont);

 private:
  std::vector<uint8_t> bytes;
  bool builtin;
  uint64_t serial;
};

// Coverage (0..255) of one rasterized line, row 0 at the top.
struct AlphaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // Pixels from one baseline to the next.
  virtual int lineSkip() const = 0;
  // Height of a rasterized line.
  virtual int height() const = 0;
  virtual int ascent() const = 0;
  virtual int MeasureWidth(std::string_view utf8) const = 0;
  // Rasterizes one line (no line breaks) into `out`, `height()` pixels tall.
  virtual void RenderLine(std::string_view utf8, AlphaImage& out) const = 0;
};

class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // Whether `font` can be opened; on failure `error` says why.
  virtual bool CanOpen(const Font& font, std::string& error) = 0;
  // `font` at `pixelSize`, or none when it cannot be opened. A face may keep
  // the font (and so its bytes) alive.
  virtual std::shared_ptr<FontFace> OpenFace(const std::shared_ptr<Font>& font, int pixelSize) = 0;
  virtual std::shared_ptr<Font> DefaultFont() = 0;
};

namespace FontSystem {
// Installs a provider (none restores the built-in one).
void SetProvider(std::shared_ptr<FontProvider> provider);
FontProvider& Provider();
// A face for `font` (none: the default font) at `pixelSize`, falling back to
// the default font and then to the built-in one; never none.
std::shared_ptr<FontFace> FaceFor(const std::shared_ptr<Font>& font, int pixelSize);
// The built-in bitmap face at the closest whole multiple of its 13-pixel cell.
std::shared_ptr<FontFace> BuiltinFace(int pixelSize);
}  // namespace FontSystem

}  // namespace Gs
