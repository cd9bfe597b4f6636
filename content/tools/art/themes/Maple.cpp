// Theme 7, autumn maples: a low orange sun, warm mountains, a torii gate, falling leaves.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// Paints the autumn scene in two layers, from sky or hill to the leaves that fall in front of
// everything else. Helpers draw a leaf, a gate and a tree, and they fill their own shapes, so a
// caller only passes position, size and colour. Foreground items are passed through Tiled with
// their random values already fixed. A tree takes a seed of its own and builds a private Rng from
// it, which keeps its crown independent of the scene's random sequence.
constexpr double kPi = 3.14159265358979323846;

// A five-pointed star with a stem, turned about its centre. The save and restore pair keeps the
// shift, rotation and stem width from reaching the caller.
void MapleLeaf(cairo_t* cr, double x, double y, double r, double angle, Color c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  StarPath(cr, 0, 0, r, r * 0.45, 5, 0);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_set_line_width(cr, r * 0.12);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0, r * 1.3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Torii(cairo_t* cr, double x, double groundY, double h, Color c) {
  double w = h * 1.15;
  FillRoundedRect(cr, x - w * 0.36, groundY - h, h * 0.09, h, 3, c);
  FillRoundedRect(cr, x + w * 0.36 - h * 0.09, groundY - h, h * 0.09, h, 3, c);
  FillRoundedRect(cr, x - w * 0.46, groundY - h * 0.78, w * 0.92, h * 0.07, 2, c);
  cairo_new_path(cr);
  cairo_move_to(cr, x - w * 0.6, groundY - h * 1.02);
  // The control points sit lower than the ends, so the beam sags in the middle and its tips appear
  // to lift.
  cairo_curve_to(cr, x - w * 0.3, groundY - h * 0.95, x + w * 0.3, groundY - h * 0.95, x + w * 0.6, groundY - h * 1.02);
  cairo_line_to(cr, x + w * 0.55, groundY - h * 0.9);
  cairo_curve_to(cr, x + w * 0.3, groundY - h * 0.86, x - w * 0.3, groundY - h * 0.86, x - w * 0.55, groundY - h * 0.9);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
}

// A maple: a trunk and a crown of overlapping round clumps.
void MapleTree(cairo_t* cr, double x, double groundY, double h, Color crown, Color trunk, uint64_t seed) {
  // Restarting from the seed on every call means that repeated calls with the same seed and size
  // give the same crown.
  Rng rng(seed);
  FillRoundedRect(cr, x - h * 0.04, groundY - h * 0.5, h * 0.08, h * 0.5 + 2, 3, trunk);
  for (int i = 0; i < 7; ++i) {
    // Clumps are scattered by angle and distance, with the vertical offset cut to 0.7 so the crown
    // is wider than tall. For a height of 120 the centres stay within 26.4 sideways and 18.5 up or
    // down.
    double a = rng.Range(0, 2 * kPi), d = rng.Range(0, h * 0.22);
    FillCircle(cr, x + std::cos(a) * d, groundY - h * 0.68 + std::sin(a) * d * 0.7, h * rng.Range(0.16, 0.24), crown);
  }
}
}  // namespace

void DrawBgMaple(cairo_t* cr) {
  Sky(cr, {{0, Hex(0xee8256)}, {0.38, Hex(0xf6ab66)}, {0.62, Hex(0xfbd49b)}, {1, Hex(0xffedc6)}});
  SunDisc(cr, 600, 1270, 136, Hex(0xfff3d4), Hex(0xffd796, 0.9), 700);
  Birds(cr, 81, 7, 150, 620, 800, 900, Hex(0xb45a3c, 0.7));
  RidgeSpec far{330, 120, 2, 4, 0.5, 0.3, 801};
  Ridge(cr, kRefW, 1640, kRefH, far, Hex(0xeb9f78));
  HazeBand(cr, 1300, 1640, kRefW, Hex(0xffe0b4, 0.45));
  RidgeSpec mid{150, 50, 3, 3, 0.5, 0, 803};
  Ridge(cr, kRefW, 1760, kRefH, mid, Hex(0xd67f5c));
  Torii(cr, 820, 1640, 150, Hex(0xbc4f3b));
  // The trees stand from x 90 to 610 on alternating ground lines, which leaves the gate at 820
  // uncovered.
  for (int i = 0; i < 5; ++i) MapleTree(cr, 90 + i * 130, 1660 + (i % 2) * 20, 120, Hex(0xc96446), Hex(0xa8523a), 810 + i);
  Rng rng(83);
  for (int i = 0; i < 18; ++i) {
    MapleLeaf(cr, rng.Range(0, kRefW), rng.Range(300, 1500), rng.Range(9, 16), rng.Range(0, 2 * kPi),
              rng.Next() < 0.5 ? Hex(0xe2573b, 0.85) : Hex(0xf0a13b, 0.85));
  }
}

void DrawFgMaple(cairo_t* cr) {
  RidgeSpec hill{300, 60, 3, 3, 0.5, 0, 821};
  Ridge(cr, kFgW, kFgH, kFgH, hill, Hex(0xbc5c40));
  Rng rng(823);
  for (int i = 0; i < 10; ++i) {
    double x = (i + rng.Range(0.15, 0.85)) * kFgW / 10, h = rng.Range(300, 460);
    // One seed per tree, fixed outside the callback, so every copy that Tiled asks for has the
    // same crown.
    uint64_t seed = 830 + static_cast<uint64_t>(i);
    Color crown = i % 2 ? Hex(0xc8503a) : Hex(0xd9723e);
    Tiled(x, [&](double tx) { MapleTree(cr, tx, kFgH - 240, h, crown, Hex(0x7c3626), seed); });
  }
  // A stone lantern by the path.
  Tiled(980, [&](double tx) {
    FillRoundedRect(cr, tx - 12, kFgH - 330, 24, 90, 4, Hex(0x8e4431));
    FillRoundedRect(cr, tx - 30, kFgH - 360, 60, 34, 6, Hex(0x8e4431));
    // The light has to follow the housing, which would otherwise paint over it.
    FillRoundedRect(cr, tx - 14, kFgH - 352, 28, 18, 3, Hex(0xffd48a));
    PolygonPath(cr, {{tx - 42, kFgH - 360}, {tx, kFgH - 394}, {tx + 42, kFgH - 360}});
    SetColor(cr, Hex(0x8e4431));
    cairo_fill(cr);
  });
  RidgeSpec front{230, 26, 4, 2, 0.5, 0, 827};
  Ridge(cr, kFgW, kFgH, kFgH, front, Hex(0xa34a33));
  for (int i = 0; i < 22; ++i) {
    // Leaf values are taken before Tiled for the same reason as the tree seeds; drawn inside the
    // callback, they could differ between copies.
    double x = rng.Range(0, kFgW), y = rng.Range(120, 760), r = rng.Range(9, 15), a = rng.Range(0, 2 * kPi);
    Color c = rng.Next() < 0.5 ? Hex(0xe2573b) : Hex(0xf0a13b);
    Tiled(x, [&](double tx) { MapleLeaf(cr, tx, y, r, a, c); });
  }
}

}  // namespace ContentTool
