// Theme 6, countryside: a sunny afternoon over rolling fields, a barn and a windmill.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// Paints the two layers of a farm scene onto a cairo context, back to front, so later calls cover
// earlier ones. Small helpers build the barn, windmill and fence from a ground line and one main
// size. Foreground trees and bales go through Tiled, which hands a callback the x to draw at,
// while the fence spaces itself to fit the strip. Scattered positions come from Rng objects with
// fixed seeds, so adding or reordering a draw changes the values that follow it.
constexpr double kPi = 3.14159265358979323846;

// x is the centre and groundY the bottom; all other sizes scale from w. A width of 130 gives walls
// 78 high and a roof that overhangs them by 10.4 on either side.
void Barn(cairo_t* cr, double x, double groundY, double w, Color body, Color roof, Color trim) {
  double h = w * 0.6;
  cairo_rectangle(cr, x - w / 2, groundY - h, w, h);
  SetColor(cr, body);
  cairo_fill(cr);
  PolygonPath(cr, {{x - w * 0.58, groundY - h}, {x - w * 0.3, groundY - h - w * 0.32}, {x + w * 0.3, groundY - h - w * 0.32},
                   {x + w * 0.58, groundY - h}});
  SetColor(cr, roof);
  cairo_fill(cr);
  cairo_rectangle(cr, x - w * 0.16, groundY - h * 0.62, w * 0.32, h * 0.62);
  SetColor(cr, trim);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The stroke above emptied the path, so the door's cross starts afresh but keeps the trim colour
  // and line width.
  cairo_move_to(cr, x - w * 0.16, groundY - h * 0.62);
  cairo_line_to(cr, x + w * 0.16, groundY);
  cairo_move_to(cr, x + w * 0.16, groundY - h * 0.62);
  cairo_line_to(cr, x - w * 0.16, groundY);
  cairo_stroke(cr);
}

void Windmill(cairo_t* cr, double x, double groundY, double h, Color c) {
  PolygonPath(cr, {{x - h * 0.12, groundY}, {x - h * 0.06, groundY - h}, {x + h * 0.06, groundY - h}, {x + h * 0.12, groundY}});
  SetColor(cr, c);
  cairo_fill(cr);
  double hx = x, hy = groundY - h;
  for (int i = 0; i < 4; ++i) {
    double a = 0.4 + i * kPi / 2;
    // cairo_restore undoes the rotation but not the path, so the four blades pile up in one path
    // and are filled together after the loop.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, 0, -h * 0.05, h * 0.55, h * 0.1);
    cairo_restore(cr);
  }
  SetColor(cr, c);
  cairo_fill(cr);
  FillCircle(cr, hx, hy, h * 0.05, Darken(c, 0.2));
}

// A width of 600 gives 10 posts 60 apart. Below 30 the count rounds to zero, and the loop that
// divides by it never runs.
void Fence(cairo_t* cr, double width, double groundY, Color c) {
  // Posts evenly spaced over the whole width, so the fence continues across the seam.
  int posts = static_cast<int>(std::lround(width / 60));
  for (int i = 0; i < posts; ++i) FillRoundedRect(cr, 10 + i * width / posts, groundY - 62, 10, 64, 3, c);
  // The rails run 5 past both edges, which keeps their rounded ends out of the strip.
  FillRoundedRect(cr, -5, groundY - 50, width + 10, 8, 3, c);
  FillRoundedRect(cr, -5, groundY - 28, width + 10, 8, 3, c);
}
}  // namespace

void DrawBgCountry(cairo_t* cr) {
  Sky(cr, {{0, Hex(0x74c7ef)}, {0.42, Hex(0xb9e6f7)}, {0.62, Hex(0xe7f7f1)}, {1, Hex(0xfdf5da)}});
  SunDisc(cr, 240, 640, 96, Hex(0xfffadf), Hex(0xfff1a8, 0.75), 470);
  Clouds(cr, 71, 4, 520, 1150, 300, 480, Hex(0xffffff, 0.92));
  RidgeSpec far{200, 60, 2, 3, 0.45, 0, 701};
  Ridge(cr, kRefW, 1560, kRefH, far, Hex(0xc3e4a4));
  Windmill(cr, 880, 1380, 170, Hex(0xf1efe4));
  RidgeSpec mid{110, 45, 2, 3, 0.5, 0, 703};
  auto prof = RidgeProfile(static_cast<int>(kRefW), mid);
  RidgePath(cr, prof, 0, 1700, kRefH);
  SetColor(cr, Hex(0xa6d68a));
  // The hill's path must survive this fill because it becomes the clip for the stripes.
  cairo_fill_preserve(cr);
  // Field stripes on the near hill.
  cairo_save(cr);
  cairo_clip(cr);
  for (int i = 0; i < 9; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 80 + i * 150, 1700);
    cairo_rotate(cr, 0.5);
    cairo_rectangle(cr, 0, -400, 50, 900);
    cairo_restore(cr);
    SetColor(cr, i % 2 ? Hex(0xc9de7c, 0.55) : Hex(0x93c979, 0.5));
    cairo_fill(cr);
  }
  // Lifts the clip; without this the barn and trees would be cut off at the hill's outline.
  cairo_restore(cr);
  Barn(cr, 300, 1610, 130, Hex(0xd0634f), Hex(0x8f4b3f), Hex(0xf6eee2));
  Rng rng(705);
  for (int i = 0; i < 6; ++i) {
    double x = rng.Range(450, 1100), h = rng.Range(50, 80);
    RoundTreePath(cr, x, 1620 + rng.Range(-20, 40), h * 0.8, h);
  }
  SetColor(cr, Hex(0x7fbf67));
  cairo_fill(cr);
}

void DrawFgCountry(cairo_t* cr) {
  RidgeSpec hill{300, 60, 2, 3, 0.5, 0, 711};
  Ridge(cr, kFgW, kFgH, kFgH, hill, Hex(0x84c269));
  Rng rng(713);
  for (int i = 0; i < 9; ++i) {
    // The jitter stays within 0.2 to 0.8 of a slot, so neighbouring trees are at least 0.4 of a
    // slot apart.
    double x = (i + rng.Range(0.2, 0.8)) * kFgW / 9, h = rng.Range(150, 260);
    Tiled(x, [&](double tx) { RoundTreePath(cr, tx, kFgH - 250, h * 0.75, h); });
  }
  SetColor(cr, Hex(0x5fa64d));
  cairo_fill(cr);
  // Hay bales rolled on the near field.
  for (double x : {300.0, 380.0, 1180.0}) {
    Tiled(x, [&](double tx) {
      FillCircle(cr, tx, kFgH - 232, 36, Hex(0xe8c46a));
      FillCircle(cr, tx, kFgH - 232, 22, Hex(0xd6ad4f));
      FillCircle(cr, tx, kFgH - 232, 8, Hex(0xe8c46a));
    });
  }
  RidgeSpec front{210, 24, 3, 2, 0.5, 0, 717};
  Ridge(cr, kFgW, kFgH, kFgH, front, Hex(0x6fb257));
  Fence(cr, kFgW, kFgH - 200, Hex(0xf3ead6));
}

}  // namespace ContentTool
