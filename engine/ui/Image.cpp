/*
 * Builds the mesh for a sprite or flat rectangle in the graphic's local space. PopulateMesh finds
 * the sprite's texture coordinates, optionally shrinks the rect to the sprite's aspect, then hands
 * both to the builder for the chosen type. The sliced and filled builders fall back to the simple
 * quad when there is no border to keep or nothing to cut away. Throughout, the smallest v is the
 * top of the sprite, while y grows upwards.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

namespace Gs {

namespace {

// The sprite's rect in texture coordinates (v = 0 at the top row).
Rect SpriteUV(const Sprite* s) {
  // Without a usable texture the full 0..1 range is returned, which also avoids dividing by a zero
  // size.
  if (!s || !s->texture || s->texture->width <= 0 || s->texture->height <= 0) return {0, 0, 1, 1};
  float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
  const Rect& r = s->textureRect;
  // textureRect is measured from the bottom, so v is flipped: in a texture 100 high, a rect at y
  // 20 with height 30 starts at v 0.5 and spans 0.3.
  return {r.x / tw, 1 - (r.y + r.height) / th, r.width / tw, r.height / th};
}

// Maps a point of `r` linearly onto `uv` (bottom of the rect = bottom of the sprite).
Vector2 MapUV(Vector2 p, const Rect& r, const Rect& uv) {
  // A rect with no width or height would divide by zero; its points map to fraction 0 instead.
  float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};
}

UIVertex V(Vector2 p, Color c, Vector2 uv) { return {p, c, uv}; }

}  // namespace

// A sprite with 200 pixels per unit gives 2, meaning two sprite pixels per canvas unit, so callers
// divide pixel sizes by this. No sprite gives 1.
float Image::pixelsPerUnit() const {
  float spritePpu = sprite ? sprite->pixelsPerUnit : 100;
  return spritePpu / kReferencePixelsPerUnit;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  Transform* t = transform();
  float ppu = pixelsPerUnit();
  // With the anchors together, sizeDelta is the rect's size itself rather than a difference from
  // the parent's span.
  t->anchorMax = t->anchorMin;
  t->sizeDelta = {sprite->textureRect.width / ppu, sprite->textureRect.height / ppu};
}

std::shared_ptr<Texture2D> Image::mainTexture() const { return sprite ? sprite->texture : nullptr; }

void Image::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Rect r = transform()->rect();
  Rect uv = SpriteUV(sprite.get());
  if (sprite && preserveAspect && (type == Type::Simple || type == Type::Filled) && sprite->textureRect.height > 0 &&
      r.height > 0) {
    // Fit the sprite's aspect inside the rect, keeping the pivot where it is.
    float spriteRatio = sprite->textureRect.width / sprite->textureRect.height;
    // A square sprite in a 200 by 100 rect has ratio 1 against 2, so the width drops to 100. With
    // pivot.x 0.5 the left edge moves in by 50, and the pivot point stays put.
    float rectRatio = r.width / r.height;
    Vector2 pivot = transform()->pivot;
    if (spriteRatio > rectRatio) {
      float h = r.width / spriteRatio;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      float w = r.height * spriteRatio;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  switch (type) {
    case Type::Simple:
      SimpleMesh(mesh, r, uv);
      break;
    case Type::Sliced:
    case Type::Tiled:
      SlicedMesh(mesh, r, uv);
      break;
    case Type::Filled:
      FilledMesh(mesh, r, uv);
      break;
  }
}

void Image::SimpleMesh(UIMesh& mesh, Rect r, Rect uv) const {
  mesh.AddQuad(V(r.min(), color, {uv.xMin(), uv.yMax()}), V({r.xMin(), r.yMax()}, color, {uv.xMin(), uv.yMin()}),
               V(r.max(), color, {uv.xMax(), uv.yMin()}), V({r.xMax(), r.yMin()}, color, {uv.xMax(), uv.yMax()}));
}

void Image::SlicedMesh(UIMesh& mesh, Rect r, Rect uv) const {
  Vector4 b = sprite ? sprite->border : Vector4{};
  if (!sprite || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
    SimpleMesh(mesh, r, uv);
    return;
  }
  // Border sizes in canvas units; shrunk together when the rect is too small.
  float unit = 1.0f / (pixelsPerUnit() * std::max(0.0001f, pixelsPerUnitMultiplier));
  float left = b.x * unit, bottom = b.y * unit, right = b.z * unit, top = b.w * unit;
  // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, so they keep their
  // proportion and do not overlap.
  if (left + right > r.width && left + right > 0) {
    float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  float tw = sprite->textureRect.width, th = sprite->textureRect.height;
  float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  // These cuts use the unshrunk border, so a border reduced to fit is squeezed rather than
  // cropped.
  float us[4] = {uv.xMin(), uv.xMin() + uv.width * (b.x / tw), uv.xMax() - uv.width * (b.z / tw), uv.xMax()};
  // v grows downwards: the bottom row of the rect is the largest v.
  float vs[4] = {uv.yMax(), uv.yMax() - uv.height * (b.y / th), uv.yMin() + uv.height * (b.w / th), uv.yMin()};
  for (int ix = 0; ix < 3; ++ix) {
    for (int iy = 0; iy < 3; ++iy) {
      if (!fillCenter && ix == 1 && iy == 1) continue;
      // Skips cells without area, such as a side with no border or a middle used up by shrunken
      // borders.
      if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
      mesh.AddQuad(V({xs[ix], ys[iy]}, color, {us[ix], vs[iy]}), V({xs[ix], ys[iy + 1]}, color, {us[ix], vs[iy + 1]}),
                   V({xs[ix + 1], ys[iy + 1]}, color, {us[ix + 1], vs[iy + 1]}),
                   V({xs[ix + 1], ys[iy]}, color, {us[ix + 1], vs[iy]}));
    }
  }
}

void Image::FilledMesh(UIMesh& mesh, Rect r, Rect uv) const {
  float amount = Mathf::Clamp01(fillAmount);
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
      part.width = r.width * amount;
      // Filling from the far side moves the start: width 100 at amount 0.25 covers 75 to 100.
      // Origins other than 1 fill from the left or bottom.
      if (fillOrigin == 1) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * amount;
      if (fillOrigin == 1) part.y = r.yMax() - part.height;
    }
    // Coordinates are mapped against the whole rect r, not the part, so the sprite is uncovered
    // rather than squashed.
    Vector2 c[4] = {part.min(), {part.xMin(), part.yMax()}, part.max(), {part.xMax(), part.yMin()}};
    mesh.AddQuad(V(c[0], color, MapUV(c[0], r, uv)), V(c[1], color, MapUV(c[1], r, uv)),
                 V(c[2], color, MapUV(c[2], r, uv)), V(c[3], color, MapUV(c[3], r, uv)));
    return;
  }
  if (amount >= 1) {
    SimpleMesh(mesh, r, uv);
    return;
  }
  // Radial: a fan from the centre (an edge middle or a corner for the 180
  // and 90 degree kinds) over `sweep` degrees, cut by the rect's outline.
  Vector2 centre = r.center();
  float start = 90, span = 360;
  // Wraps any origin into 0..3 for the table lookups; the second modulo handles negatives, so -1
  // becomes 3.
  int origin = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 180, 90, 0};  // bottom, left, top, right
    start = kStart[origin];
  } else if (fillMethod == FillMethod::Radial180) {
    static constexpr float kStart[4] = {180, 90, 0, -90};
    Vector2 mids[4] = {{centre.x, r.yMin()}, {r.xMin(), centre.y}, {centre.x, r.yMax()}, {r.xMax(), centre.y}};
    centre = mids[origin];
    start = kStart[origin];
    span = 180;
  } else {
    static constexpr float kStart[4] = {90, 0, -90, 180};
    Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    centre = corners[origin];
    start = kStart[origin];
    span = 90;
  }
  float dir = fillClockwise ? -1.0f : 1.0f;
  float sweep = span * amount;

  // Casts a ray from centre and returns where it leaves the rect. Each test gives the distance to
  // one side, and the smallest is the side hit first. Near-zero components are skipped to avoid
  // huge quotients. From the middle of a 100 by 100 rect, 45 degrees gives a distance of about
  // 70.7 and the top-right corner.
  auto boundary = [&](float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - centre.y) / d.y);
    if (t > 1e29f) t = 0;
    return centre + d * t;
  };
  // Outline points: the sweep's two ends and every rect corner between them.
  std::vector<std::pair<float, Vector2>> points;
  points.push_back({0, boundary(start)});
  Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (Vector2 c : corners) {
    Vector2 off = c - centre;
    // A corner that is the centre itself has no direction to measure.
    if (std::fabs(off.x) < 1e-6f && std::fabs(off.y) < 1e-6f) continue;
    float angle = std::atan2(off.y, off.x) * Mathf::Rad2Deg;
    // Measures the corner's angle from the start in the direction of the sweep. Starting at 90
    // clockwise, a corner at 45 degrees gives 45. The margins below drop corners that coincide
    // with either end, which would add slivers.
    float rel = Mathf::Repeat((angle - start) * dir, 360.0f);
    if (rel > 1e-4f && rel < sweep - 1e-4f) points.push_back({rel, c});
  }
  points.push_back({sweep, boundary(start + dir * sweep)});
  // Corners were collected in rect order; the fan needs neighbouring points in sweep order or its
  // triangles would overlap.
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back(V(centre, color, MapUV(centre, r, uv)));
  for (const auto& p : points) mesh.vertices.push_back(V(p.second, color, MapUV(p.second, r, uv)));
  // Each pair of neighbouring points forms one triangle with the centre, so three outline points
  // give two triangles.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    int a = base + 1 + static_cast<int>(i);
    mesh.indices.insert(mesh.indices.end(), {base, a, a + 1});
  }
}

}  // namespace Gs
