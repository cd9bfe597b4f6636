/*
 * Paints the sprites of a run from a table of recipes, each joining a name, a pixel size and a
 * drawing function with optional slice borders and a pivot. DrawPlaySprites first fills the whole
 * table, then hands its indices to ParallelFor, where MakeSprite renders a recipe and the border
 * and pivot are copied onto the result. A job writes to its own slot of a presized vector, so the
 * sprites come out in table order. The drawing functions capture nothing and use fixed
 * coordinates, so changing a recipe's size does not rescale its art.
 */
#include "content/tools/art/PlayArt.h"

#include <cmath>
#include <functional>

#include "content/tools/art/ui/UiKit.h"
#include "content/tools/core/Parallel.h"

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Filled by position in braces, so the field order matters; trailing fields may be left out and
// then mean no slicing and a centred pivot.
struct Recipe {
  const char* name;
  int w, h;
  std::function<void(cairo_t*)> draw;
  std::array<int, 4> border{0, 0, 0, 0};
  // Pivots are fractions of the sprite's size with y counted up from the bottom, while cairo's y
  // counts down from the top.
  double pivotX = 0.5, pivotY = 0.5;
};

// Leaves the cairo source set to `c`, so a caller must set its own colour again before drawing
// more.
void Sparkle(cairo_t* cr, double x, double y, double r, Color c) {
  StarPath(cr, x, y, r, r * 0.22, 4, 0);
  SetColor(cr, c);
  cairo_fill(cr);
}

void PointingHand(cairo_t* cr) {
  // A white glove pointing up, dark outline: the tap hint.
  cairo_new_path(cr);
  RoundedRectPath(cr, 58, 10, 30, 96, 15);              // index finger
  RoundedRectPath(cr, 86, 58, 26, 56, 13);              // middle
  RoundedRectPath(cr, 108, 66, 24, 50, 12);             // ring
  RoundedRectPath(cr, 34, 78, 30, 44, 15);              // thumb
  RoundedRectPath(cr, 40, 92, 92, 62, 26);              // palm
  // The finger and palm shapes overlap, for example index finger and palm between y 92 and 106.
  // Winding keeps such areas solid, where an even-odd fill would cut holes in them.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  SetColor(cr, Hex(0x1f2233));
  cairo_set_line_width(cr, 12);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Stroke first and keep the path: the white fill then hides the inner half of the 12-unit line
  // and the seams between fingers, leaving a 6-unit outline around the joined shape.
  cairo_stroke_preserve(cr);
  SetColor(cr, Hex(0xffffff));
  cairo_fill(cr);
  FillRoundedRect(cr, 64, 16, 10, 30, 5, Hex(0xe6eaf2));
}

}  // namespace

