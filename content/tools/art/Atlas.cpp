/*
 * Packs sprites into atlas pages and writes the pages, their JSON description and a contact sheet.
 * WriteAtlas drives the work: it collects sizes, lets PackRects choose a layout, renders each page
 * with BlitExtruded and then describes the same layout in JSON. PackRects runs PackWithWidth for
 * several page widths, and that fills one Skyline per page. Layout positions are corners of padded
 * cells, so both the renderer and the JSON writer add the padding to reach the sprite itself.
 */
#include "content/tools/art/Atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <set>
#include <stdexcept>

#include "content/tools/core/Parallel.h"

namespace ContentTool {

// ---------------------------------------------------------------------------
// [SECTION] Packing: a skyline packer, bottom-left rule, tallest first
// ---------------------------------------------------------------------------
namespace {

// The upper limit of free space on one page, with y growing downwards from 0. The segments lie
// left to right without gaps and together span the full width; each y is the first free row below
// what is already placed. Holes left above a rectangle that rests on uneven segments are not used
// again.
struct Skyline {
  struct Seg {
    int x, y, w;
  };
  int width, height;
  std::vector<Seg> segs;

  Skyline(int w, int h) : width(w), height(h), segs{{0, 0, w}} {}

  // The lowest y at which a w-wide rect fits starting at segment i, or -1.
  int FitAt(size_t i, int w, int h) const {
    // The rectangle has to clear the deepest segment it spans. Over two 100 wide segments at y 10
    // and 30, a 150 wide rectangle starting at the first one fits at y 30, not 10.
    int x = segs[i].x;
    if (x + w > width) return -1;
    int y = 0, left = w;
    for (size_t j = i; left > 0; ++j) {
      if (j >= segs.size()) return -1;
      y = std::max(y, segs[j].y);
      left -= segs[j].w;
    }
    return y + h <= height ? y : -1;
  }

  // Places a rectangle at the smallest y that FitAt offers, and on a tie at the leftmost position.
  // When nothing fits it returns false and leaves both the skyline and the output coordinates
  // untouched, so the caller can go on with a smaller rectangle.
  bool Insert(int w, int h, int& outX, int& outY) {
    int bestY = -1, bestX = 0;
    size_t bestI = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      int y = FitAt(i, w, h);
      if (y < 0) continue;
      if (bestY < 0 || y + h < bestY + h || (y == bestY && segs[i].x < bestX)) {
        bestY = y;
        bestX = segs[i].x;
        bestI = i;
      }
    }
    if (bestY < 0) return false;
    // Replace the covered span by one segment at the new top.
    Seg add{bestX, bestY + h, w};
    int end = bestX + w;
    std::vector<Seg> next(segs.begin(), segs.begin() + static_cast<long>(bestI));
    next.push_back(add);
    for (size_t j = bestI; j < segs.size(); ++j) {
      int sEnd = segs[j].x + segs[j].w;
      // Segments wholly under the new rectangle vanish, and one that sticks out on the right keeps
      // only that part. With a rectangle covering 0 to 150, a segment from 100 to 200 becomes x
      // 150, w 50. This keeps the skyline free of gaps and overlaps.
      if (sEnd <= end) continue;
      Seg s = segs[j];
      if (s.x < end) {
        s.w = sEnd - end;
        s.x = end;
      }
      next.push_back(s);
    }
    // Merge neighbours of equal height.
    segs.clear();
    // Joining equal heights gives FitAt fewer starting points to try and shorter runs to walk.
    for (const auto& s : next) {
      if (!segs.empty() && segs.back().y == s.y) {
        segs.back().w += s.w;
      } else {
        segs.push_back(s);
      }
    }
    outX = bestX;
    outY = bestY;
    return true;
  }
};

// Fills one page after another. Every remaining sprite is offered to the current page in the given
// order, and those refused go to the next page in the same order, so small sprites can still fill
// space after a large one was turned down.
AtlasLayout PackWithWidth(const std::vector<std::array<int, 2>>& sizes, const std::vector<size_t>& order, int width,
                          int maxPage) {
  AtlasLayout layout;
  std::vector<size_t> left = order;
  while (!left.empty()) {
    Skyline sky(width, maxPage);
    std::vector<size_t> rest;
    int used = 0, usedW = 0;
    int page = static_cast<int>(layout.pages.size());
    for (size_t idx : left) {
      // Padding counts on both sides: with 2 pixels of it, a 10 x 10 sprite takes a 14 x 14 cell.
      int w = sizes[idx][0] + 2 * kAtlasPadding, h = sizes[idx][1] + 2 * kAtlasPadding;
      int x = 0, y = 0;
      if (sky.Insert(w, h, x, y)) {
        layout.placed.push_back({idx, page, x, y});
        used = std::max(used, y + h);
        usedW = std::max(usedW, x + w);
      } else {
        rest.push_back(idx);
      }
    }
    // A fresh page that accepts nothing means the next one would not either; without this check
    // the loop would not end.
    if (rest.size() == left.size()) throw std::runtime_error("a sprite does not fit in an atlas page");
    // Pages keep even sizes, which every texture upload path accepts.
    layout.pages.push_back({(usedW + 3) / 4 * 4, (used + 3) / 4 * 4});
    left.swap(rest);
  }
  return layout;
}

}  // namespace

