/*
 * Paints button faces and flat icons with Cairo. A face is a stack of shadow copies, lip, face and
 * highlight; an icon builds paths from offsets that are fractions of its size around its centre,
 * with y growing downward, then fills or strokes them. Later shapes cover earlier ones, so the
 * order of calls is part of each picture. A plain fill or stroke empties the current path, and the
 * next shape relies on that. Clips and transforms are undone with save and restore, but many icons
 * leave their colour and line settings on the context.
 */
#include "content/tools/art/ui/UiKit.h"

#include <algorithm>
#include <cmath>

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Strokes the current path and empties it. The colour, width, round caps and round joins stay set
// on the context, so a caller that must not leak them wraps the call in save and restore, as
// IconQuestion does.
void StrokeWith(cairo_t* cr, Color c, double width) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A triangle with rounded corners, pointing right.
void RoundedTrianglePath(cairo_t* cr, double cx, double cy, double s, double r) {
  double h = s, w = s * 0.9;
  // The split is uneven because a triangle looks off-centre when its box is centred. With s = 100,
  // w is 90 and the shape runs from cx - 37.8 to cx + 52.2, so cx falls between the middle of the
  // box and the centre of mass.
  double x0 = cx - w * 0.42, x1 = cx + w * 0.58;
  std::pair<double, double> p[3] = {{x0, cy - h / 2}, {x1, cy}, {x0, cy + h / 2}};
  cairo_new_sub_path(cr);
  for (int i = 0; i < 3; ++i) {
    // Adding 2 modulo 3 gives the previous corner without a negative index: for i = 0, a is p[2],
    // b is p[0] and c is p[1].
    auto a = p[(i + 2) % 3], b = p[i], c = p[(i + 1) % 3];
    // Back off from corner b towards a and c by r, and round through b.
    double abx = a.first - b.first, aby = a.second - b.second, la = std::hypot(abx, aby);
    double cbx = c.first - b.first, cby = c.second - b.second, lc = std::hypot(cbx, cby);
    // The side lengths are divisors, so s must not be zero, and r has to stay below half a side or
    // neighbouring corners would overlap. IconPlay passes 0.14 of s, well inside that.
    double sx = b.first + abx / la * r, sy = b.second + aby / la * r;
    double ex = b.first + cbx / lc * r, ey = b.second + cby / lc * r;
    if (i == 0) {
      cairo_move_to(cr, sx, sy);
    } else {
      cairo_line_to(cr, sx, sy);
    }
    // Both control points sit on the corner, so the curve bends towards b without reaching it:
    // halfway along, it is three quarters b plus an eighth of each end point.
    cairo_curve_to(cr, b.first, b.second, b.first, b.second, ex, ey);
  }
  cairo_close_path(cr);
}
}  // namespace

double ButtonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Color face, Color lip) {
  // The lip is 7% of the height but at least 6 units: h = 200 gives 14, while h = 50 would give
  // 3.5 and gets 6. The height must exceed the lip, or no face is left.
  double lipH = std::max(6.0, h * 0.07);
  double faceH = h - lipH;
  // Soft shadow: a few widening, fading copies.
  for (int i = 3; i >= 1; --i) {
    // The copies overlap, so the middle darkens to about 14% black while the rim stays at 5%. The
    // widest one (i = 3) reaches 1 unit past each side and 5.5 below y + h, so the shadow needs
    // room outside the w x h box.
    FillRoundedRect(cr, x + 2 - i, y + lipH + 4 - i * 0.5, w - 4 + 2 * i, faceH + i, radius + i, Hex(0x000000, 0.05));
  }
  // The lip has the face's full size, shifted down by lipH. The face then covers all but its lower
  // rim, and the lip ends exactly at y + h.
  FillRoundedRect(cr, x, y + lipH, w, faceH, radius, lip);
  FillRoundedRect(cr, x, y, w, faceH, radius, face);
  // A faint lighter band at the top of the face gives it a little volume.
  cairo_save(cr);
  // The gradient fills a plain rectangle, so the clip is what keeps it inside the rounded corners.
  // A clip can only shrink, hence the save and restore around it.
  RoundedRectPath(cr, x, y, w, faceH, radius);
  cairo_clip(cr);
  // The last stop is the face colour at zero alpha, so the band melts into the face halfway down
  // without a visible edge.
  FillVerticalGradient(cr, x, y, w, faceH * 0.5, {{0, Lighten(face, 0.22)}, {1, WithAlpha(face, 0)}});
  cairo_restore(cr);
  return faceH;
}

