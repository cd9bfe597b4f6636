/*
 * Builds the triangles of a ring sector and keeps them until an input changes. On each mesh
 * request PopulateMesh takes a snapshot of all inputs, compares it with the one behind the cached
 * mesh, calls Build when they differ or the dirty flag is set, and copies the cache out. Public
 * fields can therefore be assigned directly, without a notification. Update and the template
 * parser only set the flag; neither builds anything.
 */
#include "game/ui/ImageRingCircle.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

// Whatever Build reads must be captured here and declared in Inputs, or a change to it would not
// cause a rebuild. Sprite and texture sizes are copied as well as the pointer, so an edit to the
// same sprite is noticed too.
ImageRingCircle::Inputs ImageRingCircle::CurrentInputs() const {
  Inputs in;
  Gs::Rect r = transform()->rect();
  in.w = r.width;
  in.h = r.height;
  in.sprite = sprite.get();
  if (sprite) {
    in.spriteX = sprite->textureRect.x;
    in.spriteY = sprite->textureRect.y;
    in.spriteW = sprite->textureRect.width;
    in.spriteH = sprite->textureRect.height;
    if (sprite->texture) {
      in.textureW = sprite->texture->width;
      in.textureH = sprite->texture->height;
    }
  }
  in.color = color;
  in.segements = segements;
  in.maxAngle = maxAngle;
  in.innerRadiusScale = innerRadiusScale;
  in.outerRadiusScale = outerRadiusScale;
  in.alphaMax = alphaMax;
  in.isIncreasedAlpha = isIncreasedAlpha;
  return in;
}

void ImageRingCircle::Update() {
  // Only marks the mesh; the cost of building falls on the next PopulateMesh.
  if (isRefresh) SetVerticesDirty();
}

void ImageRingCircle::PopulateMesh(Gs::UIMesh& mesh) {
  Inputs in = CurrentInputs();
  if (dirty || !(in == built)) Build(in);
  // Copied rather than moved, since the cache must survive for later requests.
  mesh.vertices.assign(cached.vertices.begin(), cached.vertices.end());
  mesh.indices.assign(cached.indices.begin(), cached.indices.end());
}

