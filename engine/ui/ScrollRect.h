// ScrollRect: drags its content inside a viewport. A drag on the viewport
// (or on anything below it without a drag handler of its own) moves the
// content by the pointer's motion in the viewport's space, along the
// enabled axes. Clamped keeps the content covering the viewport; Elastic
// lets it overshoot and springs back; Unrestricted never stops it. On
// release with inertia, the content glides on and slows by
// decelerationRate per second. Put a RectMask2D on the viewport to clip.
// Main thread only.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/input/EventInterfaces.h"
#include "engine/math/Rect.h"

namespace Gs {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<Transform> content;
  Ref<Transform> viewport;  // this object's rect when none
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;

  Vector2 velocity() const { return currentVelocity; }
  void StopMovement() { currentVelocity = {}; }
  // 0..1 along each axis: 0 shows the content's left/bottom end.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

 protected:
  void LateUpdate() override;

 private:
  Transform* ViewTransform() const;
  // Content rect in the viewport's local space.
  Rect ContentBounds() const;
  // How far the content must move to be back in bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  Vector2 ToContentParent(Vector2 viewVector) const;
  bool PointerInView(const PointerEventData& e, Vector2& local) const;

  Vector2 pointerStart;
  Vector2 contentStart;
  Vector2 prevContentPosition;
  Vector2 currentVelocity;
  bool isDragging = false;
};

}  // namespace Gs
