/*
 * Keeps the table of themes, renders it into the background and foreground sprites, and supplies
 * the scenery helpers that theme painters build on. Both atlas functions walk the table in
 * parallel and name a sprite after its theme's index, not its position. Background painters work
 * in reference units under a scale, while foreground painters draw straight in strip pixels.
 * Helpers that scatter shapes take a seed, so a painter chooses its layout by number.
 */
#include "content/tools/art/Themes.h"

#include <cmath>
#include <string>

#include "content/tools/core/Parallel.h"

namespace ContentTool {

const std::vector<ThemeDef>& AllThemes() {
  // The order is the background index; the music of each index is chosen by the game
  // (bamboo 1, 2, 7, 8; night 3; sea 4; city 5; country 6; snow 9), so the four
  // bamboo-music themes are all East-Asian landscapes.
  static const std::vector<ThemeDef> themes = {
      {1, "bamboo", DrawBgBamboo, DrawFgBamboo},   {2, "dawn", DrawBgDawn, DrawFgDawn},
      {3, "night", DrawBgNight, DrawFgNight},      {4, "sea", DrawBgSea, DrawFgSea},
      {5, "city", DrawBgCity, DrawFgCity},         {6, "country", DrawBgCountry, DrawFgCountry},
      {7, "maple", DrawBgMaple, DrawFgMaple},      {8, "sakura", DrawBgSakura, DrawFgSakura},
      {9, "snow", DrawBgSnow, DrawFgSnow},
  };
  return themes;
}

std::vector<SpriteImage> DrawBgAtlasSprites() {
  const auto& themes = AllThemes();
  std::vector<SpriteImage> out(themes.size());
  const int w = static_cast<int>(std::lround(kRefW * kBgScale));
  const int h = static_cast<int>(std::lround(kRefH * kBgScale));
  ParallelFor(themes.size(), [&](size_t i) {
    out[i] = MakeSprite("Bg_" + std::to_string(themes[i].index), w, h, [&](cairo_t* cr) {
      // Uses the rounded size instead of kBgScale so the art ends exactly at the canvas edge: 2436
      // * 0.7 = 1705.2 becomes 1705 pixels, and the vertical scale is 1705 / 2436.
      cairo_scale(cr, w / kRefW, h / kRefH);
      themes[i].drawBg(cr);
    });
  });
  // The decorations follow the backgrounds in the list; they are moved out of the temporary vector
  // to avoid copying their pixels.
  for (auto& d : DrawBgDecorations()) out.push_back(std::move(d));
  return out;
}

std::vector<SpriteImage> DrawFgAtlasSprites() {
  const auto& themes = AllThemes();
  std::vector<SpriteImage> out(themes.size());
  ParallelFor(themes.size(), [&](size_t i) {
    out[i] = MakeSprite("Fg_" + std::to_string(themes[i].index), kFgW, kFgH, [&](cairo_t* cr) { themes[i].drawFg(cr); });
    out[i].tileX = true;
    // The strip's pivot sits at its bottom centre, where it meets the screen's bottom.
    out[i].pivotY = 0;
  });
  return out;
}

std::vector<SpriteImage> DrawBgDecorations() {
  // The size and the switch below belong together: a further decoration needs a larger count and
  // its own case, or it falls into the default and repeats the blossom.
  std::vector<SpriteImage> out(4);
  ParallelFor(out.size(), [&](size_t i) {
    switch (i) {
      case 0: out[i] = DrawDecorationBambooLeft(); break;
      case 1: out[i] = DrawDecorationBambooRight(); break;
      case 2: out[i] = DrawDecorationMoon(); break;
      default: out[i] = DrawDecorationBlossom(); break;
    }
  });
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] Shared scenery helpers
// ---------------------------------------------------------------------------
void Sky(cairo_t* cr, const std::vector<ColorStop>& stops) { FillVerticalGradient(cr, 0, 0, kRefW, kRefH, stops); }

void SunDisc(cairo_t* cr, double cx, double cy, double r, Color disc, Color glow, double glowR) {
  // The glow goes under the disc and fades to its own colour at zero alpha, which keeps its hue
  // out to the rim.
  FillRadialGlow(cr, cx, cy, glowR, glow, WithAlpha(glow, 0));
  FillCircle(cr, cx, cy, r, disc);
}

void Stars(cairo_t* cr, uint64_t seed, int count, double yMax, Color c) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(0, kRefW), y = rng.Range(0, yMax);
    // Fewer stars near the horizon glow; a few bright ones get a sparkle.
    double fade = 1.0 - y / yMax;
    double r = rng.Range(1.2, 3.2);
    // `fade` is 1 at the top and 0 at yMax, so the last factor falls from 1 to 0.3, with 0.65
    // halfway. yMax must not be zero, since it divides.
    FillCircle(cr, x, y, r, WithAlpha(c, c.a * rng.Range(0.35, 1.0) * (0.3 + 0.7 * fade)));
    if (rng.Next() < 0.06) {
      cairo_save(cr);
      // Ignores the alpha of `c` and fades out fully towards yMax, unlike the star itself.
      SetColor(cr, WithAlpha(c, 0.8 * fade));
      StarPath(cr, x, y, r * 4.5, r * 0.8, 4, 0);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
}

void Clouds(cairo_t* cr, uint64_t seed, int count, double yMin, double yMax, double minW, double maxW, Color c) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Cloud i stays in column i: with count 4 a column is 281.25 wide, so cloud 1 gets an x
    // between about 323 and 520.
    double w = rng.Range(minW, maxW);
    // Spread the clouds across the width in loose columns so they never clump.
    double x = (i + rng.Range(0.15, 0.85)) * kRefW / count;
    double y = rng.Range(yMin, yMax);
    // A seed per cloud, so clouds of one call need not share a shape.
    FillCloud(cr, x, y, w, w * rng.Range(0.32, 0.42), WithAlpha(c, c.a * rng.Range(0.75, 1.0)), seed * 31 + i);
  }
}

