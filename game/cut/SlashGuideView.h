// SlashGuideView: the cut-mode tutorial, a popup that plays a looping,
// scripted demonstration: the blade grows, the hero swings and slices the
// watermelon, leaps with two turns onto the next platform (every second
// landing finds a cherry, starting with the first), and the world scrolls.
// It needs no input.
//
// The play button works from the second landing on (the first bare one):
// then it stores "AlreadyShowCutGuide", broadcasts "CloseCutGuide" (the
// cut-mode run, when there is one, restarts and begins) and closes the popup.
// Before that a press does nothing and writes nothing. Cherries eaten here
// are the demonstration's only: the player's count never changes.
//
// Geometry, in the play container: platforms 48 x 674 at x = -300 (under the
// hero), 300 (next) and 900 (waiting); one scroll is 600; the hero's
// container at (-300, 704); the watermelon at (0, 874), over the gap. The
// script shares its look with the run but not its code.
//
// Main thread only. The view owns its wait objects and arrays; the template
// owns the nodes, which the view reaches through weak references.
#pragma once
#include <array>
#include <functional>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/template/TemplateView.h"
#include "game/ui/MyBezier.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class BoneFollower;
class CanvasGroup;
class FigureGraphic;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Gs

class ImageRingCircle;

class SlashGuideView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  static constexpr int platformSizeX = 48, platformSizeY = 674;
  static constexpr int basePlatformPosY = 0, nowStandPlatformPosX = -300, nextPlatformPosX = 300;
  static constexpr int moveDistance = 600, waitPlatfromPosX = 900, moveOutPlatformPosX = -900;
  static constexpr Gs::Vector2 aimStickSize{10, 300};
  static constexpr float minStickLength = 150;
  static constexpr float moveTime = 0.4f, waitToNextStateTime = 0.2f;
  static constexpr float growTime = 1.2f;
  static constexpr float quickHitTime = 0.05f, waitHitTime = 0.05f;
  static constexpr float stickStartAngle = 80, stickFastRotateAngle = -40, stickSlowRotateAngle = -80;
  static constexpr float whiteMaskShowTime = 0.02f;
  static constexpr int minJumpHeight = 600, characterOffSetY = 30, rotateV2Count = 20;
  static constexpr int normalRotateAngle = -720;
  static constexpr float normalRotate2Time = 0.4f;
  static constexpr Gs::Vector2 figureOffset{0, -30};
  static constexpr int stickSizeX = 10;
  static constexpr Gs::Vector2 heroRestPos{-300, 704};
  static constexpr Gs::Vector2 watermelonRestPos{0, 874};

  // Stores the key, broadcasts "CloseCutGuide" and closes; nothing before the button works.
  void CloseView();

  // ---- read-only, for the bot and tests ----
  bool CanClose() const { return canClose; }
  Gs::GameObject* PlayButton() const { return playBtn.Get(); }
  int Landings() const { return landings; }
  int CherriesEaten() const { return cherriesEaten; }
  int NowStandPlatformIndex() const { return nowStandPlatformIndex; }

  void DeclareReferences(Gs::TemplateReferences& refs) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void RunState(int state);
  void SetAndMovePlatformByIndex(std::function<void()> afterMove);
  void AutoGrowUpAndMove(std::function<void()> action);
  void Swing();
  void Slice();
  void Jump(std::function<void()> afterMove);
  static Gs::Routine RealJumpToNextStage(Gs::Ref<SlashGuideView> self, std::function<void()> afterMove);
  void ScreenAdaption();
  void SetPlayButtonRate(float rate);
  Gs::Transform* Hero() const;
  Gs::Transform* Platform(int offset) const;

  // ---- template parts ----
  Gs::Ref<Gs::Transform> platformRect1, platformRect2, platformRect3;
  Gs::Ref<Gs::Transform> stick1;
  Gs::Ref<Gs::GameObject> playBtn;
  Gs::Ref<Gs::Transform> clickEffect;
  Gs::Ref<Gs::Text> titleText, playText;
  Gs::Ref<Gs::FigureGraphic> characterFigure;
  Gs::Ref<Gs::BoneFollower> handFollower, povitFollower;
  Gs::Ref<Gs::Transform> rotateSetPovitHelper;
  Gs::Ref<Gs::CanvasGroup> whiteMask;
  Gs::Ref<ImageRingCircle> stickShadow;
  Gs::Ref<Gs::Transform> watermelon1;
  Gs::Ref<Gs::Transform> rotateCharacter, jumpRotate;

  // ---- the demonstration ----
  bool canClose = false;
  std::array<Gs::Ref<Gs::Transform>, 3> allPlatforms;
  int nowStandPlatformIndex = 0;
  bool haveCherry = true;
  bool alreadyInit = false;
  bool isUpdate = false;
  MyBezier myBezier{Gs::Vector2{0, 0}, Gs::Vector2{0, 0}, Gs::Vector2{0, 0}, 1};
  Gs::Vector2 aimVector;
  float rotateSpeed = 0;
  float oneBezierAniTime = 0;
  const Gs::WaitForSeconds waitHalfSec{0.5f};
  bool closed = false;
  int landings = 0;
  int cherriesEaten = 0;
};
