// Theme 2, dawn over misty karst peaks: peach sky, lilac mountains, a pagoda.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// A karst peak: steep sides, a rounded top.
void KarstPath(cairo_t* cr, double x, double baseY, double w, double h) {
  // Only adds to the current path, so a whole row of peaks can share one fill.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x - w / 2, baseY);
  // The last control point is level with the summit, and the next curve leaves it level too, so
  // the halves meet in a smooth round top.
  cairo_curve_to(cr, x - w * 0.42, baseY - h * 0.55, x - w * 0.34, baseY - h, x, baseY - h);
  cairo_curve_to(cr, x + w * 0.34, baseY - h, x + w * 0.42, baseY - h * 0.55, x + w / 2, baseY);
  cairo_close_path(cr);
}

// A pagoda of `tiers` roofs with upturned eaves; (x, y) is its base.
void PagodaPath(cairo_t* cr, double x, double y, double w, int tiers) {
  // Storeys rise by 0.36 of the base width: 32.4 each for a width of 90.
  double tierH = w * 0.36;
  for (int i = 0; i < tiers; ++i) {
    // Each storey loses 14% of the base width, so the fourth is 0.58 of it. From the ninth storey
    // on the width would be negative, so keep tiers at 8 or fewer.
    double tw = w * (1.0 - 0.14 * i), by = y - i * tierH;
    cairo_rectangle(cr, x - tw * 0.32, by - tierH * 0.7, tw * 0.64, tierH * 0.7);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - tw * 0.62, by - tierH * 0.8);
    // The roof runs clockwise on screen like cairo_rectangle, so under cairo's default winding
    // rule its overlap with the walls stays solid.
    cairo_curve_to(cr, x - tw * 0.4, by - tierH * 0.75, x - tw * 0.3, by - tierH * 1.05, x, by - tierH * 1.15);
    cairo_curve_to(cr, x + tw * 0.3, by - tierH * 1.05, x + tw * 0.4, by - tierH * 0.75, x + tw * 0.62, by - tierH * 0.8);
    cairo_line_to(cr, x + tw * 0.4, by - tierH * 0.62);
    cairo_line_to(cr, x - tw * 0.4, by - tierH * 0.62);
    cairo_close_path(cr);
  }
  // The spire starts 0.15 of a storey below the top roof's apex, so no gap shows between them.
  cairo_rectangle(cr, x - w * 0.03, y - tiers * tierH - tierH * 0.7, w * 0.06, tierH * 0.7);
}

// Places one peak in each of count equal slots, at a random point within the slot, and fills the
// row in a single colour.
void PeakRow(cairo_t* cr, uint64_t seed, int count, double width, double baseY, double hMin, double hMax, Color c,
             bool tiled) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = (i + rng.Range(0.1, 0.9)) * width / count;
    double h = rng.Range(hMin, hMax), w = h * rng.Range(0.55, 0.8);
    if (tiled) {
      // Height and width are drawn before this call, so the shape is the same at whatever x the
      // callback receives.
      Tiled(x, [&](double tx) { KarstPath(cr, tx, baseY, w, h); });
    } else {
      KarstPath(cr, x, baseY, w, h);
    }
  }
  SetColor(cr, c);
  cairo_fill(cr);
}
}  // namespace

void DrawBgDawn(cairo_t* cr) {
  Sky(cr, {{0, Hex(0xf0b3b0)}, {0.35, Hex(0xf8d0c2)}, {0.6, Hex(0xfde6d5)}, {1, Hex(0xfff2e3)}});
  SunDisc(cr, 560, 1200, 118, Hex(0xfffaf0), Hex(0xffdcc0, 0.9), 640);
  // Long thin clouds lying across the sun.
  Rng rng(5);
  for (int i = 0; i < 6; ++i) {
    double y = rng.Range(700, 1250), w = rng.Range(260, 520), x = rng.Range(-60, kRefW - 200);
    FillRoundedRect(cr, x, y, w, rng.Range(14, 26), 12, Hex(0xffffff, 0.4));
  }
  Birds(cr, 9, 6, 220, 640, 700, 880, Hex(0xa86f82, 0.75));
  PeakRow(cr, 21, 7, kRefW, 1640, 330, 620, Hex(0xebc4cb), false);
  HazeBand(cr, 1300, 1640, kRefW, Hex(0xfff0e6, 0.5));
  PeakRow(cr, 23, 5, kRefW, 1760, 260, 470, Hex(0xd8a6ba), false);
  // PagodaPath sets no colour, so it has to be chosen before the fill.
  SetColor(cr, Hex(0xc693aa));
  PagodaPath(cr, 860, 1500, 90, 4);
  cairo_fill(cr);
  // Painted after the pagoda and the nearer peaks so that the mist lies over them.
  HazeBand(cr, 1500, 1760, kRefW, Hex(0xfde8e4, 0.55));
  RidgeSpec low{120, 40, 3, 3, 0.5, 0, 25};
  Ridge(cr, kRefW, 1900, kRefH, low, Hex(0xc998ad));
}

void DrawFgDawn(cairo_t* cr) {
  PeakRow(cr, 31, 9, kFgW, kFgH, 360, 720, Hex(0xb98aa6), true);
  HazeBand(cr, 400, kFgH, kFgW, Hex(0xf5d9df, 0.35));
  // Pines clinging to the near cliffs.
  Rng rng(33);
  for (int i = 0; i < 14; ++i) {
    // gy is the foot of the pine, 250 to 380 above the strip's bottom edge.
    double x = (i + rng.Range(0.1, 0.9)) * kFgW / 14, h = rng.Range(90, 170), gy = kFgH - rng.Range(250, 380);
    Tiled(x, [&](double tx) { PineTreePath(cr, tx, gy, h * 0.6, h, 3); });
  }
  SetColor(cr, Hex(0x9a6f8e));
  cairo_fill(cr);
  PeakRow(cr, 35, 7, kFgW, kFgH, 220, 420, Hex(0x9a6f8e), true);
  SetColor(cr, Hex(0x9a6f8e));
  // The callback only extends the path; the one fill afterwards paints whatever it has gathered.
  Tiled(1350, [&](double tx) { PagodaPath(cr, tx, kFgH - 330, 110, 3); });
  cairo_fill(cr);
  RidgeSpec ground{120, 30, 5, 3, 0.5, 0, 37};
  Ridge(cr, kFgW, kFgH, kFgH, ground, Hex(0x8a6280));
}

}  // namespace ContentTool
