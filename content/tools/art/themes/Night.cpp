// Theme 3, night: deep blue sky full of stars, a big moon, a sleepy village.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// Paints the night scene in two layers and, separately, the moon as a sprite of its own. Both
// layers go from far to near, with hills first, then cottages and trees, and fireflies last so
// their glow lies on top. Cottages share the colour of a nearby hill or of the pines, so mainly
// their lit windows stand out. Fireflies serves both layers, and its tiled flag decides whether a
// position goes through Tiled or is drawn once.
constexpr double kPi = 3.14159265358979323846;

// A cottage with a lit window; (x, groundY) is its bottom centre.
void Cottage(cairo_t* cr, double x, double groundY, double w, Color body, Color light) {
  double h = w * 0.62;
  // Walls, roof and chimney gather in one path and fill as a single silhouette. The chimney's foot
  // is sunk below the roof slope so that no gap shows.
  cairo_rectangle(cr, x - w / 2, groundY - h, w, h);
  PolygonPath(cr, {{x - w * 0.62, groundY - h}, {x, groundY - h - w * 0.5}, {x + w * 0.62, groundY - h}});
  cairo_rectangle(cr, x + w * 0.18, groundY - h - w * 0.42, w * 0.14, w * 0.3);
  SetColor(cr, body);
  cairo_fill(cr);
  // The glow comes before the pane, so the window keeps a crisp edge. It fades to the same colour
  // at zero alpha, which avoids a dark rim.
  FillRadialGlow(cr, x - w * 0.18, groundY - h * 0.55, w * 0.5, WithAlpha(light, 0.35), WithAlpha(light, 0));
  FillRoundedRect(cr, x - w * 0.3, groundY - h * 0.72, w * 0.24, w * 0.22, 2, light);
}

void Fireflies(cairo_t* cr, uint64_t seed, int count, double width, double y0, double y1, bool tiled) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Position and radius are drawn once per firefly, and the lambda reuses them for whichever x
    // it is given.
    double x = rng.Range(0, width), y = rng.Range(y0, y1), r = rng.Range(3, 5);
    auto draw = [&](double tx) {
      FillRadialGlow(cr, tx, y, r * 5, Hex(0xfff3a0, 0.45), Hex(0xfff3a0, 0));
      FillCircle(cr, tx, y, r, Hex(0xfffbd0));
    };
    if (tiled) {
      Tiled(x, draw);
    } else {
      draw(x);
    }
  }
}
}  // namespace

void DrawBgNight(cairo_t* cr) {
  Sky(cr, {{0, Hex(0x0b1231)}, {0.4, Hex(0x17285a)}, {0.68, Hex(0x31508f)}, {1, Hex(0x5b78b6)}});
  Stars(cr, 3, 190, 1450, Hex(0xffffff));
  // The glow of the horizon behind the hills keeps the hero's height light enough to read.
  FillRadialGlow(cr, kRefW / 2, 1720, 1100, Hex(0xb4c6f2, 0.6), Hex(0xb4c6f2, 0));
  Clouds(cr, 13, 3, 900, 1250, 300, 460, Hex(0x8ea3d6, 0.25));
  RidgeSpec far{230, 90, 2, 4, 0.5, 0.2, 301};
  Ridge(cr, kRefW, 1640, kRefH, far, Hex(0x5a75b6));
  HazeBand(cr, 1380, 1660, kRefW, Hex(0x9db2e6, 0.45));
  RidgeSpec mid{120, 40, 3, 3, 0.5, 0, 303};
  Ridge(cr, kRefW, 1760, kRefH, mid, Hex(0x4a64a3));
  Cottage(cr, 250, 1660, 70, Hex(0x4a64a3), Hex(0xffd27a));
  Cottage(cr, 820, 1670, 60, Hex(0x4a64a3), Hex(0xffd27a));
  Fireflies(cr, 17, 8, kRefW, 1450, 1700, false);
}

void DrawFgNight(cairo_t* cr) {
  RidgeSpec hill{320, 70, 3, 4, 0.5, 0, 311};
  Ridge(cr, kFgW, kFgH, kFgH, hill, Hex(0x5069aa));
  Rng rng(313);
  for (int i = 0; i < 18; ++i) {
    double x = (i + rng.Range(0.1, 0.9)) * kFgW / 18, h = rng.Range(220, 420);
    // A second jitter, of the ground line, lets the pines stand at uneven heights: their feet are
    // 260 to 320 above the bottom edge.
    double gy = kFgH - 300 + rng.Range(-20, 40);
    Tiled(x, [&](double tx) { PineTreePath(cr, tx, gy, h * 0.52, h, 4); });
  }
  // All the pines are in one path by now, so overlapping trees merge into a flat mass.
  SetColor(cr, Hex(0x41599a));
  cairo_fill(cr);
  for (double x : {420.0, 1230.0}) {
    Tiled(x, [&](double tx) { Cottage(cr, tx, kFgH - 270, 110, Hex(0x41599a), Hex(0xffd27a)); });
  }
  RidgeSpec front{190, 40, 4, 3, 0.5, 0, 317};
  Ridge(cr, kFgW, kFgH, kFgH, front, Hex(0x384f8d));
  Fireflies(cr, 19, 12, kFgW, 380, 760, true);
}

SpriteImage DrawDecorationMoon() {
  return MakeSprite("Bg_3_1", 440, 440, [](cairo_t* cr) {
    // The glow's radius is half the sprite's side, so it has faded out by the time it meets the
    // edges.
    FillRadialGlow(cr, 220, 220, 220, Hex(0xfff4c8, 0.55), Hex(0xfff4c8, 0));
    FillCircle(cr, 220, 220, 120, Hex(0xfff3d2));
    // Soft craters and a shaded limb.
    cairo_save(cr);
    // Clips to the moon's disc. The shading circle is off centre by about 46 and would otherwise
    // spill past the rim; the crescent it leaves uncovered at the upper left stays brighter.
    cairo_arc(cr, 220, 220, 120, 0, 2 * kPi);
    cairo_clip(cr);
    FillCircle(cr, 262, 238, 118, Hex(0xf1e2b3, 0.55));
    FillCircle(cr, 180, 190, 24, Hex(0xeedca8, 0.8));
    FillCircle(cr, 248, 270, 16, Hex(0xeedca8, 0.8));
    FillCircle(cr, 200, 268, 10, Hex(0xeedca8, 0.8));
    FillCircle(cr, 258, 176, 12, Hex(0xeedca8, 0.8));
    cairo_restore(cr);
  });
}

}  // namespace ContentTool
