// BoneFollower: puts its UI node on a bone of a FigureGraphic every frame
// (in LateUpdate, after the figure has advanced and tweens have moved it):
// the node's world position becomes the bone's, and with
// followBoneRotation its rotation becomes the figure's world rotation
// turned by the bone's. The node may live anywhere in the UI tree, so its
// anchored position reads as the bone point in its parent's space.
//
// The bone is found by name and found again when the figure is rebuilt.
// Main thread only.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Gs {

class Bone;
class FigureGraphic;
class Skeleton;

class BoneFollower : public Component {
 public:
  Ref<FigureGraphic> figureGraphic;
  std::string boneName;
  bool followXYPosition = true;
  bool followBoneRotation = true;
  // Takes the bone's local scale as the node's scale.
  bool followLocalScale = false;

  // Follows the bone `name`; false (and the node stays put) when the figure has none.
  bool SetBone(const std::string& name);
  // Finds the bone again and places the node at once.
  void Initialize();
  // The followed bone, or none.
  Bone* bone();

 protected:
  void LateUpdate() override;

 private:
  bool Resolve();
  void Place();
  std::weak_ptr<Skeleton> skeletonRef;
  std::string resolvedName;
  Bone* bonePtr = nullptr;  // valid while skeletonRef is the figure's skeleton
};

}  // namespace Gs
