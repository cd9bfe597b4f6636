/*
 * Finds a graphic's canvas and computes its cross-fade tint. No per-frame step advances a fade:
 * CrossFadeColor stores the end colours and start time, and canvasRendererColor works out the tint
 * from the clock whenever it is read.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Gs {

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

namespace {
double Now(bool unscaled) {
  Engine* e = Engine::Current();
  if (!e) return 0;
  return unscaled ? e->time().unscaledTime : e->time().time;
}
}  // namespace

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before the fade fields are overwritten, so a fade that interrupts another starts from the
  // tint reached so far.
  Color current = canvasRendererColor();
  if (!useAlpha) target.a = current.a;
  fadeFrom = current;
  fadeTo = target;
  fadeUnscaled = ignoreTimeScale;
  fadeStart = Now(ignoreTimeScale);
  fadeDuration = std::max(0.0f, duration);
}

Color Graphic::canvasRendererColor() const {
  if (fadeDuration <= 0) return fadeTo;
  float t = static_cast<float>((Now(fadeUnscaled) - fadeStart) / fadeDuration);
  if (t >= 1) return fadeTo;
  return Color::Lerp(fadeFrom, fadeTo, std::max(0.0f, t));
}

}  // namespace Gs