double RoundFace(cairo_t* cr, double x, double y, double d, Color face, Color lip) {
  // The box includes the lip: d = 100 gives a lip of 7 and a face 100 wide and 93 high. The 93 is
  // returned for centring an icon.
  return ButtonFace(cr, x, y, d, d, d / 2, face, lip);
}

void IconPlay(cairo_t* cr, double cx, double cy, double s, Color c) {
  RoundedTrianglePath(cr, cx, cy, s, s * 0.14);
  SetColor(cr, c);
  cairo_fill(cr);
}

void DrawCherryPair(cairo_t* cr, double cx, double cy, double s) {
  // Two cherries on a forked stem, with a leaf; s is the pair's height.
  double r = s * 0.25;
  // The centres are 0.42 s apart and each fruit is 0.5 s wide, so the two overlap by 0.08 s. The
  // right one is painted second and lies in front.
  double lx = cx - s * 0.2, rx = cx + s * 0.22, by = cy + s * 0.22;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Hex(0x4a7a2a));
  cairo_set_line_width(cr, s * 0.06);
  double topX = cx + s * 0.08, topY = cy - s * 0.42;
  // The stems start inside the fruits, 0.8 r above their centres, and are painted first, so the
  // cherries hide the lower ends.
  cairo_move_to(cr, lx, by - r * 0.8);
  cairo_curve_to(cr, lx + s * 0.05, cy - s * 0.1, topX - s * 0.1, topY + s * 0.1, topX, topY);
  cairo_move_to(cr, rx, by - r * 0.8 + s * 0.04);
  cairo_curve_to(cr, rx - s * 0.02, cy - s * 0.08, topX + s * 0.04, topY + s * 0.15, topX, topY);
  cairo_stroke(cr);
  cairo_restore(cr);
  LeafPath(cr, topX, topY, s * 0.34, s * 0.16, -0.35);
  SetColor(cr, Hex(0x5fb548));
  cairo_fill(cr);
  for (double x : {lx, rx}) {
    // Comparing doubles with == is sound here, since x is an unchanged copy of lx or rx. The right
    // cherry hangs 0.04 s lower, matching the start of its stem.
    double y = x == lx ? by : by + s * 0.04;
    FillCircle(cr, x, y, r, Hex(0xd62839));
    // Flat shading: a darker lower crescent and a small highlight.
    cairo_save(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_clip(cr);
    // This circle is shifted by about 0.57 r and reaches 1.47 r from the fruit's centre, so
    // without the clip it would spill over the edge.
    FillCircle(cr, x + r * 0.35, y + r * 0.45, r * 0.9, Hex(0xb01e2f));
    cairo_restore(cr);
    FillEllipse(cr, x - r * 0.35, y - r * 0.35, r * 0.22, r * 0.3, Hex(0xffffff, 0.8));
  }
}

void IconCherry(cairo_t* cr, double cx, double cy, double s) { DrawCherryPair(cr, cx, cy, s); }

void IconQuestion(cairo_t* cr, double cx, double cy, double s, Color c) {
  cairo_save(cr);
  // cairo_arc draws a line from any current point to its start, so the path has to be empty here.
  cairo_new_path(cr);
  // Angles grow clockwise on screen, so this runs from the left, over the top, to the lower right:
  // 189 to 405 degrees. The curve that follows continues from there into the stem.
  cairo_arc(cr, cx, cy - s * 0.14, s * 0.24, kPi * 1.05, kPi * 2.25);
  cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.02, cx, cy + s * 0.04, cx, cy + s * 0.2);
  StrokeWith(cr, c, s * 0.14);
  FillCircle(cr, cx, cy + s * 0.4, s * 0.085, c);
  cairo_restore(cr);
}

