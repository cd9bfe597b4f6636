/*
 * Moves a node onto a bone of a figure. Placing goes through Resolve, which searches for the bone
 * by name when the skeleton object or the name has changed and otherwise reuses the cached
 * pointer. Without a skeleton or a matching bone the node stays where it is.
 */
#include "engine/figure/BoneFollower.h"

#include "engine/core/Transform.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/figure/Skeleton.h"
#include "engine/math/Quaternion.h"

namespace Gs {

bool BoneFollower::Resolve() {
  FigureGraphic* figure = figureGraphic.Get();
  std::shared_ptr<Skeleton> skeleton = figure ? figure->sharedSkeleton() : nullptr;
  if (!skeleton) {
    bonePtr = nullptr;
    skeletonRef.reset();
    return false;
  }
  // Once the old skeleton is gone, lock() gives null, which differs from the current one, so its
  // bone pointer is not reused.
  if (skeletonRef.lock() != skeleton || resolvedName != boneName) {
    skeletonRef = skeleton;
    resolvedName = boneName;
    bonePtr = skeleton->FindBone(boneName);
  }
  return bonePtr != nullptr;
}

bool BoneFollower::SetBone(const std::string& name) {
  boneName = name;
  skeletonRef.reset();
  return Resolve();
}

void BoneFollower::Initialize() {
  skeletonRef.reset();
  Place();
}

Bone* BoneFollower::bone() { return Resolve() ? bonePtr : nullptr; }

void BoneFollower::LateUpdate() { Place(); }

void BoneFollower::Place() {
  if (!Resolve()) return;
  Transform* figure = figureGraphic->transform();
  Transform* me = transform();
  if (followXYPosition) {
    Vector2 p = figure->TransformPoint({bonePtr->worldX(), bonePtr->worldY()});
    me->SetPosition({p.x, p.y, me->position().z});
  }
  if (followBoneRotation) me->SetRotation(figure->rotation() * Quaternion::Euler(0, 0, bonePtr->WorldRotationX()));
  if (followLocalScale) me->localScale = {bonePtr->scaleX, bonePtr->scaleY, me->localScale.z};
}

}  // namespace Gs
