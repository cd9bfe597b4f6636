// Image: a graphic that draws a sprite (or a flat colour without one) over
// its rect, tinted by `color`.
//
// Types: Simple stretches the sprite over the rect (or fits it, keeping its
// aspect, with preserveAspect); Sliced keeps the sprite's border at its
// native size and stretches the middle (Tiled draws as Sliced); Filled shows
// fillAmount of the sprite, cut horizontally, vertically or radially.
// Main thread only.
#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace Gs {

class Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values: Horizontal 0 = left, 1 = right; Vertical 0 = bottom,
  // 1 = top; Radial90 corners 0..3 = bottom-left, top-left, top-right,
  // bottom-right; Radial180 and Radial360 edges 0..3 = bottom, left, top, right.

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1;

  // Canvas units per sprite pixel: the canvas's reference pixels per unit
  // (100) over the sprite's pixels per unit.
  static constexpr float kReferencePixelsPerUnit = 100;
  float pixelsPerUnit() const;

  // Sizes the rect to the sprite's pixel size (times the units factor) and
  // collapses the anchors to anchorMin; pivot and anchoredPosition stay.
  // Without a sprite it does nothing.
  void SetNativeSize();

  void PopulateMesh(UIMesh& mesh) override;
  std::shared_ptr<Texture2D> mainTexture() const override;

 private:
  void SimpleMesh(UIMesh& mesh, Rect r, Rect uv) const;
  void SlicedMesh(UIMesh& mesh, Rect r, Rect uv) const;
  void FilledMesh(UIMesh& mesh, Rect r, Rect uv) const;
};

}  // namespace Gs
