// FailView: the screen every run ends on, classic or cut. It shows the run's
// score and the best of that mode, stores a new best (and reports it to the
// native side), offers a rewarded video for 20 cherries (or, with no video
// to offer, sharing), and leads into a new run of the same mode or home;
// it also offers rating, the leaderboard and sharing.
//
// The run view makes it from the template "FailView" under the popup UI root
// and calls InitScore before the screen's first frame. Restart and home fade
// a mask in and out over 1 s, blocking input, and destroy the screen.
// Main thread only.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/template/TemplateView.h"
#include "game/core/ListenerSet.h"
#include "mvvm/views/UIView.h"

namespace Gs {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace Gs

class FailViewModel;

class FailView : public Mvvm::UIView, public Gs::TemplateView {
 public:
  // How long the white flash takes each way, and the video button's shake before it.
  static constexpr float kShakeSeconds = 2.0f;
  static constexpr float kFlashSeconds = 0.1f;
  static constexpr float kFadeSeconds = 0.5f;

  // Shows the score, compares it with the mode's best ("BestScoreCount" for a
  // classic run, "BestCutWatermelonScoreCount" for a cut-mode run), stores
  // and reports a better one; an equal score is neither stored nor reported.
  void InitScore(int nowScore, bool isStick);

  // The buttons' actions.
  void Restart();
  void ToHome();
  // On "WatchFailRewardSuc": the video button shakes, a white flash covers
  // the screen, and at its height the reward badge replaces the button and
  // the cherry counters hear of the 20 new cherries. Once per screen.
  void AfterWatchVideoSuc();

  // Told of every run's end, from InitScore: the mode, the score and the
  // mode's best after this run. Returns an id for RemoveRunEndedHandler.
  using RunEndedHandler = std::function<void(bool isStick, int score, int best)>;
  static int AddRunEndedHandler(RunEndedHandler handler);
  static void RemoveRunEndedHandler(int id);

  // ---- read-only, for the autoplay bot and tests ----
  bool IsStick() const { return isStick; }
  Gs::GameObject* WatchVideoButton() const { return watchVideoBtn.Get(); }
  Gs::GameObject* ShareButton() const { return shareBtn.Get(); }
  Gs::GameObject* HomeButton() const { return homeBtn.Get(); }
  Gs::GameObject* RestartButton() const { return restartBtn.Get(); }
  Gs::GameObject* RateButton() const { return rateBtn.Get(); }
  Gs::GameObject* LeaderboardButton() const { return leaderboardBtn.Get(); }
  Gs::GameObject* RewardBadge() const { return afterWatchGo.Get(); }
  Gs::GameObject* WhiteMask() const { return tempWhiteMask.Get(); }
  Gs::CanvasGroup* MaskGroup() const { return maskCanvasGroup.Get(); }
  const Gs::Text* NowScoreText() const { return nowScoreText.Get(); }
  const Gs::Text* BestScoreText() const { return bestScoreText.Get(); }
  // A reward sequence or a leaving fade is under way.
  bool IsBusy() const { return busy; }
  bool RewardShown() const { return rewardShown; }
  const std::shared_ptr<FailViewModel>& ViewModel() const { return failViewModel; }

  void DeclareReferences(Gs::TemplateReferences& refs) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnWatchFailRewardSuc() { AfterWatchVideoSuc(); }
  // Fades the mask in, runs `middle` with the panel hidden, fades out, and destroys the screen.
  void LeaveWith(std::function<void()> middle);
  void SetMaskBlocking(bool blocking);

  Gs::Ref<Gs::Text> failText, nowScoreText, bestScoreText, nowScoreTitleText, bestScoreTitleText, watchVideoText,
      shareText;
  Gs::Ref<Gs::GameObject> watchVideoBtn, shareBtn, homeBtn, leaderboardBtn, rateBtn, restartBtn;
  Gs::Ref<Gs::GameObject> needHideRootGo, afterWatchGo, tempWhiteMask;
  Gs::Ref<Gs::CanvasGroup> maskCanvasGroup;
  Gs::Ref<Gs::GameObject> failBg;
  std::shared_ptr<FailViewModel> failViewModel;
  bool isStick = true;
  bool busy = false;
  bool rewardShown = false;
  bool leaving = false;
  ListenerSet listeners;
};
