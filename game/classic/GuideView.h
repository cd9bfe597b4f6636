// GuideView: the classic tutorial, a popup that plays a looping, scripted
// demonstration of a run by itself: the stick grows, falls onto the next
// platform, the hero walks across, now and then landing on the red mark for
// a "perfect" or hanging under the bridge to eat a cherry, and the world
// scrolls on. It needs no input; its play button closes it, but only once
// the demonstration's first perfect has landed (the button is greyed out
// until then). The first classic run opens it while "AlreadyShowGuide" is
// unset, and the home screen's tutorial menu on request; the flag is stored
// as soon as the view exists.
//
// Geometry, in the play container (PlayMove): platforms 277 x 674 with their
// feet at y = 0; the hero stands at (-200, 674) on the platform at x = -300,
// the next one is at 300, the one waiting at 900, and a platform leaving
// goes to -900; one scroll is 600. A stick starts at (-162, 674) and grows
// to 462, so that, fallen, its tip reaches the next platform's centre.
//
// The script: four states, one stage each, in a cycle. After state 1 the
// next stage shows the red mark and no new cherry; after 2 the mark and a
// cherry that comes in from the right; after 3 neither; after 4 a cherry
// only. A cherry that came in rests beyond the next platform and scrolls
// into the gap at the following set-up, where the hero eats it. Stages 1 to
// 5 thus show: a cherry eaten; a perfect; a perfect (a cherry comes in); a
// cherry eaten; a plain crossing (a cherry comes in); then the cycle of
// four repeats. The demonstration's cherries are never the player's.
//
// One stage, in seconds from its start: 0 the stick grows (0.4 s) with the
// grow sound and the tap hint; 0.4 the kick, and when it ends the stick
// falls (0.3 s); 1.15 the hero walks to the next platform's far side (2 s);
// 1.55 the hero eats a cherry lying in the gap; 3.15 the next set-up
// (a 0.4 s scroll and 0.2 s rest) and the next state.
//
// Template nodes: see content/templates/README.md. Lives from its opening to
// its closing. Main thread only; tween and animation callbacks arrive there.
#pragma once
#include <array>
#include <functional>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/template/TemplateView.h"
#include "engine/tween/Tween.h"
#include "helper/audio/AudioHelper.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class FigureGraphic;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Gs

class GuideView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  static constexpr int platformSizeX = 277;
  static constexpr int platformSizeY = 674;
  static constexpr int basePlatformPosY = 0;
  static constexpr int nowStandPlatformPosX = -300;
  static constexpr int nextPlatformPosX = 300;
  static constexpr int stickOffsetX = 38;
  static constexpr float growTime = 0.4f;
  static constexpr float beforeCherryMoveTime = 0.4f;
  static constexpr float totalFigureMoveTime = 2.0f;
  static constexpr float falldownTime = 0.45f;
  static constexpr float waitDownTime = 0.3f;
  static constexpr float maxScale = 1.1f;
  static constexpr float scaleChangeTime = 0.4f;
  // When, from a stage's start, each of its steps happens.
  static constexpr float kKickAt = growTime;
  static constexpr float kWalkAt = growTime + falldownTime + waitDownTime;  // 1.15
  static constexpr float kEatAt = kWalkAt + beforeCherryMoveTime;           // 1.55
  static constexpr float kNextStageAt = kWalkAt + totalFigureMoveTime;      // 3.15
  static constexpr float kEatStepSeconds = 0.15f;
  static constexpr float kEatEffectSeconds = 1.2f;
  static constexpr float kPerfectHoldSeconds = 0.1f;

  const int moveDistance = 600;
  const int waitPlatfromPosX = 900;
  const int moveOutPlatformPosX = -900;
  const float moveTime = 0.4f;
  const float waitToNextStateTime = 0.2f;
  const Gs::Vector2 nowStandPlatformPos{nowStandPlatformPosX, basePlatformPosY};
  const Gs::Vector2 nextPlatformPos{nextPlatformPosX, basePlatformPosY};
  const Gs::Vector2 waitPlatformPos{900, basePlatformPosY};
  const Gs::Vector2 moveOutPlatformPos{-900, basePlatformPosY};
  const Gs::Vector2 aimStickSize{10, 462};
  const Gs::Vector2 baseStickSize{10, 0};
  const Gs::Vector3 rotateVector{0, 0, -90};
  const Gs::Quaternion onStickV3 = Gs::Quaternion::identity();
  const Gs::Quaternion downStickV3 = Gs::Quaternion::Euler(0, 180, 180);

  void DeclareReferences(Gs::TemplateReferences& refs) override;

  // The play button: destroys the view once canClose; before that nothing.
  void CloseView();
  void SetAndMovePlatformByIndex(std::function<void()> afterMove);
  void AutoGrowUpAndMove(std::function<void()> action);
  void ScreenAdaption();

  // ---- read-only, for the bot and tests ----
  bool CanClose() const { return canClose; }
  // Stages begun since the view opened (1 during the first).
  int StagesBegun() const { return stagesBegun; }
  bool HavePerfect() const { return havePerfect; }
  bool HaveCherry() const { return haveCherry; }
  int NowStandPlatformIndex() const { return nowStandPlatformIndex; }
  Gs::GameObject* PlayButton() const { return playBtn.Get(); }
  Gs::Image* PlayButtonImage() const { return playBtnImage.Get(); }
  Gs::Transform* Platform(int ringIndex) const;
  Gs::Transform* Stick(int index) const;
  Gs::Image* Cherry() const { return cherry.Get(); }
  Gs::Transform* Hero() const;
  Gs::GameObject* PerfectBadge() const { return perfectGo.Get(); }
  Gs::GameObject* TapHint() const { return clickEffect.Get(); }
  bool HeroUpsideDown() const;
  float CherryPosY() const { return cherryPosY; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // A state's stage, then its flags, the set-up and the next state.
  void RunState(int state);
  void SetFlagsAfterState(int state);
  void ShowPerfectAni();
  void EatCherry();
  void StopGrowSound();
  void SetHint(bool shown);
  void SetRedArea(Gs::Transform* platform, bool shown);
  void SetPlayButtonRate(float rate);
  Gs::Transform* NowStick() const { return Stick(nowUseStickIndex); }
  Gs::Transform* RedArea(Gs::Transform* platform) const;

  Gs::Ref<Gs::Transform> platformRect1, platformRect2, platformRect3;
  Gs::Ref<Gs::Transform> stick1, stick2;
  Gs::Ref<Gs::Image> cherry;
  Gs::Ref<Gs::GameObject> perfectGo;
  Gs::Ref<Gs::GameObject> playBtn;
  Gs::Ref<Gs::Image> playBtnImage;
  Gs::Ref<Gs::GameObject> clickEffect;
  Gs::Ref<Gs::Text> titleText, playText;
  Gs::Ref<Gs::FigureGraphic> characterFigure;
  bool canClose = false;
  std::array<Gs::Ref<Gs::Transform>, 3> allPlatforms;
  std::array<Gs::Ref<Gs::Transform>, 2> allSticks;
  int nowStandPlatformIndex = 0;
  int nowUseStickIndex = 0;
  float cherryPosY = 0;
  Gs::Vector2 cherryFinPos;
  bool havePerfect = false;
  bool haveCherry = true;
  bool alreadyInit = false;
  VoGameFrameworkHelper::AudioHelper::Channel growSource;
  Gs::Sequence cherryEatSeq;
  Gs::Sequence cherryEffectSeq;
  int stagesBegun = 0;
  int runningState = 0;  // the state whose stage runs; 0 outside the script
};
