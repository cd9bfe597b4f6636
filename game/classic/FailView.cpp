/*
 * Runs the end-of-run screen from its first score to its own removal. InitScore settles the best
 * score and tells the run-ended handlers, Awake wires the buttons, and Start fills in the texts
 * and picks the video or the share button. Button taps go either to FailViewModel or to Restart
 * and ToHome, which both pass through LeaveWith. A watched video comes back as a message that
 * starts AfterWatchVideoSuc. Both tween sequences block input through the same mask, and their
 * callbacks look the view up again because it may be gone by then.
 */
#include "game/classic/FailView.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/classic/FailViewModel.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "game/ui/CurveManager.h"
#include "game/ui/Extension.h"
#include "game/ui/GameUIHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "helper/language/SimpleLanguageManager.h"
#include "helper/store/UserFileData.h"
#include "sdk/native/MySDK.h"
#include "sdk/publisher/QuarrowSDK.h"

using VoGameFramework::Core::Messenger;
using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::SimpleLanguageManager;
using VoGameFrameworkHelper::UserFileData;

namespace {

// The map is created on first call, so a handler can be registered before any fail screen exists.
// It belongs to the program, not to a screen, and a handler stays until it is removed by id.
std::map<int, FailView::RunEndedHandler>& RunEndedHandlers() {
  static std::map<int, FailView::RunEndedHandler> handlers;
  return handlers;
}
// Ids count up from 1 and are not reused after a removal, so 0 is free to mean "no handler", and
// the map's key order is the order of registration.
int nextRunEndedId = 1;

// A part the template did not bind is skipped instead of dereferenced; the helpers below treat a
// null reference the same way.
void SetText(const Gs::Ref<Gs::Text>& text, const std::string& value) {
  if (Gs::Text* t = text.Get()) t->text = value;
}

void SetActive(const Gs::Ref<Gs::GameObject>& go, bool active) {
  if (Gs::GameObject* g = go.Get()) g->SetActive(active);
}

Gs::Image* ImageOf(const Gs::Ref<Gs::GameObject>& go) {
  Gs::GameObject* g = go.Get();
  return g ? g->GetComponent<Gs::Image>() : nullptr;
}

}  // namespace

int FailView::AddRunEndedHandler(RunEndedHandler handler) {
  const int id = nextRunEndedId++;
  RunEndedHandlers().emplace(id, std::move(handler));
  return id;
}

// An id that is unknown or already removed changes nothing.
void FailView::RemoveRunEndedHandler(int id) { RunEndedHandlers().erase(id); }

void FailView::DeclareReferences(Gs::TemplateReferences& refs) {
  refs.Bind("FailBG", failBg);
  refs.Bind("NeedHideRoot", needHideRootGo);
  refs.Bind("NeedHideRoot/FailText", failText);
  refs.Bind("NeedHideRoot/ScorePanel/NowScoreTitleText", nowScoreTitleText);
  refs.Bind("NeedHideRoot/ScorePanel/NowScoreText", nowScoreText);
  refs.Bind("NeedHideRoot/ScorePanel/BestScoreTitleText", bestScoreTitleText);
  refs.Bind("NeedHideRoot/ScorePanel/BestScoreText", bestScoreText);
  refs.Bind("NeedHideRoot/WatchVideoBtn", watchVideoBtn);
  refs.Bind("NeedHideRoot/WatchVideoBtn/WatchVideoText", watchVideoText);
  refs.Bind("NeedHideRoot/ShareBtn", shareBtn);
  refs.Bind("NeedHideRoot/ShareBtn/ShareText", shareText);
  refs.Bind("NeedHideRoot/AfterWatch", afterWatchGo);
  refs.Bind("NeedHideRoot/HomeBtn", homeBtn);
  refs.Bind("NeedHideRoot/RestartBtn", restartBtn);
  refs.Bind("NeedHideRoot/LeaderboardBtn", leaderboardBtn);
  refs.Bind("NeedHideRoot/RateBtn", rateBtn);
  refs.Bind("TempWhiteMask", tempWhiteMask);
  refs.Bind("Mask", maskCanvasGroup);
}

