// Theme 5, city at dusk: a violet-to-peach sky, a setting sun, lit windows.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
struct Skyline {
  double hMin, hMax, wMin, wMax;
  Color body, window;
  double windowChance;
};

// Buildings side by side across `width` (their widths sum to it exactly, so a
// strip tiles), each with a roof detail and a grid of windows.
void DrawSkyline(cairo_t* cr, uint64_t seed, double width, double groundY, const Skyline& s) {
  Rng rng(seed);
  std::vector<double> widths;
  double total = 0;
  while (total < width) {
    widths.push_back(rng.Range(s.wMin, s.wMax));
    total += widths.back();
  }
  double scale = width / total, x = 0;
  for (double bw0 : widths) {
    double bw = bw0 * scale, h = rng.Range(s.hMin, s.hMax), top = groundY - h;
    cairo_rectangle(cr, x, top, bw + 0.5, h);
    int roof = rng.Int(0, 4);
    if (roof == 0) cairo_rectangle(cr, x + bw * 0.45, top - h * 0.18, 4, h * 0.18);            // antenna
    if (roof == 1) cairo_rectangle(cr, x + bw * 0.2, top - 26, bw * 0.6, 26);                   // penthouse
    if (roof == 2) PolygonPath(cr, {{x, top}, {x + bw / 2, top - bw * 0.35}, {x + bw, top}});  // gable
    if (roof == 3) {                                                                             // water tank
      cairo_rectangle(cr, x + bw * 0.3, top - 40, bw * 0.3, 30);
      cairo_rectangle(cr, x + bw * 0.33, top - 10, 3, 10);
      cairo_rectangle(cr, x + bw * 0.55, top - 10, 3, 10);
    }
    SetColor(cr, s.body);
    cairo_fill(cr);
    // Windows: a grid, a random share of them lit.
    double ww = 10, wh = 14, gx = 22, gy = 30;
    for (double wy = top + 24; wy < groundY - 30; wy += gy) {
      for (double wx = x + 12; wx + ww < x + bw - 8; wx += gx) {
        if (rng.Next() < s.windowChance) FillRoundedRect(cr, wx, wy, ww, wh, 2, s.window);
      }
    }
    x += bw;
  }
}
}  // namespace

void DrawBgCity(cairo_t* cr) {
  Sky(cr, {{0, Hex(0x24235c)}, {0.33, Hex(0x5a4693)}, {0.55, Hex(0xc6658f)}, {0.7, Hex(0xf3937e)}, {1, Hex(0xffc489)}});
  Stars(cr, 51, 50, 700, Hex(0xffffff, 0.8));
  SunDisc(cr, 560, 1430, 180, Hex(0xffd8a0), Hex(0xffb88a, 0.8), 720);
  Clouds(cr, 53, 3, 900, 1200, 300, 480, Hex(0xf7a3a1, 0.45));
  DrawSkyline(cr, 55, kRefW, 1700, {250, 560, 60, 130, Hex(0xb46c8f), Hex(0xffd7a0, 0.55), 0.12});
  HazeBand(cr, 1250, 1700, kRefW, Hex(0xffb89a, 0.35));
  DrawSkyline(cr, 57, kRefW, 1790, {140, 330, 80, 170, Hex(0x7d5088), Hex(0xffd98a, 0.7), 0.16});
  FillVerticalGradient(cr, 0, 1780, kRefW, kRefH - 1780, {{0, Hex(0x6e4680)}, {1, Hex(0x5a3a72)}});
}

void DrawFgCity(cairo_t* cr) {
  DrawSkyline(cr, 61, kFgW, kFgH, {330, 640, 120, 260, Hex(0x584082), Hex(0xffd98a, 0.85), 0.16});
  // Street lamps and trees in front of the block.
  Rng rng(63);
  for (int i = 0; i < 8; ++i) {
    double x = (i + 0.5) * kFgW / 8;
    Tiled(x, [&](double tx) {
      FillRoundedRect(cr, tx - 3, kFgH - 230, 6, 230, 3, Hex(0x3e2d62));
      FillRoundedRect(cr, tx - 14, kFgH - 240, 28, 12, 6, Hex(0x3e2d62));
      FillRadialGlow(cr, tx, kFgH - 224, 46, Hex(0xffe3a0, 0.5), Hex(0xffe3a0, 0));
    });
  }
  for (int i = 0; i < 10; ++i) {
    double x = (i + rng.Range(0.2, 0.8)) * kFgW / 10, h = rng.Range(110, 170);
    Tiled(x, [&](double tx) { RoundTreePath(cr, tx, kFgH, h * 0.7, h); });
  }
  SetColor(cr, Hex(0x47336e));
  cairo_fill(cr);
  FillVerticalGradient(cr, 0, kFgH - 60, kFgW, 60, {{0, Hex(0x3e2d62)}, {1, Hex(0x35285a)}});
}

}  // namespace ContentTool
