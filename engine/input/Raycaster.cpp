/*
 * Walks the UI tree in draw order and tests the point against each graphic on the way, handing
 * hits to a callback. The two public queries share that walk and differ only in what they keep, so
 * both apply the same rules.
 */
#include "engine/input/Raycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIWalk.h"

namespace Gs {

namespace {

template <class Found>
void Collect(const Engine& engine, Vector2 p, Found found) {
  Affine2D viewport;
  if (Camera* cam = Camera::main()) viewport = cam->ViewportMatrix(engine.screenWidth(), engine.screenHeight());
  WalkUI(engine, viewport, [&](const UINode& node) {
    // Masks only shrink downwards: outside this one, nothing below can be hit.
    if (node.clipped && !node.clip.Contains(p)) return false;
    // Returning true skips this node's graphics but still descends to its children.
    if (!node.blocksRaycasts) return true;  // a child group may ignore this one
    for (const auto& comp : node.transform->gameObject()->components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      float det = node.screen.Determinant();
      // The inverse below needs a usable determinant; scales of 1e-7 on both axes give 1e-14 and
      // are skipped. NaN would pass the size comparison, hence the finite test.
      if (!std::isfinite(det) || std::fabs(det) < 1e-12f) continue;  // squashed flat: covers nothing
      Vector2 local = node.screen.Inverse().Apply(p);
      if (!node.rect.Contains(local) || !g->IsRaycastLocationValid(local)) continue;
      RaycastResult r;
      r.gameObject = g->gameObject();
      r.graphic = g;
      r.screenPosition = p;
      found(r);
    }
    return true;
  });
}

}  // namespace

RaycastResult Raycaster::Topmost(const Engine& engine, Vector2 screenPosition) {
  RaycastResult top;
  // Each later hit overwrites the earlier one, so the last drawn remains; with no hits the result
  // stays invalid.
  Collect(engine, screenPosition, [&](const RaycastResult& r) { top = r; });
  return top;
}

std::vector<RaycastResult> Raycaster::All(const Engine& engine, Vector2 screenPosition) {
  std::vector<RaycastResult> hits;
  Collect(engine, screenPosition, [&](const RaycastResult& r) { hits.push_back(r); });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

}  // namespace Gs
