/*
 * Moves a content transform inside a view rect in response to drags, wheel input and leftover
 * velocity. Pointer positions are turned into view space, the resulting motion into the content's
 * parent space, and SetContentPosition writes it to anchoredPosition. CalculateOffset then reads
 * the content back and reports how far it is out of bounds, so a move has to be written before its
 * offset is measured. The drag handlers set the position directly, while LateUpdate springs,
 * glides and clamps between drags and samples the velocity during them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace Gs {

namespace {
// Softens an overshoot so that it grows ever more slowly and stays below viewSize. With an
// overshoot of 100 in a view of 200, 100 * 0.55 / 200 + 1 is 1.275, and (1 - 1 / 1.275) * 200
// gives about 43. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return overStretching;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

Transform* ScrollRect::ViewTransform() const { return viewport ? viewport.Get() : transform(); }

bool ScrollRect::PointerInView(const PointerEventData& e, Vector2& local) const {
  Transform* view = ViewTransform();
  Affine2D m = view->LocalToWorldMatrix();
  // A view scaled to zero has no inverse. Points outside the rect still return true, so a drag may
  // leave the view.
  if (m.Determinant() == 0) return false;
  local = m.Inverse().Apply(e.position);
  return true;
}

Rect ScrollRect::ContentBounds() const {
  Transform* c = content.Get();
  Transform* view = ViewTransform();
  if (!c) return {};
  Affine2D toView = view->WorldToLocalMatrix() * c->LocalToWorldMatrix();
  Rect r = c->rect();
  // All four corners are mapped because a rotated content can have its extremes at any of them;
  // the result is the box around them.
  Vector2 p[4] = {toView.Apply(r.min()), toView.Apply({r.xMin(), r.yMax()}), toView.Apply(r.max()),
                  toView.Apply({r.xMax(), r.yMin()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (Vector2 q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScrollRect::ToContentParent(Vector2 viewVector) const {
  Transform* parent = content ? content->parent() : nullptr;
  if (!parent) return viewVector;
  // ApplyVector leaves out translation, as this is a distance and not a point.
  return (parent->WorldToLocalMatrix() * ViewTransform()->LocalToWorldMatrix()).ApplyVector(viewVector);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Rect view = ViewTransform()->rect();
  Rect b = ContentBounds();
  // delta shifts the bounds before the test, which allows asking about a move without making it.
  b.x += delta.x;
  b.y += delta.y;
  auto axis = [](float bMin, float bMax, float vMin, float vMax) {
    // Content smaller than the view keeps its start edge at the view's start.
    if (bMax - bMin <= vMax - vMin) return vMin - bMin;
    // For a view of 0..200, content at 20..320 gives -20, and content at -150..150 gives 50.
    if (bMin > vMin) return vMin - bMin;
    if (bMax < vMax) return vMax - bMax;
    return 0.0f;
  };
  if (horizontal) offset.x = axis(b.xMin(), b.xMax(), view.xMin(), view.xMax());
  if (vertical) {
    // Vertically the top edge is the start.
    float bMin = b.yMin(), bMax = b.yMax(), vMin = view.yMin(), vMax = view.yMax();
    if (bMax - bMin <= vMax - vMin) {
      offset.y = vMax - bMax;
    } else if (bMax < vMax) {
      offset.y = vMax - bMax;
    } else if (bMin > vMin) {
      offset.y = vMin - bMin;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  Transform* c = content.Get();
  if (!c) return;
  // A disabled axis keeps its present value, so callers may pass both coordinates.
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Drops any remaining glide, so pressing stops moving content.
  currentVelocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  // From the press, not from where the drag threshold was crossed: the
  // content stays under the finger.
  PointerEventData atPress = e;
  atPress.position = e.pressPosition;
  Vector2 local;
  if (!PointerInView(atPress, local)) return;
  // These two starting points stay fixed for the whole drag; OnDrag measures from them.
  pointerStart = local;
  contentStart = content->anchoredPosition;
  isDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!isDragging || e.button != PointerButton::Left || !content) return;
  Vector2 local;
  if (!PointerInView(e, local)) return;
  // Pointer motion in the view's space, carried into the content's parent space.
  Vector2 position = contentStart + ToContentParent(local - pointerStart);
  // Written first without limits, because CalculateOffset measures the content where it now
  // stands. As position is rebuilt from the drag's start each time, the corrections below don't
  // add up from event to event.
  SetContentPosition(position);
  Vector2 offset = ToContentParent(CalculateOffset({}));
  if (offset.x != 0 || offset.y != 0) {
    Rect view = ViewTransform()->rect();
    if (movementType == MovementType::Clamped) {
      position = content->anchoredPosition + offset;
    } else if (movementType == MovementType::Elastic) {
      position = content->anchoredPosition;
      // Adding offset puts the content at its edge, and subtracting the softened offset lets part
      // of the overshoot back in. Pulled 100 past the edge of a 200 wide view, it rests about 43
      // past it.
      if (offset.x != 0) position.x = content->anchoredPosition.x + offset.x - RubberDelta(offset.x, view.width);
      if (offset.y != 0) position.y = content->anchoredPosition.y + offset.y - RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
  }
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  isDragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 delta = e.scrollDelta * scrollSensitivity;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // Wheel up shows what lies above, so the content moves down.
  Vector2 position = content->anchoredPosition + Vector2{delta.x, -delta.y};
  SetContentPosition(position);
  // Only Clamped is corrected at once; an Elastic overshoot is left for LateUpdate to spring back.
  if (movementType == MovementType::Clamped) SetContentPosition(content->anchoredPosition + ToContentParent(CalculateOffset({})));
}

void ScrollRect::LateUpdate() {
  Transform* c = content.Get();
  if (!c) return;
  // Unscaled time keeps scrolling alive while game time is slowed or paused.
  float dt = Engine::Current()->time().unscaledDeltaTime;
  Vector2 offset = ToContentParent(CalculateOffset({}));
  if (!isDragging && (offset.x != 0 || offset.y != 0 || currentVelocity.x != 0 || currentVelocity.y != 0)) {
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? position.x : position.y;
      float& v = axis == 0 ? currentVelocity.x : currentVelocity.y;
      float off = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0) {
        // Spring back over about `elasticity` seconds.
        float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
        p += off * k;
        v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is 135 after one second.
        v *= std::pow(decelerationRate, dt);
        // Decay alone would never reach zero, so slow motion is cut off here.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    SetContentPosition(position);
    if (movementType == MovementType::Clamped) {
      Vector2 fix = ToContentParent(CalculateOffset({}));
      if (fix.x != 0 || fix.y != 0) {
        SetContentPosition(c->anchoredPosition + fix);
        // Only the axis that hit an edge loses its speed; the other glides on.
        if (fix.x != 0) currentVelocity.x = 0;
        if (fix.y != 0) currentVelocity.y = 0;
      }
    }
  }
  if (isDragging && inertia && dt > 0) {
    Vector2 newVelocity = (c->anchoredPosition - prevContentPosition) / dt;
    // Blends towards the latest speed, by a fifth at dt 0.02, so one jerky frame doesn't decide
    // the glide. Holding the pointer still before release lets the velocity fade.
    currentVelocity = Vector2::Lerp(currentVelocity, newVelocity, std::min(1.0f, dt * 10));
  }
  // Stored on dragging and idle frames alike, so the first sample of a drag doesn't include older
  // movement.
  prevContentPosition = c->anchoredPosition;
}

Vector2 ScrollRect::normalizedPosition() {
  Rect view = ViewTransform()->rect();
  Rect b = ContentBounds();
  auto axis = [](float bMin, float bSize, float vMin, float vSize) {
    if (bSize <= vSize) return vMin > bMin ? 1.0f : 0.0f;
    // Content 500 wide at -150 in a view of 0..200 gives 150 / 300 = 0.5. An overshoot gives
    // values outside 0..1.
    return (vMin - bMin) / (bSize - vSize);
  };
  return {axis(b.xMin(), b.width, view.xMin(), view.width), axis(b.yMin(), b.height, view.yMin(), view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  Rect view = ViewTransform()->rect();
  Rect b = ContentBounds();
  Vector2 shift{};
  // The inverse of normalizedPosition: 0.5 with the same sizes puts the content's left edge at
  // -150. An axis on which the content fits isn't moved.
  if (b.width > view.width) shift.x = (view.xMin() - value.x * (b.width - view.width)) - b.xMin();
  if (b.height > view.height) shift.y = (view.yMin() - value.y * (b.height - view.height)) - b.yMin();
  Transform* c = content.Get();
  if (!c) return;
  SetContentPosition(c->anchoredPosition + ToContentParent(shift));
  // Otherwise an earlier glide would carry the content away from the requested place.
  currentVelocity = {};
}

}  // namespace Gs
