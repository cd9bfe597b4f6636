// Shared drawing helpers for every atlas of the content tool: colours, paths,
// gradients, silhouettes, clouds, stars and outlined text.
//
// The art direction is flat and silhouette-based: soft vertical sky gradients,
// flat shapes in a small palette per theme, dark silhouettes for the things the
// player touches. Everything here draws with cairo in pixel units (y down).
// Functions are free and stateless; a cairo_t belongs to one thread.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ContentTool {

// ---------------------------------------------------------------------------
// [SECTION] Colours
// ---------------------------------------------------------------------------
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

Color Hex(uint32_t rgb, double alpha = 1.0);      // 0xRRGGBB
Color Mix(Color a, Color b, double t);             // t = 0 gives a
Color WithAlpha(Color c, double alpha);
Color Lighten(Color c, double t);                  // towards white
Color Darken(Color c, double t);                   // towards black
void SetColor(cairo_t* cr, Color c);

struct ColorStop {
  double offset;
  Color color;
};

// ---------------------------------------------------------------------------
// [SECTION] Deterministic randomness (art must not change between builds)
// ---------------------------------------------------------------------------
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t NextU64();
  double Next();                          // [0, 1)
  double Range(double lo, double hi);     // [lo, hi)
  int Int(int lo, int hiInclusive);

 private:
  uint64_t state_;
};

// ---------------------------------------------------------------------------
// [SECTION] Paths and fills
// ---------------------------------------------------------------------------
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void FillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color c);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void FillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Color c);
void FillCircle(cairo_t* cr, double cx, double cy, double r, Color c);
void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation);
// A closed polygon through the points.
void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);

// Gradients over a rectangle (top to bottom) and soft radial glows.
void FillVerticalGradient(cairo_t* cr, double x, double y, double w, double h, const std::vector<ColorStop>& stops);
void FillRadialGlow(cairo_t* cr, double cx, double cy, double radius, Color inner, Color outer);
// Fills the current path with a vertical gradient between y0 and y1, then clears the path.
void FillPathVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom);

// A flat cartoon cloud: a row of overlapping circles on a flat base.
void CloudPath(cairo_t* cr, double cx, double baseY, double width, double height, uint64_t seed);
void FillCloud(cairo_t* cr, double cx, double baseY, double width, double height, Color c, uint64_t seed);

// ---------------------------------------------------------------------------
// [SECTION] Silhouettes
// ---------------------------------------------------------------------------
// A horizon profile: heights (pixels above baseY) sampled at every integer x in
// [0, width]. With `periodic`, the curve is a sum of sines whose periods divide
// `width`, so the strip tiles seamlessly.
struct RidgeSpec {
  double baseHeight = 100;   // mean height
  double amplitude = 40;     // largest swing
  int minCycles = 2;         // lowest frequency, in whole cycles over the width
  int octaves = 4;
  double roughness = 0.5;    // amplitude falloff per octave
  double sharpness = 0;      // 0 smooth hills, 1 pointed peaks
  uint64_t seed = 1;
};
std::vector<double> RidgeProfile(int width, const RidgeSpec& ridge);
// Fills the area under the profile down to `bottomY`.
void RidgePath(cairo_t* cr, const std::vector<double>& heights, double x0, double baseY, double bottomY);

// Trees, bushes and other small silhouettes share these.
void PineTreePath(cairo_t* cr, double x, double groundY, double w, double h, int tiers);
void RoundTreePath(cairo_t* cr, double x, double groundY, double w, double h);
// A bamboo stalk: segmented, slightly tapering, with nodes.
void BambooStalk(cairo_t* cr, double x, double groundY, double w, double h, double lean, Color body, Color node);
// A pointed leaf from (x, y) along `angle` (radians, 0 = right).
void LeafPath(cairo_t* cr, double x, double y, double length, double width, double angle);

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------
enum class FontId { Display, DisplayBold, Label, Regular };  // Black, Heavy, Bold, Regular weights

// Opened once on the main thread before any drawing; shared by all threads.
void LoadFonts(const std::string& display, const std::string& displayBold, const std::string& label,
               const std::string& regular);
cairo_font_face_t* FontFace(FontId id);
void UnloadFonts();  // after every drawing thread has ended

enum class TextAlign { Left, Center, Right };
struct TextExtents {
  double width = 0, height = 0, ascent = 0;
};
TextExtents MeasureText(cairo_t* cr, FontId font, double size, const std::string& text);
// Adds the outline of `text` to the current path; `y` is the baseline.
void TextPath(cairo_t* cr, FontId font, double size, const std::string& text, double x, double y, TextAlign align);
// Game-style text: optional drop shadow, thick outline, then the fill.
struct TextStyle {
  FontId font = FontId::Display;
  double size = 48;
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
  Color shadow{0, 0, 0, 0};
  double shadowDy = 0;
  Color fillBottom{0, 0, 0, 0};   // when alpha > 0, the fill is a vertical gradient to this colour
};
void DrawText(cairo_t* cr, const std::string& text, double x, double baselineY, TextAlign align, const TextStyle& s);

// ---------------------------------------------------------------------------
// [SECTION] Surfaces
// ---------------------------------------------------------------------------
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
Surface NewSurface(int w, int h);

// A cairo context on a surface, destroyed with the scope.
class Painter {
 public:
  explicit Painter(cairo_surface_t* s) : cr_(cairo_create(s)) {}
  ~Painter() { cairo_destroy(cr_); }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  cairo_t* get() const { return cr_; }
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

}  // namespace ContentTool
