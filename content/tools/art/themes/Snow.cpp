// Theme 9, snow: a pale winter sky, white peaks, snowy pines and falling flakes.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// A pine with snow resting on each tier.
void SnowyPine(cairo_t* cr, double x, double groundY, double w, double h, Color tree, Color snow) {
  // Adds the tree to the path; the snow has to wait until this is filled, or both would take one
  // colour.
  PineTreePath(cr, x, groundY, w, h, 4);
  SetColor(cr, tree);
  cairo_fill(cr);
  double top = groundY - h;
  // Four tiers, each starting 0.75 of a tier below the last, span 3.25 tier heights. That span is
  // 0.916 of h, so a height of 100 gives tiers of about 28.2. The 4 here, in the loop and in the
  // PineTreePath call must change together.
  double tierH = (h - h * 0.14 * 0.6) / (4 * 0.75 + 0.25);
  for (int i = 0; i < 4; ++i) {
    // Tier widths grow downwards as 0.625, 0.75, 0.875 and 1 times w, and the snow patches widen
    // with them.
    double tTop = top + i * tierH * 0.75, tw = w * (0.5 + 0.5 * (i + 1) / 4);
    PolygonPath(cr, {{x, tTop}, {x + tw * 0.2, tTop + tierH * 0.36}, {x + tw * 0.05, tTop + tierH * 0.3},
                     {x - tw * 0.08, tTop + tierH * 0.4}, {x - tw * 0.2, tTop + tierH * 0.34}});
    SetColor(cr, snow);
    cairo_fill(cr);
  }
}

void Flakes(cairo_t* cr, uint64_t seed, int count, double width, double y0, double y1, bool tiled) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(0, width), y = rng.Range(y0, y1), r = rng.Range(2.5, 6.5);
    // Opacity is the fourth draw for a flake, after x, y and radius; changing that order would
    // rearrange the whole snowfall.
    Color c = Hex(0xffffff, rng.Range(0.55, 0.95));
    if (tiled) {
      Tiled(x, [&](double tx) { FillCircle(cr, tx, y, r, c); });
    } else {
      FillCircle(cr, x, y, r, c);
    }
  }
}
}  // namespace

void DrawBgSnow(cairo_t* cr) {
  Sky(cr, {{0, Hex(0x88b3e0)}, {0.42, Hex(0xbcd6ee)}, {0.66, Hex(0xe3eef8)}, {1, Hex(0xf3f8fc)}});
  SunDisc(cr, 300, 760, 82, Hex(0xffffff), Hex(0xfff6e0, 0.6), 420);
  Clouds(cr, 101, 3, 600, 1100, 300, 480, Hex(0xffffff, 0.55));
  // Sharp white peaks, each with a lit left face and a blue shadow face.
  Rng peaks(1001);
  for (int i = 0; i < 6; ++i) {
    // Slots are a fifth of the width but there are six peaks, all shifted left by 100, so the row
    // runs on past the right edge.
    double x = (i + peaks.Range(0.1, 0.9)) * kRefW / 5 - 100, h = peaks.Range(300, 560), w = h * peaks.Range(1.3, 1.7);
    double base = 1660, apexX = x + peaks.Range(-0.08, 0.08) * w;
    PolygonPath(cr, {{x - w / 2, base}, {apexX, base - h}, {x + w / 2, base}});
    SetColor(cr, Hex(0xecf2f9));
    cairo_fill(cr);
    // The shadow shares the summit and right foot with the white face and is painted over it; the
    // inner points make a ragged ridge line.
    PolygonPath(cr, {{apexX, base - h}, {x + w / 2, base}, {apexX + w * 0.08, base}, {apexX + w * 0.04, base - h * 0.55},
                     {apexX - w * 0.02, base - h * 0.7}});
    SetColor(cr, Hex(0xcbd9ea));
    cairo_fill(cr);
  }
  HazeBand(cr, 1400, 1650, kRefW, Hex(0xf4f8fc, 0.6));
  Rng rng(1003);
  for (int i = 0; i < 20; ++i) {
    double x = (i + rng.Range(0.1, 0.9)) * kRefW / 20, h = rng.Range(90, 170);
    // Each pine is painted on its own because it needs two colours, so later trees overlap the
    // snow of earlier ones.
    SnowyPine(cr, x, 1740 + rng.Range(-20, 20), h * 0.55, h, Hex(0x9db9d4), Hex(0xf4f8fc));
  }
  // Covers the feet of the pines, which stand between 1720 and 1760, so they seem to be sunk in
  // snow.
  FillVerticalGradient(cr, 0, 1720, kRefW, kRefH - 1720, {{0, Hex(0xdde8f3)}, {1, Hex(0xcbdaea)}});
  Flakes(cr, 1005, 90, kRefW, 0, 1800, false);
}

void DrawFgSnow(cairo_t* cr) {
  RidgeSpec hill{300, 60, 3, 3, 0.5, 0, 1011};
  Ridge(cr, kFgW, kFgH, kFgH, hill, Hex(0xe3ecf6));
  Rng rng(1013);
  for (int i = 0; i < 16; ++i) {
    // The pine's foot ends up 230 to 280 above the bottom edge.
    double x = (i + rng.Range(0.1, 0.9)) * kFgW / 16, h = rng.Range(200, 380), gy = kFgH - 260 + rng.Range(-20, 30);
    Tiled(x, [&](double tx) { SnowyPine(cr, tx, gy, h * 0.5, h, Hex(0x7d9cbd), Hex(0xf7fafd)); });
  }
  // A snowman by the pines.
  Tiled(760, [&](double tx) {
    FillCircle(cr, tx, kFgH - 290, 48, Hex(0xf7fafd));
    FillCircle(cr, tx, kFgH - 364, 34, Hex(0xf7fafd));
    // The scarf lies across the joint where head and body overlap by 8, so it must follow both
    // circles.
    FillRoundedRect(cr, tx - 30, kFgH - 348, 60, 12, 6, Hex(0xe63946));
    PolygonPath(cr, {{tx + 10, kFgH - 370}, {tx + 40, kFgH - 364}, {tx + 10, kFgH - 360}});
    SetColor(cr, Hex(0xff9f1c));
    cairo_fill(cr);
    // The eyes are centred on tx + 7 rather than tx, and together with the nose pointing right
    // this turns the face to the side.
    FillCircle(cr, tx - 2, kFgH - 378, 4, Hex(0x2b2f3a));
    FillCircle(cr, tx + 16, kFgH - 378, 4, Hex(0x2b2f3a));
  });
  RidgeSpec front{220, 26, 4, 2, 0.5, 0, 1017};
  Ridge(cr, kFgW, kFgH, kFgH, front, Hex(0xd2e0ee));
  // Comes last so that flakes fall in front of the trees, the snowman and the near ridge.
  Flakes(cr, 1019, 60, kFgW, 0, 900, true);
}

}  // namespace ContentTool
