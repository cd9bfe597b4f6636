/*
 * A drawing toolkit on top of cairo: colours, seeded random numbers, shapes, silhouettes, text and
 * surfaces. Functions ending in Path only add to the context's current path, so several can be
 * combined before one fill, while the filling functions also set a source and use the path up.
 * Coordinates have y pointing down, so heights are subtracted from a ground or base line. Text
 * depends on the shared gFonts: LoadFonts has to run before text is measured or drawn, and
 * UnloadFonts after the last use.
 */
#include "content/tools/art/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Colours
// ---------------------------------------------------------------------------
Color Hex(uint32_t rgb, double alpha) {
  // Splits 0xRRGGBB into channels from 0 to 1: 0xff8000 gives 1, about 0.5 and 0. Alpha is passed
  // separately and is not part of the number.
  return {static_cast<double>((rgb >> 16) & 0xFF) / 255.0, static_cast<double>((rgb >> 8) & 0xFF) / 255.0,
          static_cast<double>(rgb & 0xFF) / 255.0, alpha};
}

// Blends all four channels linearly; t = 0 gives a and t = 1 gives b. t is not clamped, so values
// outside that range run past the two colours.
Color Mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, double alpha) { return {c.r, c.g, c.b, alpha}; }
// White is given the colour's own alpha, so the blend changes the brightness and leaves the
// transparency alone. Darken does the same with black.
Color Lighten(Color c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Color Darken(Color c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }
void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// ---------------------------------------------------------------------------
// [SECTION] Deterministic randomness
// ---------------------------------------------------------------------------
uint64_t Rng::NextU64() {
  // splitmix64: tiny, fast and well distributed.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  // Unsigned 64-bit arithmetic wraps by definition, so a seed gives the same sequence on every
  // platform. Changing a constant here would change all art that draws from an Rng.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power 53. The
// result is at least 0 and below 1.
double Rng::Next() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Next(); }
// Both ends are included: Int(0, 2) takes the number modulo 3 and gives 0, 1 or 2. hiInclusive
// must not be below lo; one less would already make the divisor zero.
int Rng::Int(int lo, int hiInclusive) {
  return lo + static_cast<int>(NextU64() % static_cast<uint64_t>(hiInclusive - lo + 1));
}

// ---------------------------------------------------------------------------
// [SECTION] Paths and fills
// ---------------------------------------------------------------------------
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, so the corner arcs cannot overlap: a 100 x 40 box
  // with r = 30 gets 20, a capsule.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Starts a separate outline; otherwise cairo would draw a line from the previous shape's end to
  // the first arc. The four arcs then run clockwise from the top right, and cairo adds the
  // straight sides between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color c) {
  RoundedRectPath(cr, x, y, w, h, r);
  SetColor(cr, c);
  cairo_fill(cr);
}

// Adds a unit circle under a scaled matrix. Restoring drops the scale but not the path, which is
// not part of the saved state, so a later stroke has an even width. Both radii must be non-zero,
// because cairo rejects a scale of zero.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void FillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Color c) {
  EllipsePath(cr, cx, cy, rx, ry);
  SetColor(cr, c);
  cairo_fill(cr);
}

void FillCircle(cairo_t* cr, double cx, double cy, double r, Color c) { FillEllipse(cr, cx, cy, r, r, c); }

void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // The outline alternates between outer and inner points, starting straight up when rotation is
    // 0. Five points give ten corners, 36 degrees apart.
    double a = rotation - kPi / 2 + kPi * i / points;
    double r = (i % 2 == 0) ? rOuter : rInner;
    if (i == 0) {
      cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    } else {
      cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
  }
  cairo_close_path(cr);
}

void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  if (pts.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, pts[0].first, pts[0].second);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
  cairo_close_path(cr);
}

void FillVerticalGradient(cairo_t* cr, double x, double y, double w, double h, const std::vector<ColorStop>& stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
}