void Birds(cairo_t* cr, uint64_t seed, int count, double x0, double y0, double x1, double y1, Color c) {
  Rng rng(seed);
  cairo_save(cr);
  SetColor(cr, c);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(x0, x1), y = rng.Range(y0, y1), s = rng.Range(10, 20);
    // The line width follows the bird's size, from 2.8 to 5.6, so small birds look farther away
    // instead of heavier.
    cairo_set_line_width(cr, s * 0.28);
    cairo_move_to(cr, x - s, y - s * 0.35);
    // Two mirrored curves meet at (x, y), the low point between the wings.
    cairo_curve_to(cr, x - s * 0.6, y - s * 0.7, x - s * 0.2, y - s * 0.5, x, y);
    cairo_curve_to(cr, x + s * 0.2, y - s * 0.5, x + s * 0.6, y - s * 0.7, x + s, y - s * 0.35);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void HazeBand(cairo_t* cr, double y0, double y1, double width, Color c) {
  // ATOP: the haze tints what is already drawn and never fills the gaps of a strip.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  // The tint is strongest at y1 and stops there.
  FillVerticalGradient(cr, 0, y0, width, y1 - y0, {{0, WithAlpha(c, 0)}, {1, c}});
  cairo_restore(cr);
}

void Ridge(cairo_t* cr, double width, double baseY, double bottomY, const RidgeSpec& ridge, Color c) {
  auto prof = RidgeProfile(static_cast<int>(std::lround(width)), ridge);
  RidgePath(cr, prof, 0, baseY, bottomY);
  SetColor(cr, c);
  cairo_fill(cr);
}

void Tiled(double x, const std::function<void(double)>& draw) {
  // `draw` runs three times and must paint the same shape each time, so take random values before
  // calling. A shape at x 1890 is repeated at -10, which fills in the part cut off at the right
  // edge.
  draw(x);
  draw(x - kFgW);
  draw(x + kFgW);
}

}  // namespace ContentTool
