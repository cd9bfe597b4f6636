/*
 * Rasterizes a string into one white texture with the glyphs in its alpha, and draws it as a
 * single tinted quad. PopulateMesh gathers everything that affects the pixels into a Key and calls
 * Rebuild only when that key or the scale differs from the last build. Layout and rasterizing work
 * in screen pixels, and dividing by the scale brings results back to canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace Gs {

float Text::PixelScale() const {
  Canvas* rootCanvas = nullptr;
  for (Transform* t = transform(); t; t = t->parent()) {
    // Each canvas found further up replaces the one before, so the topmost wins.
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) rootCanvas = c;
  }
  float s = rootCanvas ? rootCanvas->scaleFactor() : 1.0f;
  // Callers divide by this, so zero and negative scales become 1.
  return s > 0 ? s : 1.0f;
}

int Text::PixelSize(float scale) const {
  // Past this a single glyph would be a texture of many megabytes.
  constexpr float kMaxPixels = 1024;
  float px = std::clamp(static_cast<float>(fontSize) * scale, 1.0f, kMaxPixels);
  return static_cast<int>(std::lround(px));
}

const std::vector<TextLine>& Text::lines() {
  UIMesh scratch;
  // Brings the cached layout up to date; the mesh itself is thrown away. The returned reference
  // shows new contents after a later rebuild.
  PopulateMesh(scratch);
  return laidOut;
}

float Text::preferredWidth() {
  float scale = PixelScale();
  auto face = FontSystem::FaceFor(font, PixelSize(scale));
  int widest = 0;
  for (const TextLine& line : BreakTextLines(text, *face, 0)) widest = std::max(widest, line.width);
  return static_cast<float>(widest) / scale;
}

float Text::preferredHeight() {
  float scale = PixelScale();
  auto face = FontSystem::FaceFor(font, PixelSize(scale));
  size_t n = BreakTextLines(text, *face, 0).size();
  float step = static_cast<float>(face->lineSkip()) * lineSpacing;
  // BreakTextLines yields a line even for empty text, so n - 1 can't wrap around. Three lines with
  // step 20 and face height 18 at scale 2 give (40 + 18) / 2 = 29.
  return (static_cast<float>(n - 1) * step + static_cast<float>(face->height())) / scale;
}

void Text::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Rect r = transform()->rect();
  float scale = PixelScale();
  Key key;
  key.text = text;
  key.font = font ? font->id() : 0;
  key.pixelSize = PixelSize(scale);
  key.wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap
                      ? std::max(1, static_cast<int>(std::floor(r.width * scale + 0.5f)))
                      : 0;
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    key.heightLimit = std::max(0, static_cast<int>(std::floor(r.height * scale + 0.5f)));
  }
  // Only the column shapes the texture; the row and the colour affect just the quad, so changing
  // them needs no rebuild. LowerCenter is 7, which gives column 1 and row 2.
  key.align = static_cast<int>(alignment) % 3;
  key.spacing = lineSpacing;
  if (!hasBuilt || !(key == built) || pixelScale != scale) {
    pixelScale = scale;
    Rebuild(key);
  }
  if (!texture) return;

  float w = static_cast<float>(texture->width) / scale;
  float h = static_cast<float>(texture->height) / scale;
  int col = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + h / 2 : r.yMin() + h;
  // Whole pixels on screen keep the glyphs sharp.
  x = std::round(x * scale) / scale;
  top = std::round(top * scale) / scale;
  Vector2 bl{x, top - h}, tr{x + w, top};
  // Texture row 0 holds the top of the text, so v is 0 at the top corners.
  mesh.AddQuad({bl, color, {0, 1}}, {{bl.x, tr.y}, color, {0, 0}}, {tr, color, {1, 0}}, {{tr.x, bl.y}, color, {1, 1}});
}

void Text::Rebuild(const Key& key) {
  built = key;
  // Set before the early returns, so text that yields no texture isn't laid out again on every
  // call.
  hasBuilt = true;
  texture.reset();
  laidOut.clear();
  if (text.empty()) return;
  auto face = FontSystem::FaceFor(font, key.pixelSize);
  laidOut = BreakTextLines(text, *face, key.wrapWidth);
  float step = static_cast<float>(face->lineSkip()) * lineSpacing;
  if (key.heightLimit >= 0) {
    // Truncate: only the lines whose glyphs fit inside the rect's height.
    int heightPx = key.heightLimit;
    size_t fit = 0;
    // With step 24, pixel size 20 and a limit of 50, the lines end at 20, 44 and 68, so two stay.
    while (fit < laidOut.size() &&
           static_cast<float>(fit) * step + static_cast<float>(key.pixelSize) <= static_cast<float>(heightPx) + 0.5f) {
      ++fit;
    }
    laidOut.resize(fit);
  }
  if (laidOut.empty()) return;

  int width = 1;
  for (const TextLine& line : laidOut) width = std::max(width, line.width);
  int lastTop = static_cast<int>(std::lround(static_cast<float>(laidOut.size() - 1) * step));
  int height = std::max(1, lastTop + face->height());
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
  AlphaImage img;
  for (size_t i = 0; i < laidOut.size(); ++i) {
    face->RenderLine(laidOut[i].text, img);
    // Rounding i * step, rather than adding a rounded step, keeps errors from building up: a step
    // of 18.4 gives 0, 18, 37, 55.
    int y0 = static_cast<int>(std::lround(static_cast<float>(i) * step));
    int x0 = key.align == 0 ? 0 : key.align == 1 ? (width - img.width) / 2 : width - img.width;
    for (int y = 0; y < img.height; ++y) {
      int dy = y0 + y;
      if (dy < 0 || dy >= height) continue;
      for (int x = 0; x < img.width; ++x) {
        int dx = x0 + x;
        if (dx < 0 || dx >= width) continue;
        uint8_t a = img.alpha[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)];
        uint8_t& d = rgba[(static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(dx)) * 4 + 3];
        // Taking the larger alpha keeps a line from erasing its neighbour where tight spacing
        // makes them overlap.
        d = std::max(d, a);
      }
    }
  }
  texture = std::make_shared<Texture2D>(width, height, std::move(rgba));
  texture->name = "Text";
}

}  // namespace Gs
