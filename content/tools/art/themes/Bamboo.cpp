// Theme 1, bamboo grove: a fresh green morning, mist between the stalks.
#include <cmath>

#include "content/tools/art/Themes.h"

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Bamboo leaves fan out from a twig and droop; `dir` is the main direction.
void LeafSpray(cairo_t* cr, double x, double y, double dir, int count, double len, Color c, uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Spreads the leaves evenly from 0 to 1; a single leaf takes the middle, which also avoids
    // dividing by zero.
    double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
    // The fan covers 1.5 radians around `dir`: five leaves start from -0.75, -0.375, 0, 0.375 and
    // 0.75, then each is nudged a little.
    double a = dir + (t - 0.5) * 1.5 + rng.Range(-0.12, 0.12);
    double l = len * rng.Range(0.75, 1.1);
    LeafPath(cr, x, y, l, l * 0.2, a);
  }
  SetColor(cr, c);
  // One fill for the collected leaves, so overlaps stay even in tone when the colour is
  // translucent.
  cairo_fill(cr);
}

void StalkWithLeaves(cairo_t* cr, double x, double groundY, double w, double h, double lean, Color body, Color node,
                     Color leaf, uint64_t seed) {
  BambooStalk(cr, x, groundY, w, h, lean, body, node);
  Rng rng(seed);
  int sprays = 2 + rng.Int(0, 2);
  for (int i = 0; i < sprays; ++i) {
    double t = rng.Range(0.55, 1.0);
    // The sideways shift grows with the square of the height: lean 0.06 and h 900 give 54 at the
    // top but about 19 at t 0.6. The sprays sit in the upper 45 % of the stalk.
    double sx = x + lean * t * t * h, sy = groundY - t * h;
    double side = rng.Next() < 0.5 ? -1 : 1;
    // The two directions mirror each other about the vertical. Leaf length follows stalk
    // thickness, so w 20 gives 68.
    LeafSpray(cr, sx, sy, side > 0 ? 0.45 : kPi - 0.45, 4 + rng.Int(0, 2), w * 3.4, leaf, seed * 7 + i);
  }
}
}  // namespace

void DrawBgBamboo(cairo_t* cr) {
  // Layers go from back to front, and each haze band tints only what was drawn before it.
  Sky(cr, {{0, Hex(0x9fd8c4)}, {0.42, Hex(0xd3eed3)}, {0.62, Hex(0xf1f6d9)}, {1, Hex(0xf7f1cf)}});
  SunDisc(cr, 770, 1020, 92, Hex(0xfffbea), Hex(0xfff3c4, 0.85), 560);
  Clouds(cr, 11, 4, 480, 1080, 240, 420, Hex(0xffffff, 0.55));

  RidgeSpec far{250, 120, 2, 4, 0.5, 0.35, 101};
  Ridge(cr, kRefW, 1520, kRefH, far, Hex(0xbfe2c6));
  HazeBand(cr, 1250, 1530, kRefW, Hex(0xf4f8e4, 0.55));

  // A row of distant stalks, pale with mist.
  Rng rng(7);
  for (int i = 0; i < 16; ++i) {
    // One stalk per column of about 70 units, placed at random within it, which avoids both an
    // even fence and large gaps.
    double x = (i + rng.Range(0.1, 0.9)) * kRefW / 16;
    double h = rng.Range(380, 700);
    StalkWithLeaves(cr, x, 1700, rng.Range(11, 16), h, rng.Range(-0.05, 0.05), Hex(0xa3d0ae), Hex(0x97c6a3),
                    Hex(0xa0cfac), 300 + i);
  }
  HazeBand(cr, 1300, 1690, kRefW, Hex(0xeef6e0, 0.45));
  RidgeSpec mid{110, 40, 3, 3, 0.5, 0, 103};
  // Comes after the haze so it keeps its full colour, and starts around y 1700, where the stalks
  // meet the ground.
  Ridge(cr, kRefW, 1700, kRefH, mid, Hex(0x8cc49d));
  FillVerticalGradient(cr, 0, 1760, kRefW, kRefH - 1760, {{0, Hex(0x84bd95)}, {1, Hex(0x6fa883)}});
}