// Tries several page widths and keeps the best result, since no single width suits every mix of
// sprites. An empty list gives a layout without pages.
AtlasLayout PackRects(const std::vector<std::array<int, 2>>& sizes, int maxPage) {
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // Tall sprites go first, wider ones first among equal heights. The stable sort keeps identical
  // sizes in input order, so the same input gives the same layout.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a][1] != sizes[b][1]) return sizes[a][1] > sizes[b][1];
    return sizes[a][0] > sizes[b][0];
  });
  int widest = 0;
  long long area = 0;
  for (const auto& s : sizes) {
    widest = std::max(widest, s[0] + 2 * kAtlasPadding);
    // The cast comes before the multiplication, so the product is computed in 64 bits.
    area += static_cast<long long>(s[0] + 2 * kAtlasPadding) * (s[1] + 2 * kAtlasPadding);
  }
  if (widest > maxPage) throw std::runtime_error("a sprite is wider than an atlas page");
  // A set removes repeated widths and yields them in ascending order. As a later layout must be
  // strictly better to replace the best one, the narrower width wins a full tie.
  std::set<int> widths{widest, maxPage};
  for (int w = 256; w < maxPage; w += 256) {
    if (w >= widest) widths.insert(w);
  }
  // The side of a square holding the whole area, plus 5 per cent for waste: an area of 1000000
  // suggests a width of about 1050.
  int squareish = static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.05);
  if (squareish >= widest && squareish <= maxPage) widths.insert(squareish);
  AtlasLayout best;
  long long bestArea = -1;
  for (int w : widths) {
    AtlasLayout l = PackWithWidth(sizes, order, w, maxPage);
    long long a = 0;
    for (const auto& p : l.pages) a += static_cast<long long>(p.width) * p.height;
    // Fewer pages first, then the least texture memory, then the squarest page.
    bool better = bestArea < 0 || l.pages.size() < best.pages.size() ||
                  (l.pages.size() == best.pages.size() && a < bestArea);
    if (better) {
      best = std::move(l);
      bestArea = a;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------
// [SECTION] Page rendering with edge extrusion
// ---------------------------------------------------------------------------
namespace {

// Copies the sprite into the page and repeats its edge pixels into the padding,
// so filtering at the sprite's border never reads a neighbour's pixels.
void BlitExtruded(cairo_surface_t* page, const SpriteImage& s, int x, int y) {
  // The pixels are accessed directly below, so cairo must first finish pending drawing on both
  // surfaces. The call to mark the page dirty at the end tells cairo that its memory has changed.
  cairo_surface_flush(page);
  cairo_surface_t* src = s.surface.get();
  cairo_surface_flush(src);
  const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
  const int sstride = cairo_image_surface_get_stride(src);
  const unsigned char* sdata = cairo_image_surface_get_data(src);
  const int pstride = cairo_image_surface_get_stride(page);
  unsigned char* pdata = cairo_image_surface_get_data(page);
  const int pad = kAtlasPadding;
  for (int py = -pad; py < sh + pad; ++py) {
    // Rows above the sprite copy its first row and rows below copy its last. The column loop runs
    // for these rows too, which fills the corners of the padding.
    int syy = std::clamp(py, 0, sh - 1);
    // Strides are in bytes, so the row offset is added before the cast and the column offset, in
    // pixels, after it.
    auto* dst = reinterpret_cast<uint32_t*>(pdata + static_cast<ptrdiff_t>(y + pad + py) * pstride) + x + pad;
    const auto* srow = reinterpret_cast<const uint32_t*>(sdata + static_cast<ptrdiff_t>(syy) * sstride);
    std::memcpy(dst, srow, static_cast<size_t>(sw) * 4);
    for (int k = 1; k <= pad; ++k) {
      // For a tiling strip 100 wide, the pixels left of it come from columns 99 and 98 and those
      // right of it from 0 and 1, so filtering across the joint sees the neighbouring tile. The
      // modulo keeps the index valid for strips narrower than the padding.
      dst[-k] = s.tileX ? srow[(sw - k % sw) % sw] : srow[0];
      dst[sw - 1 + k] = s.tileX ? srow[(k - 1) % sw] : srow[sw - 1];
    }
  }
  cairo_surface_mark_dirty(page);
}

}  // namespace

void WritePng(cairo_surface_t* s, const std::string& file) {
  if (cairo_surface_write_to_png(s, file.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file);
  }
}

// Duplicate names and sprites that do not fit throw before a file is written. After that the pages
// come first, then the JSON, then the contact sheet, so a later failure can leave earlier files
// behind.
AtlasFiles WriteAtlas(const std::string& atlasName, const std::vector<SpriteImage>& sprites, const std::string& outDir,
                      const std::string& previewDir) {
  std::set<std::string> names;
  std::vector<std::array<int, 2>> sizes;
  for (const auto& s : sprites) {
    if (!names.insert(s.name).second) throw std::runtime_error("duplicate sprite " + s.name + " in " + atlasName);
    sizes.push_back({cairo_image_surface_get_width(s.surface.get()), cairo_image_surface_get_height(s.surface.get())});
  }
  AtlasLayout layout = PackRects(sizes);
  AtlasFiles files;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    files.pngFiles.push_back(p == 0 ? atlasName + ".png" : atlasName + "_" + std::to_string(p) + ".png");
  }
  // Each task has its own page surface and output file. A sprite is placed exactly once, so no two
  // tasks of this loop flush the same sprite surface.
  ParallelFor(layout.pages.size(), [&](size_t p) {
    Surface page = NewSurface(layout.pages[p].width, layout.pages[p].height);
    for (const auto& ps : layout.placed) {
      if (ps.page == static_cast<int>(p)) BlitExtruded(page.get(), sprites[ps.index], ps.x, ps.y);
    }
    WritePng(page.get(), outDir + "/" + files.pngFiles[p]);
  });

  // The ordered variant keeps keys in insertion order, so the assignments below fix the order in
  // the file.
  nlohmann::ordered_json j;
  j["name"] = atlasName;
  j["pages"] = nlohmann::ordered_json::array();
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    nlohmann::ordered_json page;
    page["file"] = files.pngFiles[p];
    page["width"] = layout.pages[p].width;
    page["height"] = layout.pages[p].height;
    page["sprites"] = nlohmann::ordered_json::array();
    for (const auto& ps : layout.placed) {
      if (ps.page != static_cast<int>(p)) continue;
      const auto& s = sprites[ps.index];
      nlohmann::ordered_json js;
      js["name"] = s.name;
      // Skips the padding, so the rectangle in the JSON covers the sprite alone; w and h are
      // likewise the unpadded sizes.
      js["x"] = ps.x + kAtlasPadding;
      js["y"] = ps.y + kAtlasPadding;
      js["w"] = sizes[ps.index][0];
      js["h"] = sizes[ps.index][1];
      // Keeps four decimals: a pivot of 1/3 is written as 0.3333.
      js["pivotX"] = std::round(s.pivotX * 10000) / 10000;
      js["pivotY"] = std::round(s.pivotY * 10000) / 10000;
      js["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
      page["sprites"].push_back(js);
    }
    j["pages"].push_back(page);
  }
  files.jsonFile = atlasName + ".atlas.json";
  std::ofstream out(outDir + "/" + files.jsonFile);
  out << j.dump(1) << "\n";
  if (!out) throw std::runtime_error("cannot write " + files.jsonFile);
  // An empty preview directory turns the contact sheet off.
  if (!previewDir.empty()) WriteContactSheet(atlasName, sprites, previewDir + "/" + atlasName + ".png");
  return files;
}

// ---------------------------------------------------------------------------
// [SECTION] Contact sheet
// ---------------------------------------------------------------------------
void WriteContactSheet(const std::string& title, const std::vector<SpriteImage>& sprites, const std::string& file) {
  if (sprites.empty()) return;
  int maxSide = 0;
  for (const auto& s : sprites) {
    maxSide = std::max({maxSide, cairo_image_surface_get_width(s.surface.get()),
                        cairo_image_surface_get_height(s.surface.get())});
  }
  // Big art (backgrounds) gets big cells; icons stay near their own size.
  const int cell = maxSide > 1200 ? 420 : (maxSide > 500 ? 300 : 220);
  const int label = 30, gap = 12, header = 70;
  // As many columns as fit in about 2400 pixels, fewer for a short list: 220 pixel cells with
  // their gap give 2400 / 232 = 10. The row count rounds up, so 25 sprites then take 3 rows.
  int cols = std::max(1, std::min(static_cast<int>(sprites.size()), 2400 / (cell + gap)));
  int rows = (static_cast<int>(sprites.size()) + cols - 1) / cols;
  int w = cols * (cell + gap) + gap, h = header + rows * (cell + label + gap) + gap;
  Surface sheet = NewSurface(w, h);
  Painter cr(sheet.get());
  SetColor(cr, Hex(0x2b2d33));
  cairo_paint(cr);
  DrawText(cr, title + "  (" + std::to_string(sprites.size()) + " sprites)", gap, 48, TextAlign::Left,
           {FontId::Label, 34, Hex(0xffffff)});
  for (size_t i = 0; i < sprites.size(); ++i) {
    int cx = gap + static_cast<int>(i % static_cast<size_t>(cols)) * (cell + gap);
    int cy = header + static_cast<int>(i / static_cast<size_t>(cols)) * (cell + label + gap);
    // Checkerboard under the thumbnail shows transparency.
    for (int yy = 0; yy < cell; yy += 16) {
      for (int xx = 0; xx < cell; xx += 16) {
        SetColor(cr, ((xx / 16 + yy / 16) % 2) ? Hex(0x9a9ca3) : Hex(0xc4c6cc));
        // The last squares are cut to the cell: at 220 pixels the fourteenth starts at 208 and is
        // 12 wide.
        cairo_rectangle(cr, cx + xx, cy + yy, std::min(16, cell - xx), std::min(16, cell - yy));
        cairo_fill(cr);
      }
    }
    cairo_surface_t* s = sprites[i].surface.get();
    double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    // Shrinks to fit but does not enlarge. An 840 x 420 sprite in a 420 cell gets k = 0.5 and is
    // centred with 105 pixels free above and below.
    double k = std::min(1.0, std::min(cell / sw, cell / sh));
    cairo_save(cr);
    cairo_translate(cr, cx + (cell - sw * k) / 2, cy + (cell - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    std::string text = sprites[i].name + " " + std::to_string(static_cast<int>(sw)) + "x" +
                       std::to_string(static_cast<int>(sh));
    // The label shrinks in steps of one until it fits the cell, but stops at 9 even if it is still
    // too wide.
    double size = 17;
    while (size > 9 && MeasureText(cr, FontId::Regular, size, text).width > cell) size -= 1;
    DrawText(cr, text, cx, cy + cell + 21, TextAlign::Left, {FontId::Regular, size, Hex(0xe8e8ea)});
  }
  cairo_surface_flush(sheet.get());
  WritePng(sheet.get(), file);
}

}  // namespace ContentTool
