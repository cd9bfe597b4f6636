// Theme 4, sea: a bright turquoise day, islands and a lighthouse, rolling waves.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// Paints a sea scene in two layers, each built from the far distance towards the viewer. In the
// background the water is laid over the feet of whatever stands on the horizon, and in the
// foreground three wave bands do the same for the islets. Palms, islets and foam go through Tiled,
// while a wave band meets its own start by being periodic. Palm, Lighthouse and WaveBand fill what
// they build, but the islet lambda only adds to the path.
constexpr double kPi = 3.14159265358979323846;

// A band of scalloped wave crests across `width`, periodic so strips tile.
void WaveBand(cairo_t* cr, double width, double crestY, double bottomY, double amp, int cycles, double phase, Color c) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, bottomY);
  // With a width that is a multiple of 4, the last sample falls exactly on the right edge.
  for (int x = 0; x <= static_cast<int>(width); x += 4) {
    double t = x / width;
    // The absolute sine gives round crests with sharp troughs, and the power of 0.6 broadens the
    // crests. Since cycles is an integer and the slow swell has 3 full periods, the height at t =
    // 1 equals that at t = 0. The line stays between 1.25 amp above crestY and 0.25 amp below it.
    double y = crestY - amp * std::pow(std::fabs(std::sin(kPi * cycles * t + phase)), 0.6) +
               amp * 0.25 * std::sin(2 * kPi * 3 * t + phase * 2);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, width, bottomY);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
}

void Palm(cairo_t* cr, double x, double groundY, double h, double lean, Color c) {
  cairo_save(cr);
  SetColor(cr, c);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, h * 0.07);
  // lean is a fraction of the height: 0.22 at a height of 300 moves the top 66 to the right, and a
  // negative value moves it left.
  double topX = x + lean * h, topY = groundY - h;
  cairo_move_to(cr, x, groundY);
  cairo_curve_to(cr, x + lean * h * 0.1, groundY - h * 0.5, topX - lean * h * 0.2, topY + h * 0.2, topX, topY);
  cairo_stroke(cr);
  for (int i = 0; i < 6; ++i) {
    // Base angles run in 36 degree steps from just past -180 degrees to just past 0, the upper
    // half on a y-down canvas. The sine term bends the middle fronds furthest from even spacing.
    double a = -kPi + i * kPi / 5 + 0.05;
    LeafPath(cr, topX, topY, h * 0.55, h * 0.16, a + 0.5 * std::sin(a));
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void Lighthouse(cairo_t* cr, double x, double baseY, double h, Color body, Color stripe) {
  double wb = h * 0.22, wt = h * 0.14;
  PolygonPath(cr, {{x - wb / 2, baseY}, {x - wt / 2, baseY - h}, {x + wt / 2, baseY - h}, {x + wb / 2, baseY}});
  SetColor(cr, body);
  cairo_fill(cr);
  for (int i = 0; i < 2; ++i) {
    double y0 = baseY - h * (0.25 + 0.35 * i), y1 = y0 - h * 0.14;
    // Interpolates the tower's taper so that stripe edges meet its sides. At a height of 150 the
    // width falls from 33 to 21, and the lower stripe goes from 30 to 28.32.
    double w0 = wb - (wb - wt) * (baseY - y0) / h, w1 = wb - (wb - wt) * (baseY - y1) / h;
    PolygonPath(cr, {{x - w0 / 2, y0}, {x - w1 / 2, y1}, {x + w1 / 2, y1}, {x + w0 / 2, y0}});
    SetColor(cr, stripe);
    cairo_fill(cr);
  }
  FillRoundedRect(cr, x - wt * 0.7, baseY - h - h * 0.16, wt * 1.4, h * 0.16, 3, body);
  PolygonPath(cr, {{x - wt * 0.8, baseY - h * 1.16}, {x, baseY - h * 1.32}, {x + wt * 0.8, baseY - h * 1.16}});
  SetColor(cr, stripe);
  cairo_fill(cr);
}
}  // namespace