void IconSpeaker(cairo_t* cr, double cx, double cy, double s, Color c, bool on) {
  double x0 = cx - s * 0.42;
  PolygonPath(cr, {{x0, cy - s * 0.14}, {x0 + s * 0.18, cy - s * 0.14}, {x0 + s * 0.44, cy - s * 0.38},
                   {x0 + s * 0.44, cy + s * 0.38}, {x0 + s * 0.18, cy + s * 0.14}, {x0, cy + s * 0.14}});
  SetColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.05);
  // The stroke keeps the path for the fill. Its round joins soften the corners and grow the
  // outline by half the line width, 0.025 s.
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  double ax = x0 + s * 0.5;
  if (on) {
    for (int i = 0; i < 2; ++i) {
      cairo_new_path(cr);
      // The radii are 0.2 s and 0.37 s. The outer wave with its stroke ends about 0.49 s right of
      // cx, just inside the box. A fresh path per wave stops Cairo from joining them.
      cairo_arc(cr, ax, cy, s * (0.2 + 0.17 * i), -0.85, 0.85);
      StrokeWith(cr, c, s * 0.085);
    }
  } else {
    // The muted cross takes the place of the waves and is always cherry red, whatever c is.
    double x1 = ax + s * 0.1, x2 = ax + s * 0.38, h = s * 0.14;
    cairo_move_to(cr, x1, cy - h);
    cairo_line_to(cr, x2, cy + h);
    cairo_move_to(cr, x2, cy - h);
    cairo_line_to(cr, x1, cy + h);
    StrokeWith(cr, Ui::CherryRed(), s * 0.09);
  }
}

void IconShield(cairo_t* cr, double cx, double cy, double s, Color c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s * 0.45);
  // The outline runs down the right side and back up the left. The last two curves mirror the
  // first two with their control points in reverse order, so a change on one side needs its twin
  // on the other.
  cairo_curve_to(cr, cx + s * 0.18, cy - s * 0.34, cx + s * 0.3, cy - s * 0.33, cx + s * 0.38, cy - s * 0.32);
  cairo_curve_to(cr, cx + s * 0.38, cy + s * 0.06, cx + s * 0.22, cy + s * 0.32, cx, cy + s * 0.46);
  cairo_curve_to(cr, cx - s * 0.22, cy + s * 0.32, cx - s * 0.38, cy + s * 0.06, cx - s * 0.38, cy - s * 0.32);
  cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.33, cx - s * 0.18, cy - s * 0.34, cx, cy - s * 0.45);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_move_to(cr, cx - s * 0.16, cy + s * 0.0);
  cairo_line_to(cr, cx - s * 0.03, cy + s * 0.13);
  cairo_line_to(cr, cx + s * 0.18, cy - s * 0.12);
  StrokeWith(cr, Hex(0xffffff), s * 0.09);
}

void IconHouse(cairo_t* cr, double cx, double cy, double s, Color c) {
  PolygonPath(cr, {{cx - s * 0.44, cy - s * 0.02}, {cx, cy - s * 0.42}, {cx + s * 0.44, cy - s * 0.02}});
  SetColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.08);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // The walls start 0.06 s above the roof's base, so no gap can show between them. Walls and door
  // both end at cy + 0.38 s.
  FillRoundedRect(cr, cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.46, s * 0.06, c);
  FillRoundedRect(cr, cx - s * 0.08, cy + s * 0.12, s * 0.16, s * 0.26, s * 0.04, Hex(0xffffff));
}

void IconRestart(cairo_t* cr, double cx, double cy, double s, Color c) {
  cairo_new_path(cr);
  // The arc sweeps 1.8 pi, which leaves a gap of 36 degrees near the top.
  cairo_arc(cr, cx, cy, s * 0.32, -kPi * 0.35, kPi * 1.45);
  StrokeWith(cr, c, s * 0.13);
  // The arrow head at the end of the arc.
  double a = -kPi * 0.35, hx = cx + std::cos(a) * s * 0.32, hy = cy + std::sin(a) * s * 0.32;
  PolygonPath(cr, {{hx - s * 0.2, hy - s * 0.08}, {hx + s * 0.12, hy - s * 0.2}, {hx + s * 0.06, hy + s * 0.14}});
  SetColor(cr, c);
  cairo_fill(cr);
}

