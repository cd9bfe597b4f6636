// Theme 8, cherry blossom: pastel pink sky, a snow-capped volcano, drifting petals.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
// Paints the blossom scene in two layers, plus a branch of flowers as a separate sprite. Trees and
// petals are shared helpers: a tree rebuilds its crown from the seed it is given, while Petals
// runs its own random sequence for the whole shower. The layers are painted far to near with
// petals last. Foreground trees and petals go through Tiled with their values fixed beforehand,
// and the background draws them directly.
constexpr double kPi = 3.14159265358979323846;

// The first petal points straight up and the rest follow at 72 degree steps. Their centres lie
// 0.55 r out with a radius of 0.5 r, so neighbours overlap and the flower reaches 1.05 r; the
// heart covers the small gap in the middle.
void Blossom(cairo_t* cr, double x, double y, double r, Color petal, Color heart) {
  for (int k = 0; k < 5; ++k) {
    double a = k * 2 * kPi / 5 - kPi / 2;
    FillEllipse(cr, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.5, r * 0.5, petal);
  }
  FillCircle(cr, x, y, r * 0.28, heart);
}

void Petals(cairo_t* cr, uint64_t seed, int count, double width, double y0, double y1, bool tiled) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Half a turn is enough for the angle because an ellipse looks the same after 180 degrees.
    double x = rng.Range(0, width), y = rng.Range(y0, y1), r = rng.Range(5, 9), a = rng.Range(0, kPi);
    auto draw = [&](double tx) {
      cairo_save(cr);
      cairo_translate(cr, tx, y);
      cairo_rotate(cr, a);
      FillEllipse(cr, 0, 0, r, r * 0.6, Hex(0xf59dbd, 0.85));
      cairo_restore(cr);
    };
    if (tiled) {
      Tiled(x, draw);
    } else {
      draw(x);
    }
  }
}

// A blossoming tree: a dark trunk and a pink cloud of clumps.
void BlossomTree(cairo_t* cr, double x, double groundY, double h, Color crown, Color trunk, uint64_t seed) {
  Rng rng(seed);
  // Keeps the round cap and the trunk's line width from leaking into later strokes.
  cairo_save(cr);
  SetColor(cr, trunk);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, h * 0.07);
  cairo_move_to(cr, x, groundY);
  cairo_curve_to(cr, x - h * 0.05, groundY - h * 0.3, x + h * 0.08, groundY - h * 0.45, x, groundY - h * 0.62);
  cairo_stroke(cr);
  cairo_restore(cr);
  for (int i = 0; i < 8; ++i) {
    double a = rng.Range(0, 2 * kPi), d = rng.Range(0, h * 0.26);
    // The offsets are stretched sideways and flattened vertically to give a spreading crown.
    // Clumps 0, 3 and 6 are lighter, and later clumps may partly cover them.
    FillCircle(cr, x + std::cos(a) * d * 1.2, groundY - h * 0.7 + std::sin(a) * d * 0.6, h * rng.Range(0.14, 0.22),
               i % 3 == 0 ? Lighten(crown, 0.15) : crown);
  }
}
}  // namespace

void DrawBgSakura(cairo_t* cr) {
  Sky(cr, {{0, Hex(0xf9cade)}, {0.42, Hex(0xfde2ec)}, {0.66, Hex(0xfff1f0)}, {1, Hex(0xfff7ee)}});
  SunDisc(cr, 800, 900, 92, Hex(0xffffff), Hex(0xffe4ee, 0.9), 460);
  Clouds(cr, 91, 3, 700, 1100, 300, 460, Hex(0xffffff, 0.6));
  // The volcano with its snow cap.
  PolygonPath(cr, {{-80, 1700}, {420, 1150}, {560, 1140}, {1120, 1700}});
  SetColor(cr, Hex(0xd7bfe0));
  cairo_fill(cr);
  cairo_new_path(cr);
  // The cap reuses the volcano's two summit points, and its ragged lower edge stays inside the
  // slopes: at y 1245 the left slope is at about x 334 and the cap ends at 335. Move both shapes
  // together.
  cairo_move_to(cr, 420, 1150);
  cairo_line_to(cr, 560, 1140);
  cairo_line_to(cr, 650, 1240);
  cairo_line_to(cr, 600, 1225);
  cairo_line_to(cr, 560, 1262);
  cairo_line_to(cr, 505, 1228);
  cairo_line_to(cr, 455, 1270);
  cairo_line_to(cr, 420, 1230);
  cairo_line_to(cr, 335, 1245);
  cairo_close_path(cr);
  SetColor(cr, Hex(0xffffff));
  cairo_fill(cr);
  HazeBand(cr, 1350, 1700, kRefW, Hex(0xfff0f4, 0.55));
  RidgeSpec mid{110, 40, 3, 3, 0.5, 0, 901};
  Ridge(cr, kRefW, 1760, kRefH, mid, Hex(0xeab3c9));
  // Ground lines alternate between 1690 and 1715, and the seeds run from 910 to 915 so the crowns
  // differ.
  for (int i = 0; i < 6; ++i) BlossomTree(cr, 80 + i * 190, 1690 + (i % 2) * 25, 150, Hex(0xf2a9c3), Hex(0xb77c96), 910 + i);
  Petals(cr, 93, 30, kRefW, 250, 1600, false);
}