std::vector<SpriteImage> DrawPlaySprites() {
  std::vector<Recipe> r;
  // The platform: a near-black pillar with a slightly lighter top edge.
  r.push_back({"platform", 48, 96, [](cairo_t* cr) {
                 FillVerticalGradient(cr, 0, 0, 48, 96, {{0, Hex(0x1c1d26)}, {1, Hex(0x14151b)}});
                 // Painted over the body. Its 7 units are less than the smallest border of 12, so
                 // the light edge stays within a slice that keeps its height.
                 FillVerticalGradient(cr, 0, 0, 48, 7, {{0, Hex(0x3a3c4b)}, {1, Hex(0x272936)}});
               }, {12, 12, 12, 36}});
  r.push_back({"red_area", 22, 14, [](cairo_t* cr) {
                 // The top is flat and only the lower corners are curved. The pivot y of 1.0 lies
                 // on that flat edge, so the mark hangs down from the point where it is placed.
                 cairo_new_path(cr);
                 cairo_move_to(cr, 0, 0);
                 cairo_line_to(cr, 22, 0);
                 cairo_line_to(cr, 22, 9);
                 cairo_curve_to(cr, 22, 12, 20, 14, 17, 14);
                 cairo_line_to(cr, 5, 14);
                 cairo_curve_to(cr, 2, 14, 0, 12, 0, 9);
                 cairo_close_path(cr);
                 SetColor(cr, Hex(0xe63946));
                 cairo_fill(cr);
                 FillRoundedRect(cr, 2, 0, 18, 3, 1.5, Hex(0xff7a85));
               }, {0, 0, 0, 0}, 0.5, 1.0});
  r.push_back({"stick", 10, 48, [](cairo_t* cr) {
                 // With the pivot at the bottom centre, lengthening or turning the stick about it
                 // leaves the foot in place. The two borders of 6 leave 36 of the 48 units to
                 // stretch.
                 FillRoundedRect(cr, 0, 0, 10, 48, 2, Hex(0x2b2421));
                 FillRoundedRect(cr, 1, 1, 3, 46, 1.5, Hex(0x4a3d36));
               }, {0, 6, 0, 6}, 0.5, 0.0});
  r.push_back({"cherry", 66, 66, [](cairo_t* cr) { DrawCherryPair(cr, 33, 35, 60); }});
  r.push_back({"cherry_burst", 170, 170, [](cairo_t* cr) {
                 cairo_set_line_width(cr, 6);
                 SetColor(cr, Hex(0xffffff, 0.85));
                 cairo_arc(cr, 85, 85, 62, 0, 2 * kPi);
                 cairo_stroke(cr);
                 for (int i = 0; i < 8; ++i) {
                   // Steps of 45 degrees, turned by 0.2 radians so that no spark sits exactly on
                   // an axis; large white and small yellow sparks alternate.
                   double a = i * kPi / 4 + 0.2;
                   Sparkle(cr, 85 + std::cos(a) * 72, 85 + std::sin(a) * 72, i % 2 ? 12 : 18,
                           i % 2 ? Hex(0xffd166) : Hex(0xffffff));
                 }
               }});
  r.push_back({"watermelon", 224, 204, [](cairo_t* cr) {
                 DrawWatermelon(cr, 112, 102, 108, 98);
               }});
  r.push_back({"watermelon_half", 140, 84, [](cairo_t* cr) {
                 // A cut half seen from the side, flesh up.
                 cairo_new_path(cr);
                 // With y pointing down, the arc from 0 to pi runs through the bottom, from y 10
                 // to y 76, and closing the path makes the flat cut.
                 cairo_arc(cr, 70, 10, 66, 0, kPi);
                 cairo_close_path(cr);
                 SetColor(cr, Hex(0x2f8f3a));
                 cairo_fill(cr);
                 FillRoundedRect(cr, 4, 4, 132, 14, 7, Hex(0xff4f5e));
                 // Starts at 14 while the red band ends at 18, so the overlap leaves no gap
                 // between flesh and rind.
                 FillRoundedRect(cr, 4, 14, 132, 6, 3, Hex(0xf4f1d0));
                 for (int i = 0; i < 6; ++i) FillEllipse(cr, 22 + i * 19, 10, 3, 2.5, Hex(0x2a1a1a));
               }});
  r.push_back({"watermelon_chunk", 56, 56, [](cairo_t* cr) {
                 PolygonPath(cr, {{6, 10}, {50, 6}, {28, 50}});
                 SetColor(cr, Hex(0xff4f5e));
                 cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                 cairo_set_line_width(cr, 6);
                 // Stroking in the fill colour with round joins softens the triangle's corners and
                 // grows it by 3 units on each side.
                 cairo_stroke_preserve(cr);
                 cairo_fill(cr);
                 FillRoundedRect(cr, 4, 4, 48, 8, 4, Hex(0x2f8f3a));
                 FillEllipse(cr, 28, 24, 3, 4, Hex(0x2a1a1a));
               }});
  r.push_back({"juice_drop", 30, 40, [](cairo_t* cr) {
                 cairo_new_path(cr);
                 cairo_move_to(cr, 15, 2);
                 cairo_curve_to(cr, 22, 14, 28, 20, 28, 27);
                 // The arc spans x 28 to 2 at y 27, exactly where the first curve ends and the
                 // next begins, so the outline has no extra joining line.
                 cairo_arc(cr, 15, 27, 13, 0, kPi);
                 cairo_curve_to(cr, 2, 20, 8, 14, 15, 2);
                 cairo_close_path(cr);
                 SetColor(cr, Hex(0xff3b4e));
                 cairo_fill(cr);
                 FillEllipse(cr, 11, 26, 3, 5, Hex(0xffffff, 0.6));
               }});
  r.push_back({"juice_splash", 230, 230, [](cairo_t* cr) {
                 // A local generator with a fixed seed keeps the splash independent of the order
                 // in which parallel jobs run.
                 Rng rng(77);
                 for (int i = 0; i < 14; ++i) {
                   // The farthest drop reaches 92 + 20 = 112 from the centre, just inside the half
                   // width of 115.
                   double a = rng.Range(0, 2 * kPi), d = rng.Range(30, 92), rr = rng.Range(8, 20);
                   FillCircle(cr, 115 + std::cos(a) * d, 115 + std::sin(a) * d, rr, Hex(0xff3b4e, 0.85));
                 }
                 FillCircle(cr, 115, 115, 46, Hex(0xff3b4e, 0.9));
               }});
  r.push_back({"appear_ring", 230, 230, [](cairo_t* cr) {
                 cairo_set_line_width(cr, 14);
                 SetColor(cr, Hex(0xffffff, 0.8));
                 cairo_arc(cr, 115, 115, 96, 0, 2 * kPi);
                 // Stroking also clears the path; otherwise the second circle would be joined to
                 // the first by a line.
                 cairo_stroke(cr);
                 cairo_set_line_width(cr, 5);
                 SetColor(cr, Hex(0xfff3b0, 0.9));
                 cairo_arc(cr, 115, 115, 76, 0, 2 * kPi);
                 cairo_stroke(cr);
               }});
  r.push_back({"dust", 90, 64, [](cairo_t* cr) {
                 Color c = Hex(0xf2efe8, 0.8);
                 // The puffs are filled one by one, so their translucent overlaps look denser: two
                 // layers of 0.8 give 0.96.
                 FillCircle(cr, 26, 40, 20, c);
                 FillCircle(cr, 48, 30, 26, c);
                 FillCircle(cr, 68, 42, 18, c);
               }});
  r.push_back({"spark", 40, 40, [](cairo_t* cr) {
                 FillRadialGlow(cr, 20, 20, 20, Hex(0xffffff, 0.9), Hex(0xffffff, 0));
                 Sparkle(cr, 20, 20, 18, Hex(0xffffff));
               }});
  r.push_back({"perfect", 480, 150, [](cairo_t* cr) {
                 DrawText(cr, "PERFECT", 240, 108, TextAlign::Center,
                          {FontId::Display, 104, Hex(0xfff1a8), Hex(0x1f2233), 7, Hex(0x000000, 0.25), 7,
                           Hex(0xffb02e)});
                 Sparkle(cr, 30, 40, 22, Hex(0xffffff));
                 Sparkle(cr, 452, 110, 18, Hex(0xffffff));
                 Sparkle(cr, 460, 30, 12, Hex(0xfff1a8));
               }});
  r.push_back({"text_plus1", 110, 80, [](cairo_t* cr) {
                 DrawText(cr, "+1", 55, 64, TextAlign::Center,
                          {FontId::Display, 68, Hex(0xffffff), Hex(0xe63946), 6});
               }});
  // The corner radius of 40 fits inside the 44-pixel borders, so corners are never stretched; the
  // middle 8 of 96 pixels take up the resizing.
  r.push_back({"score_bg", 96, 96, [](cairo_t* cr) { FillRoundedRect(cr, 0, 0, 96, 96, 40, Hex(0x14151c, 0.4)); },
               {44, 44, 44, 44}});
  r.push_back({"cherry_count_bg", 250, 100, [](cairo_t* cr) {
                 FillRoundedRect(cr, 0, 8, 250, 84, 42, Hex(0x14151c, 0.4));
                 FillCircle(cr, 50, 50, 40, Hex(0xffffff, 0.95));
                 DrawCherryPair(cr, 50, 52, 56);
               }});
  // The pivot is the fingertip: 0.45 * 160 = 72 across and 0.08 * 170 = 13.6 down, close to the
  // tip of the index finger at x 73, y 10.
  r.push_back({"click_hand", 160, 170, [](cairo_t* cr) { PointingHand(cr); }, {0, 0, 0, 0}, 0.45, 0.92});
  r.push_back({"tap_ring", 180, 180, [](cairo_t* cr) {
                 cairo_set_line_width(cr, 8);
                 SetColor(cr, Hex(0xffffff, 0.9));
                 cairo_arc(cr, 90, 90, 40, 0, 2 * kPi);
                 cairo_stroke(cr);
                 cairo_set_line_width(cr, 5);
                 SetColor(cr, Hex(0xffffff, 0.5));
                 cairo_arc(cr, 90, 90, 72, 0, 2 * kPi);
                 cairo_stroke(cr);
               }});
  r.push_back({"sweep", 64, 64, [](cairo_t* cr) {
                 SetColor(cr, Hex(0xffffff, 0.38));
                 cairo_paint(cr);
               }, {8, 8, 8, 8}});

  std::vector<SpriteImage> out(r.size());
  // The jobs use the locals `r` and `out` by reference, so this relies on ParallelFor returning
  // only once they have all finished.
  ParallelFor(r.size(), [&](size_t i) {
    out[i] = MakeSprite(r[i].name, r[i].w, r[i].h, r[i].draw);
    // Set after MakeSprite, because assigning its result replaces the whole slot.
    out[i].border = r[i].border;
    out[i].pivotX = r[i].pivotX;
    out[i].pivotY = r[i].pivotY;
  });
  return out;
}

}  // namespace ContentTool
