/*
 * Flattens the visited UI nodes into one vertex list, one index list and a run of batches. For
 * each node the callback takes the enabled graphics in component order, transforms and tints their
 * vertices, then either extends the last batch or opens a new one. Positions stay y-up for the
 * clip test and are flipped as they are stored. Because a mesh can join just the batch before it,
 * drawing order is preserved.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIWalk.h"

namespace Gs {

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
  textures.clear();
  graphicCount = 0;
}

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Rounds the edges rather than the size, so rects that share an edge still meet after rounding.
// With screenH 100, a rect from y 10 to 30 gets top 70 and height 20.
ClipRect ToClip(const Rect& r, int screenH) {
  int x0 = static_cast<int>(std::lround(r.xMin()));
  int x1 = static_cast<int>(std::lround(r.xMax()));
  int yTop = static_cast<int>(std::lround(static_cast<float>(screenH) - r.yMax()));
  int yBottom = static_cast<int>(std::lround(static_cast<float>(screenH) - r.yMin()));
  return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}

// Whole triangles over existing vertices; anything else would read past the mesh.
bool ValidMesh(const UIMesh& mesh) {
  if (mesh.indices.size() % 3 != 0) return false;
  int count = static_cast<int>(mesh.vertices.size());
  return std::all_of(mesh.indices.begin(), mesh.indices.end(), [count](int i) { return i >= 0 && i < count; });
}

}  // namespace

void UIRenderer::Build(Engine& engine, DrawList& out) {
  out.Clear();
  out.width = engine.screenWidth();
  out.height = engine.screenHeight();
  Affine2D viewport;
  out.clearColor = Color::black();
  out.viewport = {0, 0, out.width, out.height};
  if (Camera* cam = Camera::main()) {
    viewport = cam->ViewportMatrix(out.width, out.height);
    out.clearColor = cam->backgroundColor;
    Rect vp{cam->rect.x * static_cast<float>(out.width), cam->rect.y * static_cast<float>(out.height),
            cam->rect.width * static_cast<float>(out.width), cam->rect.height * static_cast<float>(out.height)};
    out.viewport = ToClip(vp, out.height);
  }
  const float screenH = static_cast<float>(out.height);
  Texture2D* lastTexture = nullptr;

  WalkUI(engine, viewport, [&](const UINode& node) {
    // An empty mask leaves nothing to draw, so the visit ends with false, unlike the zero-alpha
    // case, which returns true.
    if (node.clipped && (node.clip.width <= 0 || node.clip.height <= 0)) return false;
    if (node.alpha <= 0) return true;  // invisible, but a child may ignore the group
    for (const auto& comp : node.transform->gameObject()->components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      // The scratch mesh still holds the previous graphic's data here.
      mesh.Clear();
      g->PopulateMesh(mesh);
      if (mesh.indices.empty() || !ValidMesh(mesh)) continue;
      Color tint = g->canvasRendererColor();
      tint.a *= node.alpha;
      if (tint.a <= 0) continue;

      // Mesh indices count from 0, so this offset is needed to point them into the shared vertex
      // list.
      size_t base = out.vertices.size();
      float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
      for (const UIVertex& v : mesh.vertices) {
        Vector2 p = node.screen.Apply(v.position);
        Color c = v.color * tint;
        out.vertices.push_back({p.x, screenH - p.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a), v.uv.x, v.uv.y});
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      // Nothing of it inside the mask: no need to send it.
      if (node.clipped && (maxX < node.clip.xMin() || minX > node.clip.xMax() || maxY < node.clip.yMin() ||
                           minY > node.clip.yMax())) {
        // No indices have been added yet, so cutting the vertices back to base undoes this graphic
        // completely.
        out.vertices.resize(base);
        continue;
      }
      std::shared_ptr<Texture2D> texture = g->mainTexture();
      float grey = g->material ? Mathf::Clamp01(g->material->GetFloat(Material::kGreyRate)) : 0.0f;
      ClipRect clip = node.clipped ? ToClip(node.clip, out.height) : ClipRect{};

      bool merge = false;
      // The empty check matters for a first graphic without a texture: lastTexture starts null and
      // would match it, although there is no batch to extend.
      if (!out.batches.empty()) {
        const DrawBatch& last = out.batches.back();
        merge = lastTexture == texture.get() && last.grey == grey && last.clipped == node.clipped &&
                (!node.clipped || last.clip == clip);
      }
      if (!merge) {
        DrawBatch batch;
        if (texture) {
          batch.texture = static_cast<int>(out.textures.size());
          // A texture is listed again whenever a new batch needs it, so one texture may hold
          // several slots. The shared pointer keeps it alive as long as the list holds it.
          out.textures.push_back(texture);
        }
        batch.grey = grey;
        batch.clipped = node.clipped;
        batch.clip = clip;
        batch.firstIndex = static_cast<int>(out.indices.size());
        out.batches.push_back(batch);
        lastTexture = texture.get();
      }
      for (int index : mesh.indices) out.indices.push_back(static_cast<int>(base) + index);
      // Recomputed from the total, which suits new and merged batches alike: firstIndex 12 with 18
      // indices stored gives 6.
      out.batches.back().indexCount = static_cast<int>(out.indices.size()) - out.batches.back().firstIndex;
      out.graphicCount++;
    }
    return true;
  });
}

}  // namespace Gs
