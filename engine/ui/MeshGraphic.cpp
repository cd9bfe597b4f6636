/*
 * Keeps a mesh supplied by code and turns it into a drawable copy. SetRingSector can generate that
 * mesh; PopulateMesh then tints it and moves its 0..1 coordinates into the sprite's part of the
 * texture.
 */
#include "engine/ui/MeshGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

namespace Gs {

void MeshGraphic::SetRingSector(float innerRadius, float outerRadius, float startDegrees, float sweepDegrees,
                                int segments, Color vertexColor) {
  mesh.Clear();
  segments = std::max(1, segments);
  // Each step needs an inner and an outer vertex at both of its ends, hence one pair more than
  // there are segments.
  mesh.vertices.reserve(static_cast<size_t>(segments + 1) * 2);
  mesh.indices.reserve(static_cast<size_t>(segments) * 6);
  for (int i = 0; i <= segments; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(segments);
    float a = (startDegrees + sweepDegrees * t) * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    mesh.vertices.push_back({d * innerRadius, vertexColor, {t, 1}});
    mesh.vertices.push_back({d * outerRadius, vertexColor, {t, 0}});
  }
  for (int i = 0; i < segments; ++i) {
    int b = i * 2;
    // Pairs are inner then outer, so segment 0 becomes triangles 0, 1, 3 and 3, 2, 0.
    mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 3, b + 3, b + 2, b});
  }
}

void MeshGraphic::PopulateMesh(UIMesh& out) {
  // Works on a copy, since tinting the stored mesh would multiply the colour in again at each
  // draw.
  out.vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
  out.indices.assign(mesh.indices.begin(), mesh.indices.end());
  Rect uvRect{0, 0, 1, 1};
  if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
    float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
    const Rect& r = sprite->textureRect;
    uvRect = {r.x / tw, 1 - (r.y + r.height) / th, r.width / tw, r.height / th};
  }
  for (UIVertex& v : out.vertices) {
    v.color = v.color * color;
    v.uv = {uvRect.x + v.uv.x * uvRect.width, uvRect.y + v.uv.y * uvRect.height};
  }
}

std::shared_ptr<Texture2D> MeshGraphic::mainTexture() const {
  // A sprite takes precedence over texture even when the sprite's own texture is null.
  if (sprite) return sprite->texture;
  return texture;
}

}  // namespace Gs
