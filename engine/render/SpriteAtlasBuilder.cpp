/*
 * Collects images through Add and, in Build, lays them out on pages, copies their pixels and
 * creates the sprites. Build works in three passes: it places every image and records how much of
 * each page is used, then creates the pages at those trimmed sizes, then blits and makes sprites.
 * The order matters because a sprite's y-up rect depends on the final height of its page.
 */
#include "engine/render/SpriteAtlasBuilder.h"

#include <algorithm>

#include "engine/render/TextureLoader.h"

namespace Gs {

SpriteAtlasBuilder::SpriteAtlasBuilder(std::string name, int size, int pad)
    : atlasName(std::move(name)), pageSize(std::max(16, size)), padding(std::max(0, pad)) {}

bool SpriteAtlasBuilder::Add(const std::string& spriteName, int width, int height, std::vector<uint8_t> rgba,
                             Vector2 pivot, Vector4 border, float pixelsPerUnit) {
  // The product is computed in size_t so that large dimensions do not overflow int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return false;
  }
  entries.push_back({spriteName, width, height, std::move(rgba), pivot, border, pixelsPerUnit});
  return true;
}

namespace {

struct Placement {
  size_t entry;
  int page, x, y;  // top-left of the image itself (inside its padding), y-down
};

// Copies the image with `pad` pixels of repeated edge around it.
void Blit(Texture2D& page, int x0, int y0, int w, int h, const std::vector<uint8_t>& src, int pad) {
  for (int y = -pad; y < h + pad; ++y) {
    // Clamping the source row repeats the edge: with h = 10 and pad = 2, y runs from -2 to 11,
    // rows -2 and -1 read row 0, and rows 10 and 11 read row 9.
    int sy = std::clamp(y, 0, h - 1);
    int dy = y0 + y;
    if (dy < 0 || dy >= page.height) continue;
    for (int x = -pad; x < w + pad; ++x) {
      int sx = std::clamp(x, 0, w - 1);
      int dx = x0 + x;
      if (dx < 0 || dx >= page.width) continue;
      const uint8_t* s = &src[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4];
      uint8_t* d = &page.pixels[(static_cast<size_t>(dy) * static_cast<size_t>(page.width) + static_cast<size_t>(dx)) * 4];
      std::copy(s, s + 4, d);
    }
  }
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlasBuilder::Build() {
  pageList.clear();
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted instead of the entries, and images of equal height keep the order they were
  // added in.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries[a].height > entries[b].height; });

  // Shelf packing: fill rows left to right; a new row below the tallest so far.
  std::vector<Placement> placed;
  std::vector<std::pair<int, int>> pageSizes;  // used width/height per page, for trimming
  int page = -1, penX = 0, penY = 0, shelfH = 0;
  for (size_t index : order) {
    const Entry& e = entries[index];
    int w = e.width + 2 * padding, h = e.height + 2 * padding;
    if (w > pageSize || h > pageSize) {
      // Too big for a shared page: a page of its own, sized to fit.
      pageSizes.push_back({w, h});
      placed.push_back({index, static_cast<int>(pageSizes.size()) - 1, padding, padding});
      // Closes the current shared page, so the next image that fits a page starts a new one.
      page = -1;
      continue;
    }
    // With pageSize 64 and padding 2, a 30x20 image takes a 34x24 cell; a following 30x10 image
    // would reach 68, so it starts a row at penY 24 and its pixels land at (2, 26).
    if (page >= 0 && penX + w > pageSize) {
      penX = 0;
      penY += shelfH;
      shelfH = 0;
    }
    if (page < 0 || penY + h > pageSize) {
      pageSizes.push_back({0, 0});
      page = static_cast<int>(pageSizes.size()) - 1;
      penX = penY = shelfH = 0;
    }
    placed.push_back({index, page, penX + padding, penY + padding});
    penX += w;
    shelfH = std::max(shelfH, h);
    pageSizes[static_cast<size_t>(page)].first = std::max(pageSizes[static_cast<size_t>(page)].first, penX);
    pageSizes[static_cast<size_t>(page)].second = std::max(pageSizes[static_cast<size_t>(page)].second, penY + shelfH);
  }

  for (size_t p = 0; p < pageSizes.size(); ++p) {
    auto [w, h] = pageSizes[p];
    // Pages start fully transparent and only as large as their used area, which may be smaller
    // than pageSize.
    auto texture = TextureLoader::Solid(atlasName + "_" + std::to_string(p), std::max(1, w), std::max(1, h), 0, 0, 0, 0);
    pageList.push_back(std::move(texture));
  }

  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name = atlasName;
  for (const Placement& pl : placed) {
    const Entry& e = entries[pl.entry];
    Texture2D& target = *pageList[static_cast<size_t>(pl.page)];
    Blit(target, pl.x, pl.y, e.width, e.height, e.rgba, padding);
    // Sprite rects are y-up from the page's bottom-left.
    Rect rect{static_cast<float>(pl.x), static_cast<float>(target.height - pl.y - e.height),
              static_cast<float>(e.width), static_cast<float>(e.height)};
    // When a name was added more than once, the sprite placed last stays in the atlas: the
    // shortest, or the latest added among equals.
    atlas->sprites[e.name] = TextureLoader::CreateSprite(e.name, pageList[static_cast<size_t>(pl.page)], rect, e.pivot,
                                                         e.pixelsPerUnit, e.border);
  }
  // Only the inputs are dropped; pageList stays for pages() until the next Build clears it.
  entries.clear();
  return atlas;
}

}  // namespace Gs
