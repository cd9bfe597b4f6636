// PlayView: the full-screen view of the classic run. Made once at start-up
// under the main UI root (above the background, below the home view) and
// never destroyed, it shows the hero on the first platform behind the home
// screen and runs the game once the window state is Play.
//
// A run, attempt by attempt: Wait (hero idle) -> Grow (finger down, the stick
// grows) -> Kick (finger up: kick animation, 0.3 s wait, 0.3 s fall of the
// stick into a bridge) -> Move (walk). On success the world scrolls one
// platform to the left in 0.2 s, a new platform slides in, the score and a
// picked-up cherry are credited, and the hero waits again. On failure the
// hero walks to the stick's tip and falls, the camera shakes for 8 frames and
// the fail screen opens on the 9th.
//
// Geometry: everything a run moves is a child of the play layer (PlayMove),
// in canvas units, x from the layer's origin and y up from the platforms'
// foot. The platform the hero stands on ends every scroll at x = 0; platforms
// are 674 tall, so the hero's feet are at y = 674. Three platforms, two sticks
// and three foreground images are recycled; nothing is made per attempt.
//
// Cherries: a gap wider than the cherry plus 100 carries one (from the
// second crossing on, when the player's cherry switch is on); tapping while
// walking turns the hero upside down under the bridge, walking over the
// cherry so picks it up, and the hero must be upright again before the next
// platform or falls.
//
// Main thread only; tween, animation and message callbacks arrive there too.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/template/TemplateView.h"
#include "engine/tween/Tween.h"
#include "game/classic/ClassicRules.h"
#include "game/core/ListenerSet.h"
#include "helper/audio/AudioHelper.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class Camera;
class FigureGraphic;
class Graphic;
class Image;
class SpriteAtlas;
class Text;
class Transform;
}  // namespace Gs

class PlayViewModel;

