// The nine background themes: a full-screen background "Bg_N", a 1900-wide
// scrolling strip "Fg_N" that tiles seamlessly, and a few decorations.
//
// Layout of the reference screen (1125 x 2436, y down): the sky fills the top,
// the far silhouettes stand around y 1300-1700, the platforms cover the bottom
// 674 units and the hero stands on them at about y 1760. Backgrounds stay calm
// in the upper half, where the logo and buttons sit, and every strip is
// mid-toned so the dark hero and platforms read in front of it.
#pragma once
#include <functional>
#include <vector>

#include "content/tools/art/Atlas.h"
#include "content/tools/art/Draw.h"

namespace ContentTool {

constexpr double kRefW = 1125;
constexpr double kRefH = 2436;
// Backgrounds are stretched over the whole screen and hold only soft shapes,
// so they are stored at 70 % of the reference size.
constexpr double kBgScale = 0.7;
constexpr int kFgW = 1900;   // three strips side by side tile the scroll
constexpr int kFgH = 1000;

struct ThemeDef {
  int index;
  const char* name;
  void (*drawBg)(cairo_t* cr);  // in reference units, 1125 x 2436
  void (*drawFg)(cairo_t* cr);  // 1900 x 1000, bottom edge at the screen's bottom
};
const std::vector<ThemeDef>& AllThemes();

// Every sprite of "GameBgAtlas" and of "GameFgAtlas".
std::vector<SpriteImage> DrawBgAtlasSprites();
std::vector<SpriteImage> DrawFgAtlasSprites();
// Decorations shown over some backgrounds: Bg_1_1, Bg_1_2, Bg_3_1, Bg_8_1.
std::vector<SpriteImage> DrawBgDecorations();

// ---------------------------------------------------------------------------
// [SECTION] Theme painters (one file per theme)
// ---------------------------------------------------------------------------
void DrawBgBamboo(cairo_t* cr);
void DrawFgBamboo(cairo_t* cr);
void DrawBgDawn(cairo_t* cr);
void DrawFgDawn(cairo_t* cr);
void DrawBgNight(cairo_t* cr);
void DrawFgNight(cairo_t* cr);
void DrawBgSea(cairo_t* cr);
void DrawFgSea(cairo_t* cr);
void DrawBgCity(cairo_t* cr);
void DrawFgCity(cairo_t* cr);
void DrawBgCountry(cairo_t* cr);
void DrawFgCountry(cairo_t* cr);
void DrawBgMaple(cairo_t* cr);
void DrawFgMaple(cairo_t* cr);
void DrawBgSakura(cairo_t* cr);
void DrawFgSakura(cairo_t* cr);
void DrawBgSnow(cairo_t* cr);
void DrawFgSnow(cairo_t* cr);

SpriteImage DrawDecorationBambooLeft();    // Bg_1_1
SpriteImage DrawDecorationBambooRight();   // Bg_1_2
SpriteImage DrawDecorationMoon();          // Bg_3_1
SpriteImage DrawDecorationBlossom();       // Bg_8_1

// ---------------------------------------------------------------------------
// [SECTION] Shared scenery helpers
// ---------------------------------------------------------------------------
void Sky(cairo_t* cr, const std::vector<ColorStop>& stops);
void SunDisc(cairo_t* cr, double cx, double cy, double r, Color disc, Color glow, double glowR);
void Stars(cairo_t* cr, uint64_t seed, int count, double yMax, Color c);
void Clouds(cairo_t* cr, uint64_t seed, int count, double yMin, double yMax, double minW, double maxW, Color c);
void Birds(cairo_t* cr, uint64_t seed, int count, double x0, double y0, double x1, double y1, Color c);
// A horizontal band fading from transparent (top) to `c` (bottom): distance haze.
void HazeBand(cairo_t* cr, double y0, double y1, double width, Color c);
// A filled ridge across `width`, its profile from `ridge`, based at baseY.
void Ridge(cairo_t* cr, double width, double baseY, double bottomY, const RidgeSpec& ridge, Color c);
// Runs `draw(x)` at x and at x +- kFgW, so shapes crossing a strip's edge wrap.
void Tiled(double x, const std::function<void(double)>& draw);

}  // namespace ContentTool
