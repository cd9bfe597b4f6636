// Tween shortcuts for engine components: anchored position, size, scale,
// position, rotation, alpha and colour. Each is a free function taking the
// animated component first; the tween's target is that component (the rect
// for position, size, scale and rotation; the group or the graphic for fades
// and colours), so kill-by-target and safe mode follow it.
//
// Start values are read at the first tick. The single-axis and alpha-only
// tweens write only their own channel and leave the others as they find them
// on every tick, so they run alongside tweens of the other channels.
// `snapping` rounds the written values to whole numbers, half to even.
// A null component logs an error and gives an empty handle.
// Main thread only.
#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace Gs {

class CanvasGroup;
class Graphic;
class Transform;

enum class RotateMode {
  // Shortest way within 360 degrees: the end is reduced modulo 360 (keeping
  // its sign) and a change of more than 180 goes round the other way.
  Fast,
  // Exactly from the start to the end value, so 360 makes a full turn.
  FastBeyond360,
};

Tween DOAnchorPos(Transform* target, Vector2 endValue, float duration, bool snapping = false);
Tween DOAnchorPosX(Transform* target, float endValue, float duration, bool snapping = false);
Tween DOAnchorPosY(Transform* target, float endValue, float duration, bool snapping = false);
Tween DOSizeDelta(Transform* target, Vector2 endValue, float duration, bool snapping = false);
// Local scale; a float scales all three axes alike.
Tween DOScale(Transform* target, float endValue, float duration);
Tween DOScale(Transform* target, Vector3 endValue, float duration);
Tween DOLocalMove(Transform* target, Vector3 endValue, float duration, bool snapping = false);
Tween DOMove(Transform* target, Vector3 endValue, float duration, bool snapping = false);
// Euler angles in degrees; local and world rotation.
Tween DOLocalRotate(Transform* target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotate(Transform* target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
// The group's alpha (the whole subtree; colours and input untouched).
Tween DOFade(CanvasGroup* target, float endValue, float duration);
// The colour's alpha only.
Tween DOFade(Graphic* target, float endValue, float duration);
// The whole colour, alpha included.
Tween DOColor(Graphic* target, Color endValue, float duration);

}  // namespace Gs
