/*
 * Draws the sprites of the four atlases, writes them out and composes mock-up screens from them.
 * DrawAllArt fills an ArtSet; WriteAllAtlases and WriteScenePreviews then only read it, so both
 * need it complete but neither needs the other. The scene code looks sprites up by name and places
 * them in kRefW x kRefH coordinates with y down, and WriteScenePreviews scales that space to a
 * small pane. DrawSprite is the one place where sprites reach the cairo context; the other helpers
 * work out rectangles for it.
 */
#include "content/tools/art/ArtSet.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "content/tools/art/HeroSkeleton.h"
#include "content/tools/art/Heroes.h"
#include <fstream>
#include "content/tools/art/MainAtlas.h"
#include "content/tools/art/Themes.h"
#include "content/tools/core/Parallel.h"

namespace ContentTool {

ArtSet DrawAllArt() {
  ArtSet art;
  // Each index assigns its own members of art, and the default case alone fills both figure and
  // figureLayout, so the tasks need no lock. A new task must keep to members that no other case
  // touches.
  ParallelFor(4, [&](size_t i) {
    switch (i) {
      case 0: art.bg = DrawBgAtlasSprites(); break;
      case 1: art.fg = DrawFgAtlasSprites(); break;
      case 2: art.main = DrawMainAtlasSprites(); break;
      default: art.figure = DrawHeroFigureSprites(&art.figureLayout); break;
    }
  });
  return art;
}

void WriteAllAtlases(const ArtSet& art, const std::string& outDir, const std::string& previewDir) {
  std::ofstream fig(outDir + "/HeroFigure.json");
  fig << HeroFigureJson(art.figureLayout) << "\n";
  // Testing after the insertion also catches a file that could not be opened, because writing to
  // such a stream fails. The throw comes before the first atlas is packed.
  if (!fig) throw std::runtime_error("cannot write HeroFigure.json");
  ParallelFor(4, [&](size_t i) {
    switch (i) {
      case 0: WriteAtlas("GameBgAtlas", art.bg, outDir, previewDir); break;
      case 1: WriteAtlas("GameFgAtlas", art.fg, outDir, previewDir); break;
      case 2: WriteAtlas("GameMainAtlas", art.main, outDir, previewDir); break;
      default: WriteAtlas("HeroFigure", art.figure, outDir, previewDir); break;
    }
  });
}

// ---------------------------------------------------------------------------
// [SECTION] Scene previews
// ---------------------------------------------------------------------------
namespace {

// Linear search for an exact name. The reference points into the list, so the list must stay
// unchanged while it is used. A missing sprite throws and so stops the preview instead of leaving
// a hole in it.
const SpriteImage& Find(const std::vector<SpriteImage>& list, const std::string& name) {
  for (const auto& s : list) {
    if (s.name == name) return s;
  }
  throw std::runtime_error("preview: no sprite " + name);
}

int W(const SpriteImage& s) { return cairo_image_surface_get_width(s.surface.get()); }
int H(const SpriteImage& s) { return cairo_image_surface_get_height(s.surface.get()); }

// Draws a sprite into a rectangle; with a border it is nine-sliced as the engine does.
void DrawSprite(cairo_t* cr, const SpriteImage& s, double x, double y, double w, double h) {
  const double sw = W(s), sh = H(s);
  // The border is stored as left, bottom, right, top, while the rows below run from the top down;
  // hence t belongs to the first row and b to the last.
  const double l = s.border[0], b = s.border[1], r = s.border[2], t = s.border[3];
  if (l + r + b + t == 0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / sw, h / sh);
    cairo_set_source_surface(cr, s.surface.get(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source surface.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  // Cut lines in the sprite and in the target. A 100 wide sprite with l = r = 20 drawn 300 wide is
  // cut at 0, 20, 80, 100 and lands at x + 0, 20, 280, 300: the corners keep their size and the
  // middle 60 pixels stretch to 260.
  const double sx[4] = {0, l, sw - r, sw}, sy[4] = {0, t, sh - b, sh};
  const double dx[4] = {x, x + l, x + w - r, x + w}, dy[4] = {y, y + t, y + h - b, y + h};
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      double srcW = sx[ix + 1] - sx[ix], srcH = sy[iy + 1] - sy[iy];
      double dstW = dx[ix + 1] - dx[ix], dstH = dy[iy + 1] - dy[iy];
      // A side without a border gives a slice of zero width, which would divide by zero below. A
      // target narrower than its two borders gives a negative middle, which is skipped too.
      if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) continue;
      cairo_save(cr);
      // Hard clip edges: anti-aliased ones would leave faint seams between the slices.
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_rectangle(cr, dx[ix], dy[iy], dstW, dstH);
      cairo_clip(cr);
      cairo_translate(cr, dx[ix], dy[iy]);
      cairo_scale(cr, dstW / srcW, dstH / srcH);
      // Shifting the sprite by the slice's start puts that slice's corner on the translated
      // origin; the clip hides the rest of the sprite.
      cairo_set_source_surface(cr, s.surface.get(), -sx[ix], -sy[iy]);
      // Repeats edge pixels when a stretched slice samples past the sprite, where it would
      // otherwise fade to transparent.
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
}

void DrawNative(cairo_t* cr, const SpriteImage& s, double cx, double cy, double scale = 1) {
  DrawSprite(cr, s, cx - W(s) * scale / 2, cy - H(s) * scale / 2, W(s) * scale, H(s) * scale);
}

void DrawBackground(cairo_t* cr, const ArtSet& art, int n) {
  DrawSprite(cr, Find(art.bg, "Bg_" + std::to_string(n)), 0, 0, kRefW, kRefH);
  if (n == 1) {
    const auto& l = Find(art.bg, "Bg_1_1");
    const auto& r = Find(art.bg, "Bg_1_2");
    DrawSprite(cr, l, 0, 0, W(l), H(l));
    DrawSprite(cr, r, kRefW - W(r), 0, W(r), H(r));
  } else if (n == 3 || n == 8) {
    // The view's first decoration slot: the top-left corner, at native size.
    const auto& d = Find(art.bg, "Bg_" + std::to_string(n) + "_1");
    DrawSprite(cr, d, 0, 0, W(d), H(d));
  }
}

void DrawForeground(cairo_t* cr, const ArtSet& art, int n, double offset) {
  const auto& fg = Find(art.fg, "Fg_" + std::to_string(n));
  // Three copies side by side, starting one tile left of offset, so a shifted strip still has a
  // neighbour on both sides.
  for (int k = -1; k <= 1; ++k) DrawSprite(cr, fg, offset + k * kFgW, kRefH - kFgH, kFgW, kFgH);
}

// The platform is drawn 674 high from here, so it ends exactly at the bottom of the screen.
constexpr double kPlatformTop = kRefH - 674;

void DrawPlatform(cairo_t* cr, const ArtSet& art, double left, double width, bool redMark) {
  DrawSprite(cr, Find(art.main, "platform"), left, kPlatformTop, width, 674);
  if (redMark) {
    const auto& red = Find(art.main, "red_area");
    DrawSprite(cr, red, left + width / 2 - W(red) / 2.0, kPlatformTop, W(red), H(red));
  }
}

void RunScene(cairo_t* cr, const ArtSet& art, int n) {
  DrawBackground(cr, art, n);
  DrawForeground(cr, art, n, -300);
  // Current platform at the left edge, the next one to the right with its red mark,
  // a fallen stick as the bridge and a cherry hanging under it.
  DrawPlatform(cr, art, 0, 277, false);
  double nextL = 640, nextW = 146;
  DrawPlatform(cr, art, nextL, nextW, true);
  const auto& stick = Find(art.main, "stick");
  // The stick runs from the first platform's right edge to the middle of the next: 640 + 73 - 277
  // = 436 long. Its underside rests on the platform tops.
  DrawSprite(cr, stick, 277, kPlatformTop - 10, nextL + nextW / 2 - 277, 10);
  const auto& cherry = Find(art.main, "cherry");
  DrawNative(cr, cherry, 470, kPlatformTop + 50);
  // Maps the theme to a hero from 1 to 26: theme 1 shows hero 6, theme 6 shows 30 % 26 + 1 = 5.
  int hero = ((n * 5) % 26) + 1;
  DrawHeroAt(cr, hero, 277 - 33, kPlatformTop, 0.5);
  DrawText(cr, std::to_string(n * 7), kRefW / 2, 360, TextAlign::Center,
           {FontId::Display, 150, Hex(0xffffff), Hex(0x000000, 0), 0, Hex(0x000000, 0.25), 8});
  const auto& badge = Find(art.main, "cherry_count_bg");
  DrawNative(cr, badge, kRefW - 170, 150);
}

void HomeScene(cairo_t* cr, const ArtSet& art, int n) {
  DrawBackground(cr, art, n);
  DrawForeground(cr, art, n, 0);
  DrawPlatform(cr, art, kRefW / 2 - 138.5, 277, false);
  DrawHeroAt(cr, ((n * 3) % 26) + 1, kRefW / 2, kPlatformTop, 0.55);
  const auto& logo = Find(art.main, "stick1");
  DrawNative(cr, logo, kRefW / 2, 560);
  DrawNative(cr, Find(art.main, "btn_play"), kRefW / 2, 1180);
  DrawNative(cr, Find(art.main, "btn_cut"), kRefW / 2, 1470);
  DrawNative(cr, Find(art.main, "badge_new"), kRefW / 2 + 110, 1400);
  const char* side[] = {"btn_hero_shop", "btn_cherry_shop", "btn_guide", "yinxiaokai"};
  for (int i = 0; i < 4; ++i) {
    // The first two buttons form the left column and the last two the right one; i % 2 picks the
    // row, so i = 3 lands at the right at y 1340.
    double x = i < 2 ? 130 : kRefW - 130;
    double y = 1120 + (i % 2) * 220;
    DrawNative(cr, Find(art.main, side[i]), x, y);
  }
  DrawNative(cr, Find(art.main, "btn_privacy"), 100, 120);
}

}  // namespace

void WriteScenePreviews(const ArtSet& art, const std::string& previewDir) {
  // The pose data is built again from the layout, not read from disk, so the atlases need not have
  // been written before.
  WriteHeroPosePreview(HeroFigureJson(art.figureLayout), art.figure, previewDir + "/HeroPoses.png");
  const auto& themes = AllThemes();
  constexpr double kScale = 0.36;
  const int sw = static_cast<int>(kRefW * kScale), sh = static_cast<int>(kRefH * kScale);
  ParallelFor(themes.size(), [&](size_t i) {
    int n = themes[i].index;
    // Two panes, home on the left and run on the right, with a 12 pixel gap.
    Surface s = NewSurface(sw * 2 + 12, sh);
    {
      Painter cr(s.get());
      SetColor(cr, Hex(0x202127));
      cairo_paint(cr);
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, sw, sh);
      // The clip is set before scaling, so it is in output pixels. It keeps art that overhangs the
      // screen, such as the foreground copies, out of the gap and the other pane.
      cairo_clip(cr);
      cairo_scale(cr, kScale, kScale);
      HomeScene(cr, art, n);
      cairo_restore(cr);
      cairo_save(cr);
      cairo_translate(cr, sw + 12, 0);
      cairo_rectangle(cr, 0, 0, sw, sh);
      cairo_clip(cr);
      cairo_scale(cr, kScale, kScale);
      RunScene(cr, art, n);
      cairo_restore(cr);
    }
    cairo_surface_flush(s.get());
    WritePng(s.get(), previewDir + "/Scene_" + std::to_string(n) + ".png");
  });
}

}  // namespace ContentTool
