// DrawList: one frame of UI drawing, ready for a backend. The builder walks
// the canvases (UIWalk), asks each drawn graphic for its mesh, folds in the
// screen matrix, the canvas-group alpha and the cross-fade tint, converts to
// the backend's y-down pixels and merges neighbouring meshes that share a
// texture, a grey-out amount and a clip rect into one batch.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace Gs {

class Engine;
class Texture2D;

// A vertex in window pixels, y-down from the top-left, with 8-bit colour.
struct DrawVertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;  // y-down from the top-left
  bool operator==(const ClipRect&) const = default;
};

struct DrawBatch {
  int texture = -1;      // index into DrawList::textures; -1 draws flat colour
  float grey = 0;        // 0 = normal colours, 1 = fully grey
  bool clipped = false;
  ClipRect clip;
  int firstIndex = 0;
  int indexCount = 0;
};

struct DrawList {
  int width = 0;
  int height = 0;
  Color clearColor = Color::black();
  ClipRect viewport;  // where the camera puts the picture (y-down)
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawBatch> batches;
  std::vector<std::shared_ptr<Texture2D>> textures;
  int graphicCount = 0;  // graphics that produced geometry

  void Clear();
};

class UIRenderer {
 public:
  // Fills `out` with everything the engine's canvases draw this frame, for
  // a window of the engine's screen size.
  void Build(Engine& engine, DrawList& out);

 private:
  UIMesh mesh;  // reused from graphic to graphic
};

}  // namespace Gs
