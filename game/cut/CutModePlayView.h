// CutModePlayView: the cut-mode run. The home screen's mask makes it under
// the main UI root (placed under the popup root) and calls FirstJump half a
// second later; it lives until the player goes home from the fail screen.
//
// The hero stands on a platform holding the stick like a blade, one or two
// watermelons float between its platform and the next, and the stick grows
// and shrinks by itself. A finger lifted from the screen swings it at its
// present length:
//   None  -> (FirstJump, tutorial done) opening jump, play layer slides in -> Grow
//   Grow  -> (finger up) Rotate: the swing is judged (CutRules::JudgeSwing)
//   Rotate, cleared    -> leap with two backward turns, scroll, new stage -> Grow
//   Rotate, failed < 2 -> hop in place -> Grow (a strike brings burst melons back)
//   Rotate, failed = 2 in a row -> Fall: the hero drops, the camera shakes
//                      8 frames, the fail screen opens with the cut-mode score
// Input outside Grow is ignored: that is the only guard, and enough, since
// Grow is entered only at the end of a jump or the slide-in.
//
// Geometry: everything that moves lives in the play container (PlayMove): the
// ground line at y = 0, the hero's platform at x = 0 between stages, platforms
// 48 wide with their pivot at the bottom centre. The hand follower is a child
// of the container too, so its anchored position is the hand point the cut
// judgement compares with the melons and platforms. The rules themselves are
// the free functions of CutRules; this class is their plumbing (tweens,
// routines, nodes, sounds). The run is in CutModePlayView.cpp, the
// watermelons (placement, judgement, swings, bursts, score) in
// CutModePlayViewMelons.cpp.
//
// Main thread only; tween, routine and message callbacks arrive there too.
// The view owns its view model, wait objects and arrays; the template owns
// the nodes, which the view reaches through weak references.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/template/TemplateView.h"
#include "engine/tween/Tween.h"
#include "game/core/ListenerSet.h"
#include "game/cut/CutRules.h"
#include "game/ui/MyBezier.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class BoneFollower;
class Camera;
class CanvasGroup;
class FigureGraphic;
class Graphic;
class Image;
class SpriteAtlas;
class Text;
class Transform;
}  // namespace Gs

class ImageRingCircle;
class PlayViewModel;

