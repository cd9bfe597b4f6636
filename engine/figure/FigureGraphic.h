// FigureGraphic: a skeletal figure drawn as a UI graphic. It owns a
// Skeleton and an AnimationState made from `figureData`, advances them in
// its Update by the frame's scaled delta time (times `timeScale`) and draws
// every slot's region as a textured quad from the atlas texture.
//
// The skeleton's origin is the rect's pivot (the transform's local origin),
// y up, one skeleton unit per canvas unit.
//
// Set `figureData`, `initialSkinName` and the starting animation, then call
// Initialize(true) to (re)build; anything that needs the figure builds it
// on demand with Initialize(false). Main thread only.
#pragma once
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace Gs {

class AnimationState;
class FigureData;
class Skeleton;

class FigureGraphic : public Graphic {
 public:
  std::shared_ptr<const FigureData> figureData;
  // The skin set at Initialize; empty or "default" for the default skin only.
  std::string initialSkinName;
  // Played on track 0 at Initialize when not empty.
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1;
  // A frozen figure does not advance in its Update (Update(delta) still works).
  bool freeze = false;

  // Builds the skeleton and a fresh animation state (dropping the old tracks
  // and their handlers) unless already built and `overwrite` is false.
  void Initialize(bool overwrite);
  bool IsValid() const { return skeletonPtr != nullptr; }

  // None until there is figure data.
  Skeleton* skeleton();
  AnimationState* animationState();
  // Shared handle to the current skeleton, for bone followers that must
  // notice a rebuild.
  std::shared_ptr<Skeleton> sharedSkeleton();

  // Advances the animations by `deltaTime` (times timeScale), poses the
  // skeleton and raises its callbacks. Update(0) shows the current pose at once.
  void Update(float deltaTime);

  // The drawn pose's bounds in local space; false when nothing is attached.
  bool GetLocalBounds(Rect& bounds);
  // Sizes the rect to the pose's bounds and sets the pivot where the
  // skeleton origin lies in them, so the figure does not move on screen.
  bool MatchRectTransformWithBounds();

  void PopulateMesh(UIMesh& mesh) override;
  std::shared_ptr<Texture2D> mainTexture() const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<Skeleton> skeletonPtr;
  std::shared_ptr<AnimationState> statePtr;
};

}  // namespace Gs
