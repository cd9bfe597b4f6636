// MeshGraphic: a graphic that draws a mesh given by code (vertices with
// colour and texture coordinates, triangles by index), for shapes such as
// rings, sectors and ribbons. Vertex colours are multiplied by `color`.
// With a sprite, uv 0..1 spans the sprite's rect; with a texture, the whole
// texture; with neither, the mesh is flat colour. Main thread only.
#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace Gs {

class Sprite;

class MeshGraphic : public Graphic {
 public:
  UIMesh mesh;
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Texture2D> texture;

  // Replaces the mesh with a ring sector around the local origin: radii
  // inner..outer, from startDegrees over sweepDegrees (counter-clockwise
  // when positive), in `segments` steps; uv runs 0..1 along and across.
  void SetRingSector(float innerRadius, float outerRadius, float startDegrees, float sweepDegrees, int segments,
                     Color vertexColor = Color::white());

  void PopulateMesh(UIMesh& out) override;
  std::shared_ptr<Texture2D> mainTexture() const override;
};

}  // namespace Gs