void FailView::Awake() {
  Mvvm::UIView::Awake();
  failViewModel = std::make_shared<FailViewModel>();
  SetDataContext(failViewModel);
  // The button callbacks hold only a checked reference to the view and a weak pointer to the
  // model, so a late tap does nothing and neither object is kept alive by its own buttons.
  Gs::Ref<FailView> self = this;
  std::weak_ptr<FailViewModel> model = failViewModel;
  EventTriggerListener::RigisterButtonEvent(watchVideoBtn.Get(), [model](Gs::GameObject*) {
    if (auto m = model.lock()) m->WatchRewardVideo();
  });
  EventTriggerListener::RigisterButtonEvent(shareBtn.Get(), [](Gs::GameObject*) { FailViewModel::ShareGame(); });
  EventTriggerListener::RigisterButtonEvent(homeBtn.Get(), [self](Gs::GameObject*) {
    if (FailView* v = self.Get()) v->ToHome();
  });
  EventTriggerListener::RigisterButtonEvent(leaderboardBtn.Get(),
                                            [](Gs::GameObject*) { FailViewModel::OpenLeaderboard(); });
  EventTriggerListener::RigisterButtonEvent(rateBtn.Get(), [](Gs::GameObject*) { FailViewModel::RateGame(); });
  EventTriggerListener::RigisterButtonEvent(restartBtn.Get(), [self](Gs::GameObject*) {
    if (FailView* v = self.Get()) v->Restart();
  });
  listeners.Add(MsgDef::WatchFailRewardSuc, this, &FailView::OnWatchFailRewardSuc);
}

void FailView::OnDestroy() {
  listeners.RemoveAll();
  Mvvm::UIView::OnDestroy();
}

// The mode kept here later decides which kind of run Restart begins and which way ToHome leaves.
// With a stored best of 12, a score of 15 is saved and handlers get 15 as best; a score of 12 or
// less leaves the store alone and handlers get 12. A first run that scores 0 stores nothing,
// because the missing best also reads as 0.
void FailView::InitScore(int nowScore, bool stick) {
  isStick = stick;
  SetText(nowScoreText, Extension::ExtIntToString(nowScore));
  const char* key = stick ? SaveDataDef::BestScoreCount : SaveDataDef::BestCutWatermelonScoreCount;
  UserFileData* store = UserFileData::Instance();
  int best = store->GetIntForKey(key, 0);
  if (best < nowScore) {
    store->SetIntForKey(key, nowScore, true);
    SetText(bestScoreText, Extension::ExtIntToString(nowScore));
    // The second argument carries the mode: "1" for a classic run, "0" for a cut run.
    MySDK::uploadScore(Extension::ExtIntToString(nowScore), stick ? "1" : "0");
    best = nowScore;
  } else {
    SetText(bestScoreText, Extension::ExtIntToString(best));
  }
  // A copy, so a handler may remove itself.
  const auto handlers = RunEndedHandlers();
  // Because the loop walks the copy, a handler removed by an earlier one is still called this
  // time, and one added meanwhile first hears of the next run.
  for (const auto& [id, handler] : handlers) {
    // An empty std::function would throw when called, so it is passed over.
    if (handler) handler(stick, nowScore, best);
  }
}

void FailView::Start() {
  SimpleLanguageManager* language = SimpleLanguageManager::Instance();
  SetText(failText, language->GetLanguageString("gameover"));
  SetText(nowScoreTitleText, language->GetLanguageString("score"));
  SetText(bestScoreTitleText, language->GetLanguageString("bestScore"));
  SetText(watchVideoText, language->GetLanguageString("earn"));
  SetText(shareText, language->GetLanguageString("share"));

  // Video or share, decided once for this screen.
  const bool video = QuarrowSDK::Advertisement::IsRewardedVideoAvailable();
  SetActive(watchVideoBtn, video);
  SetActive(shareBtn, !video);

  GameGlobalModel* model = GameGlobalModel::Instance();
  // Restart and home both pick the next theme: its pages can load meanwhile.
  model->bgChangeAhead = true;
  if (Gs::Transform* canvas = model->GetMainCanvasRect()) {
    // The panel only ever shrinks: a canvas 0.9 times the base height scales it to 0.9 on all
    // axes, while a taller canvas leaves it as it is.
    const float r = canvas->rect().height / model->baseCanvasRect.y;
    if (r < 1) {
      if (Gs::GameObject* root = needHideRootGo.Get()) root->transform()->localScale = {r, r, r};
    }
  }
}

void FailView::SetMaskBlocking(bool blocking) {
  Gs::CanvasGroup* group = maskCanvasGroup.Get();
  if (!group) return;
  // Blocking depends on the mask image catching touches, not on its alpha, so input stops at once
  // while the mask still looks clear.
  if (Gs::Image* image = group->gameObject()->GetComponent<Gs::Image>()) image->raycastTarget = blocking;
}