void ImageRingCircle::Build(const Inputs& in) {
  // The flag and snapshot are settled before the early return below, so an empty mesh also counts
  // as built and is not retried on each request.
  dirty = false;
  built = in;
  ++builds;
  cached.Clear();
  const float w = in.w, h = in.h;

  // The sprite's outer rectangle in texture space, v up from the bottom row.
  float left = 0, bottom = 0, right = 0, top = 0;
  bool textured = in.sprite && in.textureW > 0 && in.textureH > 0;
  if (textured) {
    float tw = static_cast<float>(in.textureW), th = static_cast<float>(in.textureH);
    // Pixels become fractions of the texture: a sprite at x 64, 32 wide, in a texture 256 wide
    // gets left 0.25 and right 0.375.
    left = in.spriteX / tw;
    bottom = in.spriteY / th;
    right = (in.spriteX + in.spriteW) / tw;
    top = (in.spriteY + in.spriteH) / th;
  }
  const float du = right - left, dv = top - bottom;

  // A count of -1 means no points at all and leaves the mesh empty.
  if (in.segements + 1 <= 0) return;
  // Both radii come from the width alone, so the ring stays circular in a rect that is not square.
  // A width of 200 with scales 1 and 0.3 gives radii 100 and 30.
  const float r1 = w / 2 * in.innerRadiusScale;
  const float r2 = w / 2 * in.outerRadiusScale;
  // No quads with zero segments: the one pair of points sits at angle 0.
  const float step =
      in.segements == 0 ? 0.0f : (2 * Gs::Mathf::PI / static_cast<float>(in.segements)) * (in.maxAngle / 360);

  auto vertex = [&](float x, float y, const Gs::Color& c) {
    // The sprite's rect spread over the rect, centred on the pivot. Our
    // texture coordinates run downwards, hence the flip of v.
    float u = left + du / 2 + (w != 0 ? x * du / w : 0);
    // At y = -h/2 this gives bottom and at y = h/2 it gives top. A zero height drops the term
    // instead of dividing by zero.
    float v = bottom + dv / 2 + (h != 0 ? y * dv / h : 0);
    Gs::Vector2 uv = textured ? Gs::Vector2{u, 1 - v} : Gs::Vector2{0, 0};
    return Gs::UIVertex{{x, y}, c, uv};
  };

  // Each quad takes four vertices and six indices, so 5000 segments reserve 20000 and 30000.
  cached.vertices.reserve(static_cast<size_t>(std::max(in.segements, 0)) * 4);
  cached.indices.reserve(static_cast<size_t>(std::max(in.segements, 0)) * 6);
  Gs::UIVertex prevA{}, prevB{};
  // The bound is inclusive because n quads need n + 1 pairs of points. Four segments over 180
  // degrees put the pairs at 0, 45, 90, 135 and 180 degrees.
  for (int i = 0; i <= in.segements; ++i) {
    float theta = static_cast<float>(i) * step;
    float c = std::cos(theta), s = std::sin(theta);
    Gs::Color col = in.color;
    if (in.isIncreasedAlpha) {
      // Replaces the alpha of the colour. With alphaMax 60 and 3 segments the pairs get 0, 15, 30
      // and 45, each then divided by 255.
      float a = in.alphaMax * static_cast<float>(i) / static_cast<float>(in.segements + 1);
      col.a = std::clamp(std::floor(a), 0.0f, 255.0f) / 255.0f;
    }
    Gs::UIVertex a = vertex(r1 * c, r1 * s, col);
    Gs::UIVertex b = vertex(r2 * c, r2 * s, col);
    // The first pair has no predecessor and only seeds prevA and prevB.
    if (i >= 1) {
      // Quads do not share vertices, so base grows by 4 each time; the second quad's indices are
      // 4, 5, 6, 4, 6, 7.
      int base = static_cast<int>(cached.vertices.size());
      cached.vertices.insert(cached.vertices.end(), {prevA, a, b, prevB});
      cached.indices.insert(cached.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    prevA = a;
    prevB = b;
  }
}

// Absent properties keep their current values. Fields are assigned as they are read, so when a
// later one throws, the earlier ones have already changed.
void ImageRingCircle::ApplyTemplateProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("ring properties are not an object");
  auto number = [&](const char* field, float& out) {
    auto it = properties.find(field);
    if (it == properties.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<float>())) {
      throw std::invalid_argument(std::string("\"") + field + "\" is not a finite number");
    }
    out = it->get<float>();
  };
  auto flag = [&](const char* field, bool& out) {
    auto it = properties.find(field);
    if (it == properties.end()) return;
    if (!it->is_boolean()) throw std::invalid_argument(std::string("\"") + field + "\" is not true or false");
    out = it->get<bool>();
  };
  if (auto it = properties.find("segements"); it != properties.end()) {
    // A value written as 120.0 is refused, since JSON holds it as a float. The range is tested in
    // long long, before the narrowing to int.
    if (!it->is_number_integer() || it->get<long long>() > kMaxTemplateSegments || it->get<long long>() < -1) {
      throw std::invalid_argument("\"segements\" is not a whole number from -1 to " +
                                  std::to_string(kMaxTemplateSegments));
    }
    segements = it->get<int>();
  }
  number("maxAngle", maxAngle);
  number("innerRadiusScale", innerRadiusScale);
  number("outerRadiusScale", outerRadiusScale);
  number("alphaMax", alphaMax);
  flag("isRefresh", isRefresh);
  flag("isIncreasedAlpha", isIncreasedAlpha);
  flag("raycastTarget", raycastTarget);
  if (auto it = properties.find("color"); it != properties.end()) {
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
      throw std::invalid_argument("\"color\" is not [r, g, b] or [r, g, b, a]");
    }
    // Alpha starts at 1, so a three-element colour is opaque. It shows only with isIncreasedAlpha
    // off, as the fade overwrites it.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) throw std::invalid_argument("\"color\" holds a non-number");
      ch[i] = (*it)[i].get<float>();
    }
    color = {ch[0], ch[1], ch[2], ch[3]};
  }
  SetVerticesDirty();
}