void FillRadialGlow(cairo_t* cr, double cx, double cy, double radius, Color inner, Color outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  // A mid stop keeps the glow soft instead of a linear cone.
  Color mid = Mix(inner, outer, 0.75);
  // At 35 per cent of the radius the colour is already three quarters of the way to the outer one:
  // a glow fading from alpha 1 to 0 has 0.25 left there.
  cairo_pattern_add_color_stop_rgba(p, 0.35, mid.r, mid.g, mid.b, mid.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Fills whatever path the caller has built, and clears it. Parts of the path above y0 or below y1
// take the plain end colours, as a cairo gradient extends them.
void FillPathVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Adds overlapping outlines that form one cloud only when filled with the winding rule, which
// FillCloud sets. The seed decides the shape, so the order of the rng calls matters: swapping or
// adding one changes existing clouds.
void CloudPath(cairo_t* cr, double cx, double baseY, double width, double height, uint64_t seed) {
  Rng rng(seed);
  int puffs = 3 + rng.Int(0, 2);
  double left = cx - width / 2;
  // A flat base capsule, then puffs of varied size along it; the middle ones are tallest.
  RoundedRectPath(cr, left, baseY - height * 0.42, width, height * 0.42, height * 0.21);
  for (int i = 0; i < puffs; ++i) {
    double t = (i + 0.5) / puffs;
    double bump = std::sin(t * kPi);
    // For three puffs t is 1/6, 1/2 and 5/6 and bump is 0.5, 1 and 0.5, so the radii are 0.45,
    // 0.62 and 0.45 of the height before the random factor.
    double r = height * (0.28 + 0.34 * bump) * rng.Range(0.85, 1.1);
    double px = left + width * (0.12 + 0.76 * t) + rng.Range(-0.04, 0.04) * width;
    cairo_new_sub_path(cr);
    cairo_arc(cr, px, baseY - height * 0.3 - r * 0.55, r, 0, 2 * kPi);
  }
}

void FillCloud(cairo_t* cr, double cx, double baseY, double width, double height, Color c, uint64_t seed) {
  cairo_save(cr);
  // Under the even-odd rule the overlaps of puffs and base would become holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  CloudPath(cr, cx, baseY, width, height, seed);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// [SECTION] Silhouettes
// ---------------------------------------------------------------------------
std::vector<double> RidgeProfile(int width, const RidgeSpec& ridge) {
  // Sums sine waves into width + 1 heights, one per pixel column including both ends. Every wave
  // makes a whole number of cycles over the width, so the last height matches the first and the
  // ridge tiles without a step. It needs a width and an octave count of at least 1, since both end
  // up as divisors.
  Rng rng(ridge.seed);
  std::vector<double> h(static_cast<size_t>(width) + 1, 0.0);
  struct Wave {
    double cycles, phase, amp;
  };
  std::vector<Wave> waves;
  double amp = 1.0, total = 0;
  int cycles = std::max(1, ridge.minCycles);
  for (int o = 0; o < ridge.octaves; ++o) {
    // Two waves per octave with slightly different whole-number frequencies keep it organic.
    for (int k = 0; k < 2; ++k) {
      // With cycles at 4, the first wave gets 4 or 5 cycles and the second 6 or 7.
      int c = cycles + k * std::max(1, cycles / 2) + rng.Int(0, 1);
      // Values in braces are evaluated left to right, so the phase is drawn before the amplitude
      // and a seed keeps giving the same ridge.
      waves.push_back({static_cast<double>(c), rng.Range(0, 2 * kPi), amp * rng.Range(0.6, 1.0)});
      total += waves.back().amp;
    }
    // Each octave is twice as fine and scaled by roughness: at 0.5 the amplitudes start from 1,
    // 0.5, 0.25.
    amp *= ridge.roughness;
    cycles *= 2;
  }
  for (int x = 0; x <= width; ++x) {
    double t = static_cast<double>(x) / width;
    double v = 0;
    for (const auto& w : waves) v += w.amp * std::sin(2 * kPi * w.cycles * t + w.phase);
    v /= total;  // about [-1, 1]
    if (ridge.sharpness > 0) {
      // Fold towards peaks: 1 - |sin| style ridges, blended in.
      double peaked = 1.0 - 2.0 * std::fabs(v);
      // At full sharpness v = 0 becomes -0.6 while 1 and -1 both become 0.6. Values in between mix
      // this folded curve with the smooth one.
      v = v * (1 - ridge.sharpness) - peaked * ridge.sharpness * 0.6;
    }
    h[static_cast<size_t>(x)] = ridge.baseHeight + v * ridge.amplitude;
  }
  return h;
}

// Traces the heights one pixel apart and closes the shape along bottomY, so filling it covers
// everything from the ridge line down.
void RidgePath(cairo_t* cr, const std::vector<double>& heights, double x0, double baseY, double bottomY) {
  if (heights.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x0, bottomY);
  for (size_t i = 0; i < heights.size(); ++i) cairo_line_to(cr, x0 + static_cast<double>(i), baseY - heights[i]);
  cairo_line_to(cr, x0 + static_cast<double>(heights.size() - 1), bottomY);
  cairo_close_path(cr);
}

void PineTreePath(cairo_t* cr, double x, double groundY, double w, double h, int tiers) {
  double trunkW = w * 0.14, trunkH = h * 0.14;
  // The trunk reaches one pixel into the ground, so no gap shows between them.
  cairo_rectangle(cr, x - trunkW / 2, groundY - trunkH, trunkW, trunkH + 1);
  double top = groundY - h;
  // Each tier starts three quarters of a tier below the last, so three tiers span 2.5 tier
  // heights. This solves for the height that brings the lowest tier's edge to 0.6 of the trunk's
  // height above the ground.
  double tierH = (h - trunkH * 0.6) / (tiers * 0.75 + 0.25);
  for (int i = 0; i < tiers; ++i) {
    double tTop = top + i * tierH * 0.75;
    // Tiers widen downwards to the full w: with three they are 2/3, 5/6 and all of it.
    double tw = w * (0.5 + 0.5 * (i + 1) / tiers);
    double bottom = tTop + tierH;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, tTop);
    cairo_line_to(cr, x + tw / 2, bottom);
    cairo_curve_to(cr, x + tw / 4, bottom - tierH * 0.08, x - tw / 4, bottom - tierH * 0.08, x - tw / 2, bottom);
    cairo_close_path(cr);
  }
}

void RoundTreePath(cairo_t* cr, double x, double groundY, double w, double h) {
  double trunkW = w * 0.12, trunkH = h * 0.3;
  cairo_rectangle(cr, x - trunkW / 2, groundY - trunkH, trunkW, trunkH + 1);
  double crownR = w / 2;
  double cy = groundY - h + crownR;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, cy, crownR, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  // Two smaller circles widen the crown on both sides. They reach 1.25 crown radii from the
  // trunk's axis, so the tree is a quarter wider than w; allow for that when spacing trees.
  cairo_arc(cr, x - crownR * 0.55, cy + crownR * 0.35, crownR * 0.7, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + crownR * 0.55, cy + crownR * 0.35, crownR * 0.7, 0, 2 * kPi);
}

// Fills the stalk itself instead of leaving a path, because every segment needs two colours.
// Segments run from the ground up.
void BambooStalk(cairo_t* cr, double x, double groundY, double w, double h, double lean, Color body, Color node) {
  // Segments are about 5.5 stalk widths long, with at least three: w = 20 and h = 660 give six.
  int segments = std::max(3, static_cast<int>(h / (w * 5.5)));
  double segH = h / segments;
  for (int i = 0; i < segments; ++i) {
    double t0 = static_cast<double>(i) / segments, t1 = static_cast<double>(i + 1) / segments;
    double y0 = groundY - t0 * h, y1 = groundY - t1 * h;
    // The sideways shift grows with the square of the height, so the foot stands upright and the
    // top bends. With lean 0.1 and h = 600 it is 15 pixels halfway up and 60 at the tip.
    double x0c = x + lean * t0 * t0 * h, x1c = x + lean * t1 * t1 * h;
    double w0 = w * (1 - 0.25 * t0), w1 = w * (1 - 0.25 * t1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0c - w0 / 2, y0);
    cairo_line_to(cr, x1c - w1 / 2, y1 + segH * 0.04);
    cairo_line_to(cr, x1c + w1 / 2, y1 + segH * 0.04);
    cairo_line_to(cr, x0c + w0 / 2, y0);
    cairo_close_path(cr);
    SetColor(cr, body);
    cairo_fill(cr);
    // The node ring sits at the top of each segment, a little wider than the stalk.
    RoundedRectPath(cr, x1c - w1 * 0.62, y1 - w1 * 0.12, w1 * 1.24, w1 * 0.26, w1 * 0.12);
    SetColor(cr, node);
    cairo_fill(cr);
  }
}

// Built along the x axis from base to tip and then turned, so x and y are the leaf's base and
// angle, in radians, turns clockwise on screen.
void LeafPath(cairo_t* cr, double x, double y, double length, double width, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, length * 0.3, -width * 0.7, length * 0.7, -width * 0.5, length, 0);
  cairo_curve_to(cr, length * 0.7, width * 0.5, length * 0.3, width * 0.7, 0, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------
namespace {
// One FreeType face per font for the whole process. cairo serialises access to
// a face through its own lock, so worker threads may share them.
struct Fonts {
  FT_Library lib = nullptr;
  std::array<FT_Face, 4> faces{};
  std::array<cairo_font_face_t*, 4> cairoFaces{};
};
// Shared by all threads without a lock of its own. Drawing only reads it, so LoadFonts and
// UnloadFonts must run while no worker is using text.
Fonts gFonts;
// cairo tells user data apart by the key's address, so the key has to be one lasting object; its
// content does not matter.
const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }
}  // namespace

void LoadFonts(const std::string& display, const std::string& displayBold, const std::string& label,
               const std::string& regular) {
  if (FT_Init_FreeType(&gFonts.lib) != 0) throw std::runtime_error("FreeType failed to start");
  // FontFace uses the FontId value as an index, so this order must match the order of that enum.
  std::array<std::string, 4> files{display, displayBold, label, regular};
  for (size_t i = 0; i < files.size(); ++i) {
    if (FT_New_Face(gFonts.lib, files[i].c_str(), 0, &gFonts.faces[i]) != 0) {
      throw std::runtime_error("cannot open font " + files[i]);
    }
    gFonts.cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(gFonts.faces[i], 0);
    // The FT face must live as long as cairo holds the font face (its caches may outlive us).
    cairo_font_face_set_user_data(gFonts.cairoFaces[i], &kFaceKey, gFonts.faces[i], DoneFace);
  }
}

cairo_font_face_t* FontFace(FontId id) {
  auto* face = gFonts.cairoFaces[static_cast<size_t>(id)];
  // The entry is null before LoadFonts and again after UnloadFonts, so text drawn outside that
  // span fails with a clear message.
  if (!face) throw std::runtime_error("fonts are not loaded");
  return face;
}

void UnloadFonts() {
  // The order matters: first our references go, then cairo's caches, which triggers DoneFace, and
  // the FreeType library last, since closing it frees its faces as well. No other cairo work may
  // be running.
  for (auto& f : gFonts.cairoFaces) {
    if (f) cairo_font_face_destroy(f);
    f = nullptr;
  }
  cairo_debug_reset_static_data();  // drops cairo's font caches, which frees the FT faces
  if (gFonts.lib) FT_Done_FreeType(gFonts.lib);
  gFonts.lib = nullptr;
}

TextExtents MeasureText(cairo_t* cr, FontId font, double size, const std::string& text) {
  cairo_save(cr);
  cairo_set_font_face(cr, FontFace(font));
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_font_extents(cr, &fe);
  cairo_restore(cr);
  // The width is the advance, which includes the space around the glyphs; the height is that of
  // the ink of this text, while the ascent belongs to the font.
  return {te.x_advance, te.height, fe.ascent};
}

// Leaves the font and size set on the context, so callers that care must save and restore around
// it, as DrawText does.
void TextPath(cairo_t* cr, FontId font, double size, const std::string& text, double x, double y, TextAlign align) {
  cairo_set_font_face(cr, FontFace(font));
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  double left = x;
  // Centres the visible ink, not the advance. With a bearing of 4 and a width of 100 around x =
  // 500, the text starts at 446 and its ink covers 450 to 550. Right alignment uses the advance
  // instead.
  if (align == TextAlign::Center) left = x - (te.x_bearing + te.width / 2);
  if (align == TextAlign::Right) left = x - te.x_advance;
  cairo_move_to(cr, left, y);
  cairo_text_path(cr, text.c_str());
}

void DrawText(cairo_t* cr, const std::string& text, double x, double baselineY, TextAlign align, const TextStyle& s) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (s.shadow.a > 0) {
    cairo_new_path(cr);
    TextPath(cr, s.font, s.size, text, x, baselineY + s.shadowDy, align);
    SetColor(cr, s.shadow);
    // An outlined text casts a shadow as wide as its outline, so the shadow is stroked too.
    if (s.strokeWidth > 0) {
      cairo_set_line_width(cr, s.strokeWidth * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  TextPath(cr, s.font, s.size, text, x, baselineY, align);
  if (s.strokeWidth > 0 && s.stroke.a > 0) {
    SetColor(cr, s.stroke);
    // A stroke lies half on each side of the path, so doubling it leaves strokeWidth outside the
    // letters. The inner half is painted over by the fill, which therefore comes last.
    cairo_set_line_width(cr, s.strokeWidth * 2);
    cairo_stroke_preserve(cr);
  }
  // A visible fillBottom selects a gradient from three quarters of the font size above the
  // baseline down to it; with alpha 0 the text gets the plain fill.
  if (s.fillBottom.a > 0) {
    FillPathVertical(cr, baselineY - s.size * 0.75, baselineY, s.fill, s.fillBottom);
  } else {
    SetColor(cr, s.fill);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// [SECTION] Surfaces
// ---------------------------------------------------------------------------
Surface NewSurface(int w, int h) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  // cairo reports a failed creation through the surface's status, not with a null pointer. A new
  // image surface starts out fully transparent.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create surface");
  return s;
}

}  // namespace ContentTool