class PlayView : public Mvvm::UIView,
                 public Gs::TemplateView,
                 public Gs::IPointerDownHandler,
                 public Gs::IPointerUpHandler {
 public:
  enum class PlayViewCharacterState : int32_t {
    Wait = 0,  // idle on a platform; a press starts a stick
    Grow = 1,  // finger down, the stick grows
    Kick = 2,  // finger lifted; the kick and the stick's fall are under way
    Move = 3,  // walking the bridge (and, on success, while the world scrolls)
    Fall = 4,  // falling; the run is over
  };

  // ---- the run's constants (the rules' numbers live in ClassicRules) ----
  static constexpr int minPlatformSizeX = ClassicRules::kNarrowWidth;
  static constexpr int middlePlatformSizeX = ClassicRules::kMiddleWidth;
  static constexpr int maxPlatformSizeX = ClassicRules::kWideWidth;
  static constexpr int playPlatformSizeY = ClassicRules::kPlatformHeight;
  static constexpr Gs::Vector2 minPlatformSize{minPlatformSizeX, playPlatformSizeY};
  static constexpr Gs::Vector2 middlePlatformSize{middlePlatformSizeX, playPlatformSizeY};
  static constexpr Gs::Vector2 maxPlatformSize{maxPlatformSizeX, playPlatformSizeY};
  static constexpr Gs::Vector3 homeFigureScale{0.55f, 0.55f, 1};
  static constexpr Gs::Vector3 playFigureScale{0.5f, 0.5f, 1};
  static constexpr float moveSpeed = 500;  // walking, units per second
  static constexpr float platformMoveInAndOutTime = 0.2f;
  // The hero stands this far left of its platform's right edge; the stick's
  // foot is this far right of the hero, on the edge.
  static constexpr int stickOffsetX = ClassicRules::kStandOffsetX;
  static constexpr float rotateTime = 0.3f;
  static constexpr Gs::Vector3 rotateVector{0, 0, -90};  // the stick as a bridge
  static constexpr int failMoveOffsetX = ClassicRules::kMissWalkPastTip;           // a failed walk ends 5 past the tip
  static constexpr Gs::Vector3 fallVector{0, 0, -180};   // the stick hanging down after a miss
  static constexpr int aimMoveToforwardFgDistance = 1900;
  static constexpr int aimMoveCount = 40;  // attempts between two foreground wraps
  static constexpr float baseLength = ClassicRules::kBaseLength;  // a stick's starting length
  static constexpr int stickSizeX = 10;
  static constexpr float stickAddSpeed1 = ClassicRules::kGrowSpeed;       // from 300 to below 600, and below score 50 always
  static constexpr float stickAddSpeed2 = ClassicRules::kGrowSpeedShort;  // below 300
  static constexpr float stickAddSpeed3 = ClassicRules::kGrowSpeedLong;   // from 600 on
  static constexpr int shakeAimCount = 8;
  static constexpr float shakeDelta = 0.003f;  // of the screen
  static constexpr int perfectRadius = ClassicRules::kPerfectRadius;
  static constexpr int cherryPosY = 634;
  // Scores at which the next platform's sizes and the stick's growth change.
  static constexpr int kWidePlatformsBelowScore = ClassicRules::kWidePlatformsBelowScore;
  static constexpr int kHardBandFromScore = ClassicRules::kHardBandFromScore;
  // How close to the next platform's left edge the hero counts as arriving.
  static constexpr float kArrivalMargin = ClassicRules::kArrivalMargin;
  // How far outside the cherry's edges the hero still picks it up.
  static constexpr float kCherryReach = ClassicRules::kCherryReach;

  // ---- read-only view of a run, for the autoplay bot, tools and tests ----
  struct RunProbe {
    PlayViewCharacterState state = PlayViewCharacterState::Wait;
    bool inPlayState = false;
    int score = 0;
    float canvasWidth = 0, canvasHeight = 0;
    float currentPlatformX = 0, currentPlatformWidth = 0;
    float nextPlatformX = 0, nextPlatformWidth = 0;
    bool nextPlatformActive = false;
    float stickLength = 0;  // the stick in use
    float pressTime = 0;    // seconds the finger has been down
    float maxStickLength = 0;
    float heroX = 0, heroY = 0;
    bool heroUpright = true;
    bool heroUpsideDown = false;
    bool alreadyInNextPlatform = false;
    float minDistance = 0;  // the gap of the last placement or landing test
    bool perfectStick = false;
    bool cherryShown = false;
    float cherryMinX = 0, cherryMaxX = 0;  // the cherry's edges
    bool cherryPending = false;            // picked up on this crossing, not yet credited
    bool canCreateCherry = false;
  };
  RunProbe Probe() const;

  // True once the play layer reached its play position in the Play state:
  // only then do presses and the per-frame steps count.
  bool InPlayState() const;
  PlayViewCharacterState CharacterState() const { return characterState; }
  const std::shared_ptr<PlayViewModel>& ViewModel() const { return playViewModel; }

  // ---- pointer events on the view's whole area (the event data is not read) ----
  void OnPointerDown(Gs::PointerEventData& eventData) override;
  void OnPointerUp(Gs::PointerEventData& eventData) override;

  // ---- the steps of a run, in the order they are described above; public
  // so that a step can be driven and checked on its own ----
  void ResetAllGameConfig();
  void ToPlayState();
  void ToHomeState();
  void RestartGame();
  void HideView();
  void ShowView();
  void ChangeSkin();
  void RefreshAllFg();
  void ResetAllFg();
  void RefreshText();
  void ScreenAdaption();
  void CharacterMoveToAimPlatformPos(Gs::Transform* aimRect, bool isFirstMove, bool isRestart);
  void CreateNextPlatformAndMoveIn(float nowPlatformPosX, bool isRestart);
  Gs::Vector2 CreateNextPlatformSize() const;
  float CreateNextPlatformPos(float nextPlatformSizeX, float nowPlatformPosX) const;
  Gs::Transform* GetNextPlatformRect() const;
  Gs::Transform* GetNowPlatformRect() const;
  Gs::Transform* GetNowStick() const;
  void SetNowStandPlatformIndex(int index);
  void AddNowStandPlatformIndex();
  void SetNowUseStick(int index);
  void ChangeNowUseStick();
  bool SucStick();
  void MoveAfterKick();
  void MoveToNextPlatform();
  void MoveFgImg();
  void CharacterFallDownAni();
  void OpenFailView();
  // Scoring and cherries.
  void OnScoreChangeAni();
  void ShowPerfectAni();
  void CreateCherry(float nextPlatformPosX, float nextPlatformSizeX, float nowPlatformPosX);
  void ShowCherryCount(int addCount);
  void ShowAddCherryAni();

  // The foreground images, for checks of the parallax.
  Gs::Transform* FgRect(int index) const;
  int NowMoveCount() const { return nowMoveCount; }
  int NowNeedMoveToForwardFgIndex() const { return nowNeedMoveToForwardFgIndex; }

  void DeclareReferences(Gs::TemplateReferences& refs) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Message handlers.
  void OnAfterRefreshBg() { RefreshAllFg(); }
  void OnChangeStateToPlay() { ToPlayState(); }
  void OnChangeStateToHome() { ToHomeState(); }
  void OnRestartGame() { RestartGame(); }
  void OnChangeSkin() { ChangeSkin(); }
  void OnCherryCountChanged(int addCount) { ShowCherryCount(addCount); }
  void OnWatchPlayRewardSuc() {}
  void OnChangeStateToCutModePlay() { HideView(); }
  void OnChangeStateToHomeFromCut() { ShowView(); }
  void AddListeners();
  void RemoveListeners();

  void GrowStick();
  // The per-frame checks of a walk: upside down into the platform, the
  // cherry, and the arrival that ends turning over.
  void CheckWalk();
  void CheckUpsideDownAndCherry();
  void ShakeCamera();
  void SwitchUpsideDown();
  void PlayKickSound() const;
  float CanvasWidth() const;
  float CanvasHeight() const;
  float StickLength() const;
  bool HeroUpright() const;
  bool HeroUpsideDown() const;
  Gs::Transform* Hero() const;
  Gs::Transform* CherryEffect() const;
  Gs::Transform* RedArea(Gs::Transform* platform) const;
  void SetNodeActive(Gs::Transform* node, bool active) const;

  // ---- template parts ----
  Gs::Ref<Gs::Image> fgImg1, fgImg2, fgImg3;
  Gs::Ref<Gs::Transform> platform1, platform2, platform3;
  Gs::Ref<Gs::FigureGraphic> characterFigure;
  Gs::Ref<Gs::Transform> playMove;
  Gs::Ref<Gs::Transform> stick1, stick2;
  Gs::Ref<Gs::Transform> sucBg;
  Gs::Ref<Gs::Image> cherryRect;
  Gs::Ref<Gs::Text> cherryCountText, completeCountText, tipsText;
  Gs::Ref<Gs::Graphic> perfectText;
  Gs::Ref<Gs::Transform> cherryCountBg, maxStickLengthMark, perfectLengthMark, platformHalfSizeXMark;

  // ---- the run ----
  int nowStandPlatformIndex = 0;
  int nowUseStickIndex = 0;
  std::array<Gs::Ref<Gs::Image>, 3> allFgs;
  std::array<Gs::Ref<Gs::Transform>, 3> allPlatforms;
  std::array<Gs::Ref<Gs::Transform>, 2> allSticks;
  PlayViewCharacterState characterState = PlayViewCharacterState::Wait;
  std::shared_ptr<Gs::SpriteAtlas> fgSpriteAtlas;
  Gs::Vector2 platformPlayPos;
  Gs::Vector2 homePlayMovePos;
  Gs::Vector2 platformWaitToMoveInPos;
  Gs::Vector2 platformOutOfScreenDistance;
  Gs::Tween figureMoveTween;
  float normalMoveTime = 1.0f;
  bool firstSetComplete = false;
  const Gs::Quaternion onStickV3 = Gs::Quaternion::identity();
  const Gs::Quaternion downStickV3 = Gs::Quaternion::Euler(0, 180, 180);
  bool alreadyInNextPlatform = false;
  VoGameFrameworkHelper::AudioHelper::Channel growSource;
  bool shakeStart = false;
  float minDistance = 0;
  bool perfectStick = false;
  int nowNeedMoveToForwardFgIndex = 0;
  int oneTimeMoveDistance = aimMoveToforwardFgDistance / aimMoveCount;
  int nowMoveCount = 0;
  float nowPressTime = 0;
  float maxStickLength = 0;
  int nowShakeCount = 0;
  Gs::Ref<Gs::Camera> mainCamera;
  std::shared_ptr<PlayViewModel> playViewModel;
  float minGetCherryPosX = 0;
  float maxGetCherryPosX = 0;
  Gs::Sequence cherryEatSeq;
  ListenerSet listeners;
};
