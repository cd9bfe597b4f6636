// UIWalk: the one traversal that drawing and raycasting share. It visits the
// root canvases by sortingOrder (ties in creation order), each tree depth-first
// in sibling order (a parent before its children, so later means on top),
// skipping inactive objects, and hands every node its screen matrix, rect,
// canvas-group state and clip box, each derived once from its parent's.
//
// "Screen" is window pixels, y-up from the bottom-left, after the main
// camera's viewport. Main thread only.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Affine2D.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace Gs {

struct UINode {
  Transform* transform = nullptr;
  Affine2D screen;        // local space to screen pixels (y-up)
  Rect rect;              // the rect in local space
  float alpha = 1;        // product of the canvas-group alphas
  bool blocksRaycasts = true;
  bool interactable = true;
  bool clipped = false;   // inside at least one mask
  Rect clip;              // the mask box in screen pixels (y-up), when clipped
};

namespace UIWalkDetail {

inline Rect ScreenBox(const Affine2D& m, const Rect& r) {
  Vector2 p[4] = {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()), m.Apply({r.xMax(), r.yMin()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The rect layout of a child from its parent's rect, without walking up again.
inline void ChildLayout(const Transform& t, Vector2 parentSize, Vector2 parentPivot, Affine2D& local, Rect& rect) {
  Vector2 size = Vector2::Scale(t.anchorMax - t.anchorMin, parentSize) + t.sizeDelta;
  Vector2 pMin = -Vector2::Scale(parentPivot, parentSize);
  Vector2 aMin = pMin + Vector2::Scale(t.anchorMin, parentSize);
  Vector2 aMax = pMin + Vector2::Scale(t.anchorMax, parentSize);
  Vector2 pos = aMin + Vector2::Scale(aMax - aMin, t.pivot) + t.anchoredPosition;
  float m00, m01, m10, m11;
  t.localRotation.PlaneBlock(m00, m01, m10, m11);
  local = Affine2D::Translate(pos) * Affine2D::Linear(m00, m01, m10, m11) *
          Affine2D::Scale({t.localScale.x, t.localScale.y});
  rect = {-t.pivot.x * size.x, -t.pivot.y * size.y, size.x, size.y};
}

// Applies the groups and masks on `node.transform`'s object to `node`.
inline void ApplyNodeComponents(UINode& node) {
  for (const auto& c : node.transform->gameObject()->components()) {
    Component* comp = c.get();
    if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
      if (!group->enabled()) continue;
      if (group->ignoreParentGroups) {
        node.alpha = 1;
        node.blocksRaycasts = true;
        node.interactable = true;
      }
      node.alpha *= group->alpha;
      node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
      node.interactable = node.interactable && group->interactable;
    } else if (auto* mask = dynamic_cast<RectMask2D*>(comp)) {
      if (!mask->enabled()) continue;
      Rect box = ScreenBox(node.screen, node.rect);
      node.clip = node.clipped ? Intersect(node.clip, box) : box;
      node.clipped = true;
    }
  }
}

template <class Visit>
void WalkNode(UINode& node, Visit& visit) {
  ApplyNodeComponents(node);
  if (!visit(static_cast<const UINode&>(node))) return;
  Transform* t = node.transform;
  Vector2 size = node.rect.size();
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    if (!child->gameObject()->activeInHierarchy()) continue;
    UINode sub;
    sub.transform = child;
    Affine2D local;
    ChildLayout(*child, size, t->pivot, local, sub.rect);
    sub.screen = node.screen * local;
    sub.alpha = node.alpha;
    sub.blocksRaycasts = node.blocksRaycasts;
    sub.interactable = node.interactable;
    sub.clipped = node.clipped;
    sub.clip = node.clip;
    WalkNode(sub, visit);
  }
}

}  // namespace UIWalkDetail

// The root canvases that draw, in drawing order.
inline std::vector<Canvas*> DrawnRootCanvases(const Engine& engine) {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.canvases()) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

// Calls visit(const UINode&) for every active node of every drawn root canvas;
// a visit that returns false skips that node's children.
template <class Visit>
void WalkUI(const Engine& engine, const Affine2D& viewport, Visit visit) {
  for (Canvas* canvas : DrawnRootCanvases(engine)) {
    Transform* t = canvas->transform();
    UINode node;
    node.transform = t;
    node.screen = viewport * t->LocalToWorldMatrix();
    node.rect = t->rect();
    UIWalkDetail::WalkNode(node, visit);
  }
}

}  // namespace Gs