class CutModePlayView : public Mvvm::UIView,
                        public Gs::TemplateView,
                        public Gs::IPointerDownHandler,
                        public Gs::IPointerUpHandler {
 public:
  enum class PlayViewCharacterState : int32_t {
    None = 0,    // between runs; input is ignored
    Grow = 1,    // the stick grows and shrinks; a release swings
    Rotate = 2,  // a swing and what follows it are under way
    Fall = 3,    // the run is lost
  };
  using FailReason = CutRules::FailReason;

  // ---- the run's constants ----
  static constexpr int minPlatformSizeX = 48;
  static constexpr int firstOffset = 260;
  static constexpr float platformMoveTime = 0.4f;
  static constexpr int minJumpHeight = 600;
  static constexpr int characterOffSetY = 30;
  static constexpr int rotateV2Count = 40;
  static constexpr int normalRotateAngle = -720;
  static constexpr float moveSpeedX = 1080;
  static constexpr Gs::Vector2 figureOffset{0, -30};
  static constexpr float firstMoveTime = 0.4f;
  static constexpr int stickSizeX = 10;
  static constexpr float restartWaitTime = 0.6f;
  static constexpr int aimMoveToforwardFgDistance = 1900;
  static constexpr int aimMoveCount = 40;
  static constexpr float quickHitTime = 0.1f, slowHitTime = 0.6f, upHitPlatformTime = 0.6f;
  static constexpr Gs::Vector3 quickHitAngle{0, 0, -30}, slowHitAngle{0, 0, -60}, upHitPlatformAngle{0, 0, -30};
  static constexpr Gs::Vector2 figureJumpV2{0, 0};
  static constexpr float situJumpTime = 0.5f;
  static constexpr int maxFailCount = 2;
  static constexpr int shakeAimCount = 8;
  static constexpr float shakeDelta = 0.003f;
  static constexpr float playLayerLeftInset = 138;
  // Watermelons.
  static constexpr float maxXiguaSpriteSize = 200;
  static constexpr float maxXiguaEffectScale = 40;
  static constexpr float whiteMaskShowTime = 0.05f;
  static constexpr Gs::Vector3 stickStartAngle{0, 0, 60}, stickFastRotateAngle{0, 0, -120},
      stickSlowRotateAngle{0, 0, -150};

  // ---- read-only view of a run, for the bot, tools and tests ----
  struct MelonProbe {
    bool occupied = false;
    float radius = 0;
    Gs::Vector2 centre;
  };
  struct RunProbe {
    PlayViewCharacterState state = PlayViewCharacterState::None;
    int score = 0;
    int failCount = 0;
    FailReason failReason = FailReason::None;
    bool isPerfectCut = false;
    bool hitUpPlatform = false;
    int needAddScore = 0;
    float canvasWidth = 0, canvasHeight = 0;
    float stickLength = 0;
    float minStickLength = 0, maxStickLength = 0, oneWayGrowTime = 0, nowGrowTime = 0;
    Gs::Vector2 hand;  // the hand point, play-container coordinates
    float nowPlatformX = 0, nowPlatformHeight = 0;
    float nextPlatformX = 0, nextPlatformHeight = 0;
    bool nextCherryShown = false;
    std::array<MelonProbe, CutRules::kSlotCount> melons;
    Gs::Vector2 heroPosition;  // rotateCharacter, play-container coordinates
    float heroRotationZ = 0;   // degrees
    bool shaking = false;
    int swings = 0;   // swings judged in this view's life
    int leaps = 0;    // jumps to a next stage that landed
    int hops = 0;     // in-place jumps that landed
  };
  RunProbe Probe() const;
  PlayViewCharacterState CharacterState() const { return characterState; }
  const std::shared_ptr<PlayViewModel>& ViewModel() const { return playViewModel; }
  Gs::Transform* PlayMoveRect() const { return playMove.Get(); }

  // ---- pointer events on the view's whole area ----
  void OnPointerDown(Gs::PointerEventData& eventData) override;
  void OnPointerUp(Gs::PointerEventData& eventData) override;

  // ---- the run, step by step ----
  // The opening jump, unless the cut tutorial is still to be shown.
  void FirstJump();
  void RestartGame();
  void ToHomeState();
  void ResetAllGameConfig();
  void EnterGame();
  void SetNextStagePlatformAndMove();
  void FigureJumpAndMoveToNextStage(bool first);
  void JustSituJumpAni();
  void CharacterFallDownAni();
  void OpenFailView();
  void CheckHaveCherry();
  void ShowCherryCount(int addCount);
  void OnScoreChangeAni();
  void RefreshAllFg();
  void ResetAllFg();
  void MoveFgImg();
  void RefreshText();
  void ScreenAdaption();
  void SetStickWhenRotate();
  void ResetStickState();
  Gs::Transform* GetNowPlatformRect() const;
  Gs::Transform* GetNextPlatformRect() const;
  void SetNowStandPlatformIndex(int index);
  // Watermelons.
  void CreateWaterMelonAndMoveIn(Gs::Vector2 nextPlatformPos, float nowPlatformHeight, float nextPlatformHeight,
                                 bool isFirstStage);
  void SetWaterMelonByData(float maxR, const CutRules::MelonPlan& plan, int index, bool isFirstStage,
                           Gs::Vector2 nextPlatformPos, float nowPlatformHeight);
  void CloseOneWaterMelonState(int index);
  bool CheckIsSuc();
  void CheckWatermelonRealCutOld();
  void HitPlatformStickAniOld(float stickRotateAngle);
  void NormalStickCutAni();
  void CutWatermelonShow();
  void ResetWatermelon();
  void AddScore();
  void ShowPerfectAni();

  // The foreground strips, for checks of the parallax.
  Gs::Transform* FgRect(int index) const;

  void DeclareReferences(Gs::TemplateReferences& refs) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Message handlers.
  void OnAfterRefreshBg() { RefreshAllFg(); }
  void OnChangeStateToHomeFromCut() { ToHomeState(); }
  void OnRestartCutGame() { RestartGame(); }
  void OnCloseCutGuide() { RestartGame(); }
  void OnCherryCountChanged(int addCount) { ShowCherryCount(addCount); }

  void Swing();
  void TiltSetUp();
  void SwingEnding(bool ok);
  void FailureEnding();
  void ResetJumpAbout();
  void StartLeapCurve(Gs::Vector2 aim);
  void GrowStick();
  void ShakeCamera();
  void FanSetUp();
  void FanDone();
  void PlayBurst(int slot, float angle);
  void FirstStageMove();
  void ApplyHeroSkin();
  static Gs::Routine RealJumpToNextStage(Gs::Ref<CutModePlayView> self, bool first);
  static Gs::Routine RealSituJump(Gs::Ref<CutModePlayView> self);
  static Gs::Routine RealXiguaEffectShow(Gs::Ref<CutModePlayView> self, int slot, float angle);
  void LandOn(Gs::Transform* platform, bool eatCherry);
  void KillRunMotion();
  float StickLength() const;
  Gs::Vector2 HandPoint() const;
  float CanvasHeight() const;
  Gs::Transform* Hero() const;
  Gs::Transform* MelonChild(int slot, const char* name) const;

  // ---- template parts ----
  Gs::Ref<Gs::Image> fgImg1, fgImg2, fgImg3;
  Gs::Ref<Gs::Transform> platform1, platform2, platform3;
  Gs::Ref<Gs::FigureGraphic> characterFigure;
  Gs::Ref<Gs::Transform> rotateCharacter, jumpRotate, playMove, stick1;
  Gs::Ref<Gs::BoneFollower> handFollower, povitFollower;
  Gs::Ref<Gs::Transform> rotateSetPovitHelper;
  Gs::Ref<Gs::Text> cherryCountText, completeCountText, tipsText;
  Gs::Ref<Gs::Transform> watermelon1, watermelon2;
  Gs::Ref<Gs::CanvasGroup> whiteMask;
  Gs::Ref<ImageRingCircle> stickShadow;
  Gs::Ref<Gs::Graphic> perfectText;
  Gs::Ref<Gs::Transform> cherryCountBg, sucCountBg, maxStickLengthMark, perfectLengthMark;

  // ---- the run ----
  int nowStandPlatformIndex = 0;
  std::array<Gs::Ref<Gs::Image>, 3> allFgs;
  std::array<Gs::Ref<Gs::Transform>, 3> allPlatforms;
  std::array<Gs::Ref<Gs::Transform>, CutRules::kSlotCount> allWatermelons;
  PlayViewCharacterState characterState = PlayViewCharacterState::None;
  std::shared_ptr<Gs::SpriteAtlas> fgSpriteAtlas;
  CutRules::Layout layout;
  Gs::Vector2 platformWaitToMoveInPos, platformOutOfScreenDistance, figureEnterGamePos, playMovePlayPos,
      playMoveStartPos;
  std::shared_ptr<PlayViewModel> playViewModel;
  Gs::Ref<Gs::Camera> mainCamera;
  float normalRotate2Time = 0.4f;
  float stageMaxStickLength = 0;
  MyBezier myBezier{Gs::Vector2{0, 0}, Gs::Vector2{0, 0}, Gs::Vector2{0, 0}, 1};
  Gs::Vector2 aimVector;
  float rotateSpeed = 0;
  float oneBezierAniTime = 0;
  const Gs::WaitForSeconds waitHalfSec{0.5f};
  bool shakeStart = false;
  int nowNeedMoveToForwardFgIndex = 0;
  int oneTimeMoveDistance = aimMoveToforwardFgDistance / aimMoveCount;
  int nowMoveCount = 0;
  int failCount = 0;
  float maxStickLength = 0, minStickLength = 0, oneWayGrowTime = 0, nowGrowTime = 0;
  int nowShakeCount = 0;
  // Watermelons.
  std::array<bool, CutRules::kSlotCount> stageAllWatermelonState{};
  std::map<int, std::pair<float, Gs::Vector2>> stageAllWatermelonConfig;
  int needAddScore = 0;
  float tempAngle = 0;
  bool isUpdate = false;
  FailReason failReason = FailReason::None;
  std::array<bool, CutRules::kSlotCount> thisCutWatermelon{};
  bool isPerfectCut = false;
  bool hitUpPlatform = false;
  std::optional<Gs::Vector2> expectedHand;  // the hand on the stage being placed
  float expectedReach = 0;
  // Counters for the probe.
  int swings = 0, leaps = 0, hops = 0;
  ListenerSet listeners;
};