void IconStar(cairo_t* cr, double cx, double cy, double s, Color c) {
  StarPath(cr, cx, cy + s * 0.04, s * 0.48, s * 0.22, 5, 0);
  SetColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void IconPodium(cairo_t* cr, double cx, double cy, double s, Color c) {
  double u = s * 0.27;
  // Top offset and height add up to 0.4 s for all three bars, so they share a floor. Raising a bar
  // means changing both numbers by the same amount.
  FillRoundedRect(cr, cx - u * 0.5, cy - s * 0.1, u, s * 0.5, s * 0.04, c);
  FillRoundedRect(cr, cx - u * 1.55, cy + s * 0.06, u, s * 0.34, s * 0.04, WithAlpha(c, 0.75));
  FillRoundedRect(cr, cx + u * 0.55, cy + s * 0.14, u, s * 0.26, s * 0.04, WithAlpha(c, 0.6));
  StarPath(cr, cx, cy - s * 0.3, s * 0.15, s * 0.07, 5, 0);
  SetColor(cr, Hex(0xffc53d));
  cairo_fill(cr);
}

void IconShare(cairo_t* cr, double cx, double cy, double s, Color c) {
  double ax = cx + s * 0.26, ay = cy - s * 0.26, bx = cx - s * 0.26, by = cy, dx = cx + s * 0.26, dy = cy + s * 0.26;
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, bx, by);
  cairo_line_to(cr, dx, dy);
  StrokeWith(cr, c, s * 0.08);
  // The discs come after the lines and cover their ends and the bend.
  for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{dx, dy}}) FillCircle(cr, x, y, s * 0.14, c);
}

void IconFilm(cairo_t* cr, double cx, double cy, double s, Color c) {
  FillRoundedRect(cr, cx - s * 0.46, cy - s * 0.3, s * 0.64, s * 0.6, s * 0.1, c);
  PolygonPath(cr, {{cx + s * 0.22, cy - s * 0.06}, {cx + s * 0.46, cy - s * 0.24}, {cx + s * 0.46, cy + s * 0.24},
                   {cx + s * 0.22, cy + s * 0.06}});
  SetColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  IconPlay(cr, cx - s * 0.15, cy, s * 0.26, Hex(0xffffff));
}

void IconHeroHead(cairo_t* cr, double cx, double cy, double s, Color body, Color band) {
  double w = s * 0.8, h = s * 0.72;
  double x = cx - w / 2, y = cy - h / 2;
  cairo_save(cr);
  RoundedRectPath(cr, x, y, w, h, s * 0.3);
  SetColor(cr, body);
  cairo_fill_preserve(cr);
  // The clip reuses the head outline kept by the fill, so the band can be a plain rectangle and
  // still follow the rounded sides.
  cairo_clip(cr);
  cairo_rectangle(cr, x, y + h * 0.22, w, h * 0.17);
  SetColor(cr, band);
  cairo_fill(cr);
  cairo_restore(cr);
  // Band tails fly out behind.
  for (int i = 0; i < 2; ++i) {
    // The tails lie outside the head, so they must come after the restore. They start at 0.31 h,
    // about the middle of the band, which spans 0.22 h to 0.39 h.
    LeafPath(cr, x + s * 0.02, y + h * 0.31, s * 0.34, s * 0.12, kPi + 0.25 + i * 0.35);
    SetColor(cr, band);
    cairo_fill(cr);
  }
  // Both eyes sit right of the middle and the pupils are nudged further right, so the head looks
  // to the right, away from the tails.
  for (double ex : {0.58, 0.82}) {
    FillEllipse(cr, x + w * ex, y + h * 0.6, s * 0.06, s * 0.08, Hex(0xffffff));
    FillEllipse(cr, x + w * ex + s * 0.017, y + h * 0.61, s * 0.03, s * 0.045, Hex(0x111118));
  }
}

void DrawWatermelon(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // Deep green rind with lighter stripes, a flat shadow and a shine.
  FillEllipse(cr, cx, cy, rx, ry, Hex(0x2f8f3a));
  cairo_save(cr);
  EllipsePath(cr, cx, cy, rx, ry);
  cairo_clip(cr);
  SetColor(cr, Hex(0x61c05a));
  for (int i = -3; i <= 3; ++i) {
    double x = cx + i * rx * 0.3;
    cairo_new_path(cr);
    cairo_move_to(cr, x, cy - ry * 1.1);
    for (int k = 0; k <= 12; ++k) {
      double t = k / 12.0;
      double yy = cy - ry * 1.1 + t * ry * 2.2;
      // The first term bulges each stripe outward in proportion to i, which makes the rind look
      // round: stripe 1 goes from 0.3 rx at the ends to about 0.42 rx in the middle, while stripe
      // 0 has only the small wobble of the second term.
      double bend = std::sin(t * kPi) * i * rx * 0.12 + std::sin(t * kPi * 5) * rx * 0.025;
      cairo_line_to(cr, x + bend, yy);
    }
    cairo_set_line_width(cr, rx * 0.11);
    cairo_stroke(cr);
  }
  FillEllipse(cr, cx + rx * 0.3, cy + ry * 0.45, rx * 0.95, ry * 0.7, Hex(0x0b3d16, 0.25));
  FillEllipse(cr, cx - rx * 0.4, cy - ry * 0.45, rx * 0.28, ry * 0.16, Hex(0xffffff, 0.55));
  cairo_restore(cr);
}

