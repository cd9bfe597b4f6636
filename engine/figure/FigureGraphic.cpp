/*
 * Builds a skeleton and its animation state on demand, advances them over time and turns the posed
 * slots into textured quads. Functions that need the pose call Initialize(false) first, so the
 * figure comes into being on first use and they give up quietly while there is no figure data.
 * Each update runs in a fixed order: the state moves on, it writes the bones' local values, then
 * the world matrices are composed. Bounds and mesh read just those world matrices.
 */
#include "engine/figure/FigureGraphic.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace Gs {

namespace {
// A region the figure can draw: attached, with its sprite on the figure's texture.
bool Drawable(const RegionAttachment* a, const Texture2D* texture) {
  // The whole mesh is drawn with the one texture from mainTexture(), so a sprite on another
  // texture would show the wrong pixels.
  return a && a->sprite && a->sprite->texture.get() == texture && texture;
}
}  // namespace

void FigureGraphic::Initialize(bool overwrite) {
  if (IsValid() && !overwrite) return;
  // Dropped before the data check, so a forced rebuild without figure data leaves an invalid
  // figure, not the old one.
  skeletonPtr.reset();
  statePtr.reset();
  if (!figureData) return;
  auto skeleton = std::make_shared<Skeleton>(figureData);
  if (!initialSkinName.empty() && initialSkinName != "default") skeleton->SetSkin(initialSkinName);
  skeleton->SetToSetupPose();
  skeleton->UpdateWorldTransform();
  // Must be set before Update(0) below, which calls Initialize(false) itself and would otherwise
  // start building again without end.
  skeletonPtr = std::move(skeleton);
  statePtr = std::make_shared<AnimationState>(figureData);
  if (!startingAnimation.empty() && statePtr->SetAnimation(0, startingAnimation, startingLoop)) Update(0);
}

Skeleton* FigureGraphic::skeleton() {
  Initialize(false);
  return skeletonPtr.get();
}

AnimationState* FigureGraphic::animationState() {
  Initialize(false);
  return statePtr.get();
}

std::shared_ptr<Skeleton> FigureGraphic::sharedSkeleton() {
  Initialize(false);
  return skeletonPtr;
}

void FigureGraphic::Update(float deltaTime) {
  Initialize(false);
  if (!IsValid()) return;
  // A handler may rebuild the figure while the state is applied: hold on to these.
  std::shared_ptr<AnimationState> state = statePtr;
  std::shared_ptr<Skeleton> skeleton = skeletonPtr;
  state->Update(deltaTime * timeScale);
  state->Apply(*skeleton);
  skeleton->UpdateWorldTransform();
}

void FigureGraphic::Awake() {
  if (figureData) Initialize(false);
}

void FigureGraphic::Update() {
  if (!freeze) Update(Time::deltaTime());
}

bool FigureGraphic::GetLocalBounds(Rect& bounds) {
  Initialize(false);
  if (!IsValid()) return false;
  float inf = std::numeric_limits<float>::infinity();
  float minX = inf, minY = inf, maxX = -inf, maxY = -inf;
  for (const Slot* slot : skeletonPtr->drawOrder()) {
    const RegionAttachment* a = slot->attachment();
    if (!a || a->width == 0 || a->height == 0) continue;
    for (const Vector2& corner : a->corners) {
      Vector2 p = slot->bone().LocalToWorld(corner);
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  }
  // With nothing visited the minimum is still +infinity and the maximum -infinity, so this test
  // also covers an empty figure.
  if (minX > maxX) return false;
  bounds = {minX, minY, maxX - minX, maxY - minY};
  return true;
}

bool FigureGraphic::MatchRectTransformWithBounds() {
  Rect b;
  if (!GetLocalBounds(b)) return false;
  // For example, bounds from x = -30 with width 120 give a pivot of 30 / 120 = 0.25. A zero extent
  // takes the middle instead of dividing by zero.
  Transform* t = transform();
  t->SetSizeWithCurrentAnchors(Transform::Axis::Horizontal, b.width);
  t->SetSizeWithCurrentAnchors(Transform::Axis::Vertical, b.height);
  // The pivot is the skeleton origin; it sits at -min within the bounds.
  t->pivot = {b.width > 0 ? -b.x / b.width : 0.5f, b.height > 0 ? -b.y / b.height : 0.5f};
  return true;
}

void FigureGraphic::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Initialize(false);
  if (!IsValid()) return;
  const Texture2D* texture = figureData->texture.get();
  Color tint = color * skeletonPtr->color;
  for (const Slot* slot : skeletonPtr->drawOrder()) {
    const RegionAttachment* a = slot->attachment();
    if (!Drawable(a, texture)) continue;
    Color c = tint * slot->color * a->color;
    if (c.a <= 0) continue;
    UIVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {slot->bone().LocalToWorld(a->corners[i]), c, a->uvs[i]};
    mesh.AddQuad(v[0], v[1], v[2], v[3]);
  }
}

std::shared_ptr<Texture2D> FigureGraphic::mainTexture() const { return figureData ? figureData->texture : nullptr; }

}  // namespace Gs