// The cherries are already in the player's count when this runs; it only shows and announces them.
// The steps take 2.0 + 0.1 + 0.1 = 2.2 s, and the flag makes a repeated message harmless.
void FailView::AfterWatchVideoSuc() {
  if (rewardShown) return;
  rewardShown = true;
  busy = true;
  SetMaskBlocking(true);
  Gs::Ref<FailView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  if (Gs::GameObject* button = watchVideoBtn.Get()) {
    Gs::Tween shake = Gs::DOScale(button->transform(), 1.1f, kShakeSeconds);
    if (CurveMono* curve = CurveManager::GetInstance()->GetCurve("zhengdang")) shake->SetEase(curve->curve);
    seq.Append(shake);
  } else {
    // Intervals stand in for a missing button or mask image, so the later callbacks keep their
    // timing.
    seq.AppendInterval(kShakeSeconds);
  }
  Gs::Image* white = ImageOf(tempWhiteMask);
  seq.AppendCallback([self] {
    FailView* v = self.Get();
    if (!v) return;
    SetActive(v->tempWhiteMask, true);
    if (Gs::Image* w = ImageOf(v->tempWhiteMask)) w->raycastTarget = true;
  });
  if (white) {
    seq.Append(Gs::DOFade(white, 1, kFlashSeconds));
  } else {
    seq.AppendInterval(kFlashSeconds);
  }
  seq.AppendCallback([self] {
    FailView* v = self.Get();
    if (!v) return;
    // At the height of the flash: the counters update and the badge replaces the button.
    Messenger::Broadcast<int>(MsgDef::CherryCountChanged, GameGlobalModel::OneRewardVideoAddCount);
    SetActive(v->watchVideoBtn, false);
    if (Gs::GameObject* badge = v->afterWatchGo.Get()) {
      badge->SetActive(true);
      if (Gs::Transform* count = badge->transform()->Find("CountText")) {
        if (Gs::Text* text = count->gameObject()->GetComponent<Gs::Text>()) {
          text->text = "+" + Extension::ExtIntToString(GameGlobalModel::OneRewardVideoAddCount);
        }
      }
      badge->transform()->localScale = {1.1f, 1.1f, 1.1f};
    }
  });
  if (white) {
    seq.Append(Gs::DOFade(white, 0, kFlashSeconds));
  } else {
    seq.AppendInterval(kFlashSeconds);
  }
  seq.AppendCallback([self] {
    FailView* v = self.Get();
    if (!v) return;
    if (Gs::Image* w = ImageOf(v->tempWhiteMask)) w->raycastTarget = false;
    SetActive(v->tempWhiteMask, false);
    v->SetMaskBlocking(false);
    v->busy = false;
  });
}

void FailView::Restart() {
  // The mode is copied because the lambda runs half a second later, from inside the sequence.
  const bool stick = isStick;
  LeaveWith([stick] { FailViewModel::RestartGame(stick); });
}

void FailView::ToHome() {
  const bool stick = isStick;
  LeaveWith([stick] { FailViewModel::ToHomeState(stick); });
}

void FailView::LeaveWith(std::function<void()> middle) {
  // The flag is never cleared, since the screen ends in its own destruction; a second tap on
  // restart or home cannot start a second run.
  if (leaving) return;
  leaving = true;
  busy = true;
  SetMaskBlocking(true);
  Gs::CanvasGroup* group = maskCanvasGroup.Get();
  Gs::Ref<FailView> self = this;
  Gs::Sequence seq = Gs::DOTween::Sequence();
  seq.SetTarget(this);
  if (group) seq.Append(Gs::DOFade(group, 1, kFadeSeconds));
  // The panel is hidden and the game state changed while the mask is fully opaque, so the player
  // does not see the switch. Without a mask group both callbacks follow each other with no fade
  // between.
  seq.AppendCallback([self, middle = std::move(middle)] {
    FailView* v = self.Get();
    if (!v) return;
    SetActive(v->failBg, false);
    SetActive(v->needHideRootGo, false);
    middle();
  });
  if (group) seq.Append(Gs::DOFade(group, 0, kFadeSeconds));
  seq.AppendCallback([self] {
    FailView* v = self.Get();
    if (!v) return;
    v->SetMaskBlocking(false);
    // Destruction comes last because the mask is part of this view and has to outlive the fade
    // out.
    GameUIHelper::DestroyUIView(Gs::Ref<Mvvm::UIView>(v));
  });
}