void IconWatermelonSlice(cairo_t* cr, double cx, double cy, double s) {
  // A half-round slice, cut side up.
  double r = s * 0.46;
  cairo_new_path(cr);
  // From 0 to pi the arc passes below the centre, and closing the path draws the flat cut on top.
  // Three such halves shrink from r to 0.86 r and 0.78 r, so each leaves a rim of the one before.
  cairo_arc(cr, cx, cy - s * 0.12, r, 0, kPi);
  cairo_close_path(cr);
  SetColor(cr, Hex(0x2f8f3a));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.12, r * 0.86, 0, kPi);
  cairo_close_path(cr);
  SetColor(cr, Hex(0xf4f1d0));
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.12, r * 0.78, 0, kPi);
  cairo_close_path(cr);
  SetColor(cr, Hex(0xff4f5e));
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    // Five seeds from 0.15 pi to 0.85 pi, symmetric about straight down.
    double a = kPi * (0.15 + 0.175 * i);
    FillEllipse(cr, cx + std::cos(a) * r * 0.45, cy - s * 0.12 + std::sin(a) * r * 0.45, s * 0.025, s * 0.04,
                Hex(0x2a1a1a));
  }
}

void IconLock(cairo_t* cr, double cx, double cy, double s, Color c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.12, s * 0.2, kPi, 2 * kPi);
  cairo_line_to(cr, cx + s * 0.2, cy);
  // The left leg is a subpath of its own, because the arc began on that side. Both legs end at cy,
  // where the body painted next hides their round caps.
  cairo_move_to(cr, cx - s * 0.2, cy);
  cairo_line_to(cr, cx - s * 0.2, cy - s * 0.12);
  StrokeWith(cr, c, s * 0.09);
  FillRoundedRect(cr, cx - s * 0.32, cy - s * 0.04, s * 0.64, s * 0.46, s * 0.08, c);
  FillCircle(cr, cx, cy + s * 0.16, s * 0.06, Hex(0xffffff));
}

void IconClose(cairo_t* cr, double cx, double cy, double s, Color c) {
  double d = s * 0.3;
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  StrokeWith(cr, c, s * 0.14);
}

void IconStickBridge(cairo_t* cr, double cx, double cy, double s, Color c) {
  // Two platforms with a stick laid across the gap and a little hero on the left one.
  double base = cy + s * 0.44, top = cy + s * 0.06;
  FillRoundedRect(cr, cx - s * 0.48, top, s * 0.3, base - top, s * 0.03, c);
  FillRoundedRect(cr, cx + s * 0.22, top, s * 0.26, base - top, s * 0.03, c);
  FillRoundedRect(cr, cx + s * 0.32, top, s * 0.06, s * 0.04, s * 0.01, Ui::CherryRed());
  // The gap runs from cx - 0.18 s to cx + 0.22 s. The stick overlaps the left platform by 0.02 s
  // and the right one by 0.14 s, its underside level with their tops.
  FillRoundedRect(cr, cx - s * 0.2, top - s * 0.05, s * 0.56, s * 0.05, s * 0.02, Hex(0x6b4f3a));
  IconHeroHead(cr, cx - s * 0.34, top - s * 0.17, s * 0.3, c, Ui::CherryRed());
}

void IconBlade(cairo_t* cr, double cx, double cy, double s, Color c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Moving the origin first makes the rotation turn about the icon's centre. The parts are drawn
  // upright, and the negative angle tips the point to the upper left.
  cairo_rotate(cr, -kPi / 4);
  FillRoundedRect(cr, -s * 0.05, -s * 0.5, s * 0.1, s * 0.72, s * 0.05, c);
  FillRoundedRect(cr, -s * 0.16, s * 0.2, s * 0.32, s * 0.07, s * 0.03, Hex(0xffc53d));
  FillRoundedRect(cr, -s * 0.045, s * 0.26, s * 0.09, s * 0.22, s * 0.04, Hex(0x6b4f3a));
  cairo_restore(cr);
}

}  // namespace ContentTool