void DrawBgSea(cairo_t* cr) {
  Sky(cr, {{0, Hex(0x4fb9e4)}, {0.4, Hex(0x94dcf0)}, {0.6, Hex(0xd9f5f3)}, {1, Hex(0xe9fbf7)}});
  SunDisc(cr, 850, 520, 84, Hex(0xfffbe8), Hex(0xfff6c4, 0.8), 440);
  Clouds(cr, 41, 4, 700, 1250, 260, 440, Hex(0xffffff, 0.85));
  Birds(cr, 43, 5, 160, 880, 620, 1120, Hex(0x3c7f97, 0.7));
  const double horizon = 1500;
  // Islands on the horizon, one with a lighthouse.
  FillEllipse(cr, 230, horizon, 240, 70, Hex(0x74bfcc));
  FillEllipse(cr, 980, horizon, 200, 46, Hex(0x86c9d4));
  Lighthouse(cr, 250, horizon - 50, 150, Hex(0x74bfcc), Hex(0xe1f4f4));
  // A sailboat far out.
  PolygonPath(cr, {{700, horizon - 12}, {700, horizon - 120}, {770, horizon - 16}});
  PolygonPath(cr, {{660, horizon - 4}, {790, horizon - 4}, {770, horizon + 14}, {676, horizon + 14}});
  SetColor(cr, Hex(0x6cb4c5));
  cairo_fill(cr);
  // Has to come after the islands and the boat, because it hides the parts of them below the
  // horizon.
  FillVerticalGradient(cr, 0, horizon, kRefW, kRefH - horizon, {{0, Hex(0x8ad8e3)}, {0.5, Hex(0x4db6cc)}, {1, Hex(0x2f98b7)}});
  // Light streaks on the water.
  Rng rng(45);
  for (int i = 0; i < 26; ++i) {
    // The power of 1.5 crowds streaks towards the horizon: a draw of 0.25 lands 87.5 down rather
    // than 175. Streaks lengthen with distance from the horizon, from 1.05 to 2.8 times the drawn
    // width, which suggests perspective.
    double y = horizon + 20 + std::pow(rng.Next(), 1.5) * 700, w = rng.Range(40, 140) * (1 + (y - horizon) / 400);
    FillRoundedRect(cr, rng.Range(-40, kRefW), y, w, 6 + (y - horizon) / 160, 4, Hex(0xffffff, 0.35));
  }
}

void DrawFgSea(cairo_t* cr) {
  // Rocky islets with palms stand in the water; waves roll in front.
  auto islet = [&](double x, double w, double h) {
    Tiled(x, [&](double tx) {
      EllipsePath(cr, tx, kFgH - 360, w / 2, h);
    });
  };
  // Both islets collect in one path for the fill below.
  islet(420, 520, 140);
  islet(1420, 380, 110);
  SetColor(cr, Hex(0x2f8fa0));
  cairo_fill(cr);
  // The palm's foot is lower than the islet's surface at this x, so the trunk appears to grow out
  // of the rock.
  Tiled(330, [&](double tx) { Palm(cr, tx, kFgH - 460, 300, 0.22, Hex(0x23778a)); });
  Tiled(520, [&](double tx) { Palm(cr, tx, kFgH - 440, 240, -0.18, Hex(0x23778a)); });
  Tiled(1440, [&](double tx) { Palm(cr, tx, kFgH - 440, 260, 0.15, Hex(0x23778a)); });
  // Back to front, the bands sit lower and have fewer, wider and taller waves. The different
  // phases keep their crests from lining up.
  WaveBand(cr, kFgW, kFgH - 330, kFgH, 26, 19, 0.3, Hex(0x3aa9c2));
  WaveBand(cr, kFgW, kFgH - 250, kFgH, 30, 13, 1.1, Hex(0x2593b0));
  WaveBand(cr, kFgW, kFgH - 160, kFgH, 34, 10, 2.0, Hex(0x1c7f9e));
  // Foam on the crests of the front band.
  Rng rng(49);
  for (int i = 0; i < 30; ++i) {
    double x = rng.Range(0, kFgW), y = kFgH - rng.Range(150, 330), w = rng.Range(30, 90);
    // y and w are fixed before the call, so a streak looks the same in any copy.
    Tiled(x, [&](double tx) { FillRoundedRect(cr, tx, y, w, 7, 3.5, Hex(0xffffff, 0.45)); });
  }
}

}  // namespace ContentTool