void DrawFgSakura(cairo_t* cr) {
  RidgeSpec hill{290, 50, 3, 3, 0.5, 0, 921};
  Ridge(cr, kFgW, kFgH, kFgH, hill, Hex(0xdf98b5));
  Rng rng(923);
  for (int i = 0; i < 9; ++i) {
    double x = (i + rng.Range(0.15, 0.85)) * kFgW / 9, h = rng.Range(320, 480);
    // Taken outside the callback so that copies of one tree match.
    uint64_t seed = 930 + static_cast<uint64_t>(i);
    Tiled(x, [&](double tx) { BlossomTree(cr, tx, kFgH - 230, h, Hex(0xeb8fb1), Hex(0x8a5a72), seed); });
  }
  RidgeSpec front{220, 24, 4, 2, 0.5, 0, 927};
  Ridge(cr, kFgW, kFgH, kFgH, front, Hex(0xd283a3));
  Petals(cr, 929, 40, kFgW, 100, 900, true);
}

SpriteImage DrawDecorationBlossom() {
  // A blossoming branch reaching in from the top left corner: the background
  // view shows it in its first decoration slot, which sits in that corner for
  // every theme (Bg_1_1's bamboo needs the corner), so the branch is drawn
  // mirrored from its right-hand sketch.
  return MakeSprite("Bg_8_1", 700, 760, [](cairo_t* cr) {
    // Together with the flip below, this maps x to 700 - x. The order matters: flipping first
    // would push the drawing out of the sprite.
    cairo_translate(cr, 700, 0);
    cairo_scale(cr, -1, 1);
    Color branch = Hex(0x6e4a59);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, branch);
    cairo_set_line_width(cr, 26);
    // Starts at 720, beyond the sprite's width, so after mirroring the branch enters from 20
    // outside the left edge and its rounded end is hidden.
    cairo_move_to(cr, 720, 40);
    cairo_curve_to(cr, 560, 90, 470, 210, 330, 300);
    cairo_curve_to(cr, 250, 350, 170, 360, 90, 420);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 14);
    // The three twigs are separate pieces of one path, drawn by a single thinner stroke.
    cairo_move_to(cr, 520, 150);
    cairo_curve_to(cr, 500, 260, 440, 380, 420, 520);
    cairo_move_to(cr, 330, 300);
    cairo_curve_to(cr, 300, 380, 260, 430, 230, 560);
    cairo_move_to(cr, 640, 70);
    cairo_curve_to(cr, 640, 180, 620, 260, 600, 360);
    cairo_stroke(cr);
    Rng rng(95);
    struct Spot {
      double x, y;
    };
    const Spot spots[] = {{90, 420}, {180, 365}, {260, 330}, {330, 300}, {420, 520}, {440, 400}, {470, 260},
                          {230, 560}, {250, 450}, {600, 360}, {620, 250}, {560, 110}, {400, 230}, {140, 460}};
    // Four flowers around each of 14 spots make 56. With the largest jitter and radius they span x
    // 20.5 to 689.5, inside the 700 wide sprite; check this again if a spot moves.
    for (const auto& s : spots) {
      for (int k = 0; k < 4; ++k) {
        double x = s.x + rng.Range(-38, 38), y = s.y + rng.Range(-30, 30), r = rng.Range(20, 30);
        Blossom(cr, x, y, r, k % 2 ? Hex(0xf7a8c4) : Hex(0xffd1df), Hex(0xffe08a));
      }
    }
  });
}

}  // namespace ContentTool
