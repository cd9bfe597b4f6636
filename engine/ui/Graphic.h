// Graphic: the base of everything drawn in a UI tree (images, texts, meshes,
// figures). Its colour tints the drawing; raycastTarget makes it catch the
// pointer, whatever its alpha.
//
// Drawing contract: the renderer walks canvases in sibling order and asks
// each active, enabled graphic for its mesh in the transform's own space
// (y-up, the rect from rect()). The renderer applies the world matrix, the
// canvas-group alpha chain and clipping. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Gs {

class Texture2D;

struct UIVertex {
  Vector2 position;  // in the graphic's own space
  Color color;
  Vector2 uv;        // 0..1, v = 0 at the texture's top row
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;  // triangles
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Appends a quad (bl, tl, tr, br) as two triangles.
  void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {bl, tl, tr, br});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // Fills `mesh` in local space; the default draws nothing.
  virtual void PopulateMesh(UIMesh& mesh) { mesh.Clear(); }
  // The texture the mesh samples, or none for flat colour.
  virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }
  // Extra hit test in local space after the rect test (true by default).
  virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }
};

}  // namespace Gs