void DrawFgBamboo(cairo_t* cr) {
  const double ground = kFgH;
  // Back row of stalks, then the front row, darker and thicker.
  struct Row {
    int count;
    double wMin, wMax, hMin, hMax;
    Color body, node, leaf;
    uint64_t seed;
  };
  const Row rows[] = {
      {22, 14, 20, 520, 900, Hex(0x79b48a), Hex(0x6aa67c), Hex(0x74b186), 41},
      {14, 20, 28, 600, 980, Hex(0x5c9a70), Hex(0x4d8a61), Hex(0x58976c), 43},
  };
  for (const auto& row : rows) {
    Rng rng(row.seed);
    for (int i = 0; i < row.count; ++i) {
      double x = (i + rng.Range(0.15, 0.85)) * kFgW / row.count;
      double w = rng.Range(row.wMin, row.wMax), h = rng.Range(row.hMin, row.hMax);
      double lean = rng.Range(-0.06, 0.06);
      // Fixed outside Tiled, like the sizes above, so all three copies of a stalk match and the
      // strip's edges join. The rows use 4100 to 4121 and 4300 to 4313, so no two stalks share a
      // seed.
      uint64_t seed = row.seed * 100 + static_cast<uint64_t>(i);
      Tiled(x, [&](double tx) { StalkWithLeaves(cr, tx, ground, w, h, lean, row.body, row.node, row.leaf, seed); });
    }
    // Only the back row is hazed, before the front row is drawn. The row is recognised by its
    // seed, so changing 41 in the table means changing it here too.
    if (row.seed == 41) HazeBand(cr, 300, ground, kFgW, Hex(0xdfeed4, 0.35));
  }
  // Low bushes and the mossy ground in front.
  RidgeSpec bush{150, 36, 6, 3, 0.55, 0, 45};
  // Base and bottom are both the strip's lower edge, so the ridge is filled from its profile down
  // to there.
  Ridge(cr, kFgW, ground, ground, bush, Hex(0x4a8760));
  RidgeSpec earth{70, 14, 4, 2, 0.5, 0, 47};
  Ridge(cr, kFgW, ground, ground, earth, Hex(0x3f7854));
}

SpriteImage DrawDecorationBambooLeft() {
  // Two close stalks come in from the left edge with leaves hanging into the sky.
  return MakeSprite("Bg_1_1", 560, 860, [](cairo_t* cr) {
    Color body = Hex(0x3e7f57), node = Hex(0x326d49), leaf = Hex(0x3b7a53);
    // The stalks run from y 900 up to -80 on an 860-high canvas, so both ends are cut off and they
    // seem to continue beyond the sprite.
    BambooStalk(cr, 40, 900, 42, 980, 0.02, body, node);
    BambooStalk(cr, 120, 900, 30, 980, 0.06, Mix(body, Hex(0xffffff), 0.1), node);
    LeafSpray(cr, 60, 240, 0.55, 6, 170, leaf, 5);
    LeafSpray(cr, 150, 470, 0.35, 5, 150, Mix(leaf, Hex(0xffffff), 0.1), 6);
    LeafSpray(cr, 60, 640, 0.75, 5, 140, leaf, 7);
    LeafSpray(cr, 170, 90, 0.95, 6, 190, leaf, 8);
  });
}

SpriteImage DrawDecorationBambooRight() {
  // A leafy twig hanging from the top right corner.
  return MakeSprite("Bg_1_2", 480, 620, [](cairo_t* cr) {
    Color leaf = Hex(0x3b7a53);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, Hex(0x3e7f57));
    cairo_set_line_width(cr, 12);
    // Starts outside the 480-wide canvas, which hides the twig's round cap.
    cairo_move_to(cr, 500, -10);
    cairo_curve_to(cr, 400, 120, 330, 220, 250, 330);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 380, 150);
    cairo_curve_to(cr, 320, 200, 240, 220, 170, 230);
    cairo_stroke(cr);
    // The first two sprays sit exactly on the ends of the two twigs. Angles above half of pi point
    // them down and to the left, away from the corner.
    LeafSpray(cr, 250, 330, kPi * 0.62, 6, 200, leaf, 21);
    LeafSpray(cr, 170, 230, kPi * 0.8, 5, 170, Mix(leaf, Hex(0xffffff), 0.1), 22);
    LeafSpray(cr, 420, 90, kPi * 0.55, 5, 180, leaf, 23);
  });
}

}  // namespace ContentTool
