/*
 * Turns, shows and animates the nodes it is handed, and keeps no state of its own between calls.
 * Most of the turning goes through RotateZTo, which reads the angle with ZDegrees and writes it
 * with SetZ; FollowCurve and LandAt build a jump from it. FollowCurve stops one point short of its
 * count, which leaves the touchdown to LandAt. The sweep fan has a fixed order: ShowSweepFan, then
 * FanFollowStick while the stick turns, then HideSweepFan.
 */
#include "game/cut/CutMotion.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/template/TemplateView.h"
#include "engine/random/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "game/ui/CurveManager.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "game/ui/ImageRingCircle.h"
#include "game/ui/MyBezier.h"

namespace CutMotion {

float ZDegrees(const Gs::Transform* t) { return t ? t->localEulerAngles().z : 0; }

void SetZ(Gs::Transform* t, float degrees) {
  // Replaces the whole local rotation, so any turn about x or y is lost.
  if (t) t->localRotation = Gs::Quaternion::Euler(0, 0, degrees);
}

Gs::Tween RotateZTo(Gs::Transform* t, float degrees, float duration) {
  // A null node gives an empty tween, so a caller that goes on to set an ease must check the node
  // first.
  if (!t) return {};
  Gs::Ref<Gs::Transform> ref = t;
  // Read when the tween starts, not when it is made: a sequence makes its
  // second turn before the first has moved the node.
  auto start = [ref, degrees] {
    // Picks a start equal to the present angle but within a half turn of the target. A node at
    // -120 reads as 240; for a target of -150 the offset is 390, reduced to 30, so the tween runs
    // from -120 to -150.
    float offset = std::fmod(ZDegrees(ref.Get()) - degrees, 360.0f);
    if (offset > 180) offset -= 360;
    // An offset of exactly -180 becomes 180, so from 0 to 180 the tween runs from 360 down,
    // clockwise.
    if (offset <= -180) offset += 360;
    return degrees + offset;
  };
  Gs::Tween tween = Gs::DOTween::To(start, [ref](float v) { SetZ(ref.Get(), v); }, degrees, duration);
  // With the node as target, killing the node's tweens, as Bob does, stops a turn as well.
  tween->SetTarget(t);
  return tween;
}

void SetActive(Gs::Transform* node, bool active) {
  if (node && node->gameObject()->activeSelf() != active) node->gameObject()->SetActive(active);
}

void PlayParticles(Gs::Transform* node) {
  if (!node) return;
  // Activation comes first, since a particle system on an inactive node does not play.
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
  // Ends an earlier bob, which would otherwise fight the new one over y. It also ends other tweens
  // that target this node.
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
  // Makes points - 1 steps: 40 points at 0.01 s take about 0.39 s.
  for (int k = 1; k < points; ++k) {
    Gs::Transform* t = node.Get();
    if (!t) co_return;
    GameUIHelper::DOAnchorPos(t, path.GetVector2Point(k), stepTime);
    // Each step must turn less than 180 degrees, or RotateZTo would take the other way round. At
    // -1800 degrees per second and 0.01 s a step is -18 degrees, and k = 10 aims at -180.
    RotateZTo(t, rotateSpeed * stepTime * static_cast<float>(k), stepTime);
    co_yield Gs::WaitForSeconds{stepTime};
  }
}

void BindHeroRig(Gs::TemplateReferences& refs, Gs::Ref<Gs::Transform>& rotateCharacter,
                 Gs::Ref<Gs::Transform>& jumpRotate, Gs::Ref<Gs::FigureGraphic>& characterFigure,
                 Gs::Ref<Gs::Transform>& rotateSetPovitHelper, Gs::Ref<Gs::BoneFollower>& povitFollower,
                 Gs::Ref<Gs::BoneFollower>& handFollower, Gs::Ref<Gs::Transform>& stick1,
                 Gs::Ref<ImageRingCircle>& stickShadow) {
  refs.Bind("PlayMove/RotateCharacter", rotateCharacter);
  refs.Bind("PlayMove/RotateCharacter/JumpRotate", jumpRotate);
  refs.Bind("PlayMove/RotateCharacter/Hero", characterFigure);
  refs.Bind("PlayMove/RotateCharacter/RotateSetPovitHelper", rotateSetPovitHelper);
  // The same path is bound twice on purpose: once as the node, once as the follower component on
  // it.
  refs.Bind("PlayMove/RotateCharacter/RotateSetPovitHelper", povitFollower);
  refs.Bind("PlayMove/HandFollower", handFollower);
  refs.Bind("PlayMove/HandFollower/Stick1", stick1);
  refs.Bind("PlayMove/HandFollower/StickShadow", stickShadow);
}

void PutFigureUnder(Gs::Transform* figure, Gs::Transform* holder, Gs::Vector2 offset) {
  if (!figure || !holder) return;
  // With false the figure does not keep its world pose, so a turn of its former parent is not
  // carried over.
  figure->SetParent(holder, false);
  figure->localRotation = Gs::Quaternion::identity();
  figure->anchoredPosition = offset;
}

void ReinitFigure(Gs::FigureGraphic* figure, const char* animation) {
  if (!figure) return;
  figure->Initialize(true);
  figure->Update(0);
  Extension::ExtPlay(figure, animation, true);
}

bool PlaceSwingPivot(const Gs::Transform* helper, const Gs::Transform* holder, Gs::Transform* pivot) {
  if (!helper || !holder || !pivot) return false;
  const Gs::Vector2 p = helper->anchoredPosition;
  const Gs::Vector2 s = holder->sizeDelta;
  // Turns an offset from the holder's centre into a 0 to 1 pivot: in a 200 by 300 holder, (50,
  // -30) gives (0.75, 0.4). A zero size falls back to the middle instead of dividing by zero.
  pivot->pivot = {s.x != 0 ? p.x / s.x + 0.5f : 0.5f, s.y != 0 ? p.y / s.y + 0.5f : 0.5f};
  pivot->anchoredPosition = p;
  return true;
}

void ShowSweepFan(ImageRingCircle* fan, float stickLength) {
  if (!fan) return;
  // The fan's art is 50 units long.
  const float s = stickLength / 50;
  // A stick 150 long gives a scale of 3.
  fan->transform()->localScale = {s, s, s};
  fan->transform()->localRotation = Gs::Quaternion::Euler(0, 0, 90);
  fan->SetRefresh(true);
  fan->gameObject()->SetActive(true);
}

void HideSweepFan(ImageRingCircle* fan) {
  if (!fan) return;
  fan->SetRefresh(false);
  fan->gameObject()->SetActive(false);
}

void FanFollowStick(ImageRingCircle* fan, const Gs::Transform* stick) {
  if (!fan) return;
  float z = std::fmod(ZDegrees(stick), 360.0f);
  if (z < 0) z += 360;
  // The fan takes an angle from -360 up to but not including 0: a stick at -120 reads as 240 and
  // gives -120.
  fan->SetMaxAngle(z - 360);
}

void LandAt(Gs::Transform* holder, Gs::Vector2 aim, float stepTime) {
  if (!holder) return;
  GameUIHelper::DOAnchorPos(holder, aim, stepTime);
  // Turns made in the air are not unwound: a holder at -700 reads as 20 and turns just those 20
  // degrees.
  RotateZTo(holder, 0, stepTime);
}

void ShowBobbingCherry(Gs::Transform* cherry) {
  if (!cherry) return;
  SetActive(cherry, true);
  // Resets any tint or fade left on the image, so the cherry appears at full strength.
  if (auto* image = cherry->gameObject()->GetComponent<Gs::Image>()) image->color = Gs::Color::white();
  Bob(cherry);
}

void HideCherry(Gs::Transform* cherry) {
  if (!cherry) return;
  SetActive(cherry, false);
  // The child has its own active flag, so without this it would show again together with the next
  // cherry.
  if (cherry->childCount() > 0) SetActive(cherry->GetChild(0), false);
}

}  // namespace CutMotion
