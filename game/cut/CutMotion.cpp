#include "game/cut/CutMotion.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/ParticleSystem.h"
#include "game/ui/CurveManager.h"
#include "game/ui/GameUIHelper.h"
#include "game/ui/MyBezier.h"

namespace CutMotion {

float ZDegrees(const Gs::Transform* t) { return t ? t->localEulerAngles().z : 0; }

void SetZ(Gs::Transform* t, float degrees) {
  if (t) t->localRotation = Gs::Quaternion::Euler(0, 0, degrees);
}

Gs::Tween RotateZTo(Gs::Transform* t, float degrees, float duration) {
  if (!t) return {};
  Gs::Ref<Gs::Transform> ref = t;
  // Read when the tween starts, not when it is made: a sequence makes its
  // second turn before the first has moved the node.
  auto start = [ref, degrees] {
    float offset = std::fmod(ZDegrees(ref.Get()) - degrees, 360.0f);
    if (offset > 180) offset -= 360;
    if (offset <= -180) offset += 360;
    return degrees + offset;
  };
  Gs::Tween tween = Gs::DOTween::To(start, [ref](float v) { SetZ(ref.Get(), v); }, degrees, duration);
  tween->SetTarget(t);
  return tween;
}

void SetActive(Gs::Transform* node, bool active) {
  if (node && node->gameObject()->activeSelf() != active) node->gameObject()->SetActive(active);
}

void PlayParticles(Gs::Transform* node) {
  if (!node) return;
  SetActive(node, true);
  if (auto* ps = node->gameObject()->GetComponent<Gs::ParticleSystem>()) ps->Play(true);
}

Gs::Transform* Child(Gs::Transform* parent, const char* name) { return parent ? parent->Find(name) : nullptr; }

void EaseByCurve(const Gs::Tween& tween, const char* curveName) {
  if (!tween) return;
  if (CurveMono* curve = CurveManager::GetInstance()->GetCurve(curveName)) tween->SetEase(curve->curve);
}

void Bob(Gs::Transform* node) {
  if (!node) return;
  Gs::DOTween::Kill(node);
  node->anchoredPosition.y = 0;
  Gs::Tween bob = GameUIHelper::DOAnchorPosY(node, 10, 6);
  EaseByCurve(bob, "loop");
  bob->SetLoops(-1);
}

void PlaySound(const char* name, const char* suffix) { GameUIHelper::PlayOneTimeEffectCilp(name, suffix); }

int DrawInt(int min, int max) { return Gs::Random::Range(min, max); }

Gs::Routine FollowCurve(Gs::Ref<Gs::Transform> node, const MyBezier& curve, float rotateSpeed, float stepTime,
                        int points) {
  // The curve is copied: the caller may plan the next jump meanwhile.
  const MyBezier path = curve;
  for (int k = 1; k < points; ++k) {
    Gs::Transform* t = node.Get();
    if (!t) co_return;
    GameUIHelper::DOAnchorPos(t, path.GetVector2Point(k), stepTime);
    RotateZTo(t, rotateSpeed * stepTime * static_cast<float>(k), stepTime);
    co_yield Gs::WaitForSeconds{stepTime};
  }
}

}  // namespace CutMotion
