// Graphic: the base of everything drawn in a UI tree (images, texts, meshes,
// figures). Its colour tints the drawing; raycastTarget makes it catch the
// pointer, whatever its alpha.
//
// Drawing contract: the renderer walks canvases in sibling order and asks
// each active, enabled graphic for its mesh in the transform's own space
// (y-up, the rect from rect()). The renderer applies the world matrix, the
// canvas-group alpha chain, the cross-fade tint, the material's grey-out and
// clipping. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Gs {

class Canvas;
class Material;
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
  // Per-graphic drawing properties ("_rate" greys the drawing out); none = defaults.
  std::shared_ptr<Material> material;

  // Fills `mesh` in local space; the default draws nothing.
  virtual void PopulateMesh(UIMesh& mesh) { mesh.Clear(); }
  // The texture the mesh samples, or none for flat colour.
  virtual std::shared_ptr<Texture2D> mainTexture() const { return nullptr; }
  // Extra hit test in local space after the rect test (true by default).
  virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }

  // The canvas this graphic draws on (the nearest Canvas up the tree), or none.
  Canvas* canvas() const;

  // Fades the renderer's tint (multiplied with `color`) towards `target` over
  // `duration` seconds; with !useAlpha only RGB change. Buttons tint this way.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  // The tint at this moment of the fade.
  Color canvasRendererColor() const;

 private:
  Color fadeFrom = Color::white();
  Color fadeTo = Color::white();
  double fadeStart = 0;
  float fadeDuration = 0;
  bool fadeUnscaled = true;
};

}  // namespace Gs
