// Atlas building: sprites drawn into their own surfaces are packed into pages
// of at most kAtlasMaxPage x kAtlasMaxPage pixels, written as PNG with a JSON description, and
// shown on a contact sheet for people to look at.
//
// JSON shape (one file per atlas, "<Atlas>.atlas.json"):
//   {"name": "...", "pages": [{"file": "<Atlas>.png", "width": W, "height": H,
//     "sprites": [{"name", "x", "y", "w", "h", "pivotX", "pivotY", "border": [l, b, r, t]}]}]}
// x, y are pixels from the page's top-left corner (y down); the pivot is
// normalised in the sprite's rectangle with y up from its bottom edge, as the
// engine's sprites take it; the border is the 9-slice inset in pixels.
// Further pages are named "<Atlas>_1.png", "<Atlas>_2.png", ...
#pragma once
#include <array>
#include <string>
#include <vector>

#include "content/tools/art/Draw.h"

namespace ContentTool {

struct SpriteImage {
  std::string name;
  Surface surface;
  double pivotX = 0.5;
  double pivotY = 0.5;
  std::array<int, 4> border{0, 0, 0, 0};  // left, bottom, right, top
  bool tileX = false;                     // padding repeats the opposite edge, for strips drawn to tile
};

// Draws one sprite of w x h pixels with `draw` on a transparent surface.
template <typename Fn>
SpriteImage MakeSprite(std::string name, int w, int h, Fn&& draw) {
  SpriteImage s;
  s.name = std::move(name);
  s.surface = NewSurface(w, h);
  {
    Painter p(s.surface.get());
    draw(p.get());
  }
  cairo_surface_flush(s.surface.get());
  return s;
}

struct PackedSprite {
  size_t index;  // into the sprite list
  int page, x, y;
};

struct AtlasLayout {
  struct Page {
    int width = 0, height = 0;
  };
  std::vector<Page> pages;
  std::vector<PackedSprite> placed;
};

// 2048 rather than the 4096 a texture may have: smaller pages decode in
// parallel at start-up, and every GPU takes them.
constexpr int kAtlasMaxPage = 2048;
constexpr int kAtlasPadding = 2;  // extruded pixels on each side of a sprite

// Packs rectangles (sprite sizes without padding) into as few pages as it can,
// each at most maxPage square. Throws when one sprite alone does not fit.
AtlasLayout PackRects(const std::vector<std::array<int, 2>>& sizes, int maxPage = kAtlasMaxPage);

struct AtlasFiles {
  std::vector<std::string> pngFiles;
  std::string jsonFile;
};

// Packs `sprites`, renders the pages (pages in parallel), writes PNG and JSON
// into outDir and a contact sheet into previewDir. Names must be unique.
AtlasFiles WriteAtlas(const std::string& atlasName, const std::vector<SpriteImage>& sprites, const std::string& outDir,
                      const std::string& previewDir);

// A labelled grid of thumbnails of `sprites`, for people to look at.
void WriteContactSheet(const std::string& title, const std::vector<SpriteImage>& sprites, const std::string& file);

void WritePng(cairo_surface_t* s, const std::string& file);

}  // namespace ContentTool
