/*
 * Turns font bytes into Font objects and fonts into sized faces, leaving both decisions to the one
 * installed provider. Loading goes from file to bytes to the provider's CanOpen, so a loaded font
 * was accepted by whichever provider was installed at that moment. Faces are opened later through
 * FaceFor, which asks the current provider and ends at the bitmap face, the one step that needs no
 * provider.
 */
#include "engine/render/Font.h"


#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace Gs {

namespace {

// The counter has no lock, so ids stay unique only while fonts are created on one thread.
uint64_t NextFontSerial() {
  static uint64_t next = 1;
  return next++;
}

// Knows only the built-in bitmap font: what text uses without a platform.
class BuiltinProvider final : public FontProvider {
 public:
  bool CanOpen(const Font& font, std::string& error) override {
    if (font.isBuiltin()) return true;
    error = "no font rasterizer installed";
    return false;
  }
  std::shared_ptr<FontFace> OpenFace(const std::shared_ptr<Font>& font, int pixelSize) override {
    return font && font->isBuiltin() ? FontSystem::BuiltinFace(pixelSize) : nullptr;
  }
  std::shared_ptr<Font> DefaultFont() override { return Font::Builtin(); }
};

// Built on first use, so a provider exists however early a font is asked for.
std::shared_ptr<FontProvider>& InstalledProvider() {
  static std::shared_ptr<FontProvider> provider = std::make_shared<BuiltinProvider>();
  return provider;
}

}  // namespace

Font::Font(std::string n, std::vector<uint8_t> b, bool isBuiltinFont)
    : name(std::move(n)), bytes(std::move(b)), builtin(isBuiltinFont), serial(NextFontSerial()) {}

std::shared_ptr<Font> Font::LoadFromMemory(const std::string& name, std::vector<uint8_t> bytes) {
  auto font = std::make_shared<Font>(name, std::move(bytes), false);
  std::string error;
  // Empty data is refused before the provider sees it; Builtin() constructs its own empty font
  // directly and does not pass through here.
  if (font->data().empty()) {
    error = "empty file";
  } else if (FontSystem::Provider().CanOpen(*font, error)) {
    return font;
  }
  Debug::LogError("Font '" + name + "' could not be loaded: " + error);
  return nullptr;
}

std::shared_ptr<Font> Font::LoadFromFile(const std::string& path) {
  // The largest font collections with every CJK face are near 100 MiB.
  constexpr size_t kMaxFontFileBytes = size_t{256} << 20;
  std::vector<uint8_t> bytes;
  if (FileReadResult read = ReadRegularFile(path, kMaxFontFileBytes, bytes); !read.ok()) {
    Debug::LogError("Font '" + path + "' could not be loaded: " + read.error);
    return nullptr;
  }
  return LoadFromMemory(path, std::move(bytes));
}

std::shared_ptr<Font> Font::Builtin() {
  static std::shared_ptr<Font> font = std::make_shared<Font>("builtin", std::vector<uint8_t>{}, true);
  return font;
}

std::shared_ptr<Font> Font::Default() { return FontSystem::Provider().DefaultFont(); }

void FontSystem::SetProvider(std::shared_ptr<FontProvider> provider) {
  // A null argument is replaced here, so the stored pointer is never null and Provider() can
  // dereference it unchecked.
  InstalledProvider() = provider ? std::move(provider) : std::make_shared<BuiltinProvider>();
}

FontProvider& FontSystem::Provider() { return *InstalledProvider(); }

std::shared_ptr<FontFace> FontSystem::FaceFor(const std::shared_ptr<Font>& font, int pixelSize) {
  FontProvider& provider = Provider();
  if (font) {
    if (auto face = provider.OpenFace(font, pixelSize)) return face;
  }
  // Reached both for a null font and for one the provider could not open.
  if (auto fallback = provider.DefaultFont()) {
    if (auto face = provider.OpenFace(fallback, pixelSize)) return face;
  }
  return BuiltinFace(pixelSize);
}

}  // namespace Gs
