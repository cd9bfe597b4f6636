// The fail screen on the built content: best scores per mode and what is
// reported, the video-or-share offer, the reward and its flash, leaving by
// restart or home through the fade, and the native calls of rate,
// leaderboard and share. Buttons are pressed through the input queue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/classic/AppIdentity.h"
#include "game/classic/FailView.h"
#include "game/classic/FailViewModel.h"
#include "game/core/MsgDef.h"
#include "helper/language/SimpleLanguageManager.h"
#include "tests/game/classic/ClassicWorld.h"

namespace ClassicTest {
namespace {

using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;
using VoGameFrameworkHelper::UserFileData;
using WindowState = GameGlobalModel::WindowState;

// The defaulted equality lets a test compare whole call lists, so an extra call, a lost one or
// swapped arguments all fail the same check.
struct NativeCall {
  std::string method;
  std::vector<std::string> args;
  bool operator==(const NativeCall&) const = default;
};

// Stands in for the platform side and records calls in order. The tests share ownership of it, so
// they can read the list after handing it to MySDK.
class FakeNative : public INativeSide {
 public:
  void CallStatic(const std::string& method, const std::vector<std::string>& args) override {
    calls.push_back({method, args});
  }
  std::vector<NativeCall> calls;
};

// A video backend that finishes nothing by itself. Showing a video parks its callback in pending,
// and the test later runs it with true (watched) or false (closed early). placements and pending
// grow together, so equal indexes belong to the same request.
class FakeVideo : public IQuarrowBackend {
 public:
  bool IsRewardedVideoAvailable() override { return available; }
  void ShowRewardedVideo(const std::string& placementName, std::function<void(bool)> rewardedFinished) override {
    placements.push_back(placementName);
    pending.push_back(std::move(rewardedFinished));
  }
  // There is no menu to wait for, so the close callback runs at once and the second callback is
  // ignored.
  void OpenPrivacyMenu(std::function<void()> onPrivacyMenuClose, std::function<void()>) override { onPrivacyMenuClose(); }
  void ConfirmSavegameDeletion() override {}
  bool available = true;
  std::vector<std::string> placements;
  std::vector<std::function<void(bool)>> pending;
};

// The default of -1 tells a key that was never written from a stored 0, which
// FirstRunScoringNothing depends on.
int Stored(const char* key) { return UserFileData::Instance()->GetIntForKey(key, -1); }

// A null object counts as inactive. Asking the hierarchy rather than the object itself accepts a
// node hidden through a parent too.
bool ActiveInHierarchy(const Gs::GameObject* go) { return go && go->activeInHierarchy(); }

// ---------------------------------------------------------------------------
// Best scores.
// ---------------------------------------------------------------------------

struct BestCase {
  const char* name;
  bool isStick;
  int storedClassic, storedCut;  // -1: never stored
  int score;
  // The stored values once the screen has opened; -1 means the key must still be absent.
  int classicAfter, cutAfter;
  // The full list of expected native calls, so an empty list asserts that nothing was sent.
  std::vector<NativeCall> reported;
  const char* bestText;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const BestCase& c, std::ostream* os) { *os << c.name; }


class BestScore : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestScore, ABetterScoreIsStoredAndReportedForItsModeOnly) {
  const BestCase& c = GetParam();
  auto native = std::make_shared<FakeNative>();
  ClassicWorld w({.store = [&](UserFileData& store) {
    // The guard keeps -1 out of the store, so a first run really starts without the key.
    if (c.storedClassic >= 0) store.SetIntForKey(SaveDataDef::BestScoreCount, c.storedClassic, true);
    if (c.storedCut >= 0) store.SetIntForKey(SaveDataDef::BestCutWatermelonScoreCount, c.storedCut, true);
  }});
  MySDK::SetNativeSide(native);
  std::vector<std::vector<int>> ended;
  // Flattens the three arguments into ints, with the bool as 1 or 0, so one comparison checks both
  // the values and that the callback ran exactly once.
  w.OnRunEnded([&](bool stick, int score, int best) { ended.push_back({stick, score, best}); });
  FailView* fail = w.OpenFailScreen(c.score, c.isStick);
  ASSERT_NE(fail, nullptr);
  w.Step();
  EXPECT_EQ(Stored(SaveDataDef::BestScoreCount), c.classicAfter);
  EXPECT_EQ(Stored(SaveDataDef::BestCutWatermelonScoreCount), c.cutAfter);
  EXPECT_EQ(native->calls, c.reported);
  EXPECT_EQ(fail->NowScoreText()->text, std::to_string(c.score));
  EXPECT_EQ(fail->BestScoreText()->text, c.bestText);
  // Taken from the expected label, so the number passed to the run-ended callback has to agree
  // with the one on screen.
  const int best = std::stoi(c.bestText);
  EXPECT_EQ(ended, (std::vector<std::vector<int>>{{c.isStick, c.score, best}}));
}

// CutBeatsItsBestNotTheClassicOne shows why the two bests are kept apart: 4 is below the classic
// 10 but above the cut-mode 3, so the cut best becomes 4, the classic one stays 10, and 4 is
// uploaded with "0" as the mode ("1" is a classic run). An equal score is not an improvement and
// uploads nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestScore,
    ::testing::Values(
        BestCase{"ClassicBeatsItsBest", true, 5, 9, 7, 7, 9, {{"uploadScore", {"7", "1"}}}, "7"},
        BestCase{"ClassicEqualsItsBest", true, 7, -1, 7, 7, -1, {}, "7"},
        BestCase{"ClassicBelowItsBest", true, 9, -1, 3, 9, -1, {}, "9"},
        BestCase{"FirstRunScoringNothing", true, -1, -1, 0, -1, -1, {}, "0"},
        BestCase{"CutBeatsItsBestNotTheClassicOne", false, 10, 3, 4, 10, 4, {{"uploadScore", {"4", "0"}}}, "4"},
        BestCase{"CutEqualsItsBest", false, 10, 4, 4, 10, 4, {}, "4"},
        BestCase{"CutFirstRun", false, 12, -1, 2, 12, 2, {{"uploadScore", {"2", "0"}}}, "2"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FailScreen, TheTextsAreTheLanguageTables) {
  ClassicWorld w;
  FailView* fail = w.OpenFailScreen(4, true);
  w.Step();
  auto text = [&](const char* path) {
    return fail->transform()->Find(path)->gameObject()->GetComponent<Gs::Text>()->text;
  };
  auto* language = VoGameFrameworkHelper::SimpleLanguageManager::Instance();
  for (auto [path, key] : std::vector<std::pair<const char*, const char*>>{
           {"NeedHideRoot/FailText", "gameover"},
           {"NeedHideRoot/ScorePanel/NowScoreTitleText", "score"},
           {"NeedHideRoot/ScorePanel/BestScoreTitleText", "bestScore"},
           {"NeedHideRoot/WatchVideoBtn/WatchVideoText", "earn"},
           {"NeedHideRoot/ShareBtn/ShareText", "share"}}) {
    // Checked first because an empty table entry would match an empty label and let the comparison
    // below pass for nothing.
    EXPECT_FALSE(language->GetLanguageString(key).empty()) << key;
    EXPECT_EQ(text(path), language->GetLanguageString(key)) << path;
  }
}

// ---------------------------------------------------------------------------
// Video or share, decided once.
// ---------------------------------------------------------------------------

TEST(FailScreen, AnAvailableVideoTakesTheSharePlaceOnceForTheScreen) {
  struct Case {
    const char* name;
    bool backend;
    bool available;
  };
  for (const Case& c : {Case{"no publisher SDK", false, false}, Case{"no video now", true, false},
                        Case{"a video ready", true, true}}) {
    ClassicWorld w;
    auto video = std::make_shared<FakeVideo>();
    video->available = c.available;
    // Without this call the SDK has no backend, and the screen has to fall back to sharing just as
    // it does when no video is ready.
    if (c.backend) QuarrowSDK::SetBackend(video);
    FailView* fail = w.OpenFailScreen(1, true);
    w.Step();
    EXPECT_EQ(fail->WatchVideoButton()->activeSelf(), c.available) << c.name;
    EXPECT_EQ(fail->ShareButton()->activeSelf(), !c.available) << c.name;
    // Availability is reversed after the choice was made. Thirty more frames must not swap the
    // buttons, in either direction.
    video->available = !c.available;
    w.Step(30);
    EXPECT_EQ(fail->WatchVideoButton()->activeSelf(), c.available) << c.name << ": not revisited";
  }
}

// ---------------------------------------------------------------------------
// The reward.
// ---------------------------------------------------------------------------

TEST(FailScreen, AWatchedVideoGrants20OnceAndTheCountersChangeAtTheFlashsHeight) {
  // A snapshot taken inside the message handler. The flash fades and the panel changes on later
  // frames, so reading these values after the wait would miss the moment of the announcement.
  struct Heard {
    int count;
    float whiteAlpha;
    float time;
    std::string panelText;
  };
  std::vector<Heard> heard;
  ClassicWorld w;
  auto video = std::make_shared<FakeVideo>();
  QuarrowSDK::SetBackend(video);
  FailView* fail = w.OpenFailScreen(3, true);
  w.Step();
  Gs::Image* white = fail->WhiteMask()->GetComponent<Gs::Image>();
  Gs::Text* panel = w.Node("CherryCountBg/CherryCountText")->gameObject()->GetComponent<Gs::Text>();
  // Added after the play view's own listener, so it sees the panel as updated.
  Messenger::AddListener(MsgDef::CherryCountChanged, MsgCallback<int>([&](int n) {
                           heard.push_back({n, white->color.a, Gs::Time::time(), panel->text});
                         }));

  w.Tap(fail->WatchVideoButton());
  w.Tap(fail->WatchVideoButton());  // a second tap while the video shows
  // An assertion that stops the test, since running pending[0] below needs at least one request.
  ASSERT_EQ(video->placements, std::vector<std::string>{"end"});
  EXPECT_EQ(video->pending.size(), 1u);

  // Finishes the video as watched. The grant is awaited by stepping frames, so the test does not
  // require it to happen inside the callback.
  video->pending[0](true);
  ASSERT_TRUE(w.StepUntil([&] { return w.model->GetCherryCount() == 20; }));
  const float paid = Gs::Time::time();
  // Saving comes before announcing: the 20 cherries are in the store while the panel still reads
  // 0, so the grant does not hang on the flash playing to its end.
  EXPECT_EQ(Stored(SaveDataDef::CherryCount), 20) << "stored at once";
  EXPECT_TRUE(heard.empty()) << "not announced yet";
  EXPECT_EQ(panel->text, "0");
  EXPECT_TRUE(fail->IsBusy());
  EXPECT_TRUE(fail->MaskGroup()->gameObject()->GetComponent<Gs::Image>()->raycastTarget) << "input blocked";

  float panelScale = 1;
  // The pulse comes and goes while the screen is busy, so its peak is sampled on every frame of
  // the wait instead of being read at the end.
  ASSERT_TRUE(w.StepUntil([&] {
    panelScale = std::max(panelScale, w.Node("CherryCountBg")->localScale.x);
    return !fail->IsBusy();
  }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].count, 20);
  EXPECT_FLOAT_EQ(heard[0].whiteAlpha, 1) << "at full flash";
  // The announcement comes 2.1 s after the payment. The tolerance is one and a half frames at 60
  // per second, 0.025 s, because events can land only on frame boundaries.
  EXPECT_NEAR(heard[0].time - paid, 2.1f, 1.5f / 60);
  EXPECT_EQ(heard[0].panelText, "20");
  EXPECT_GT(panelScale, 1.05f) << "twenty pulse the cherry panel";
  // The badge took the button's place; the flash is gone and input is back.
  EXPECT_FALSE(fail->WatchVideoButton()->activeSelf());
  ASSERT_TRUE(fail->RewardBadge()->activeSelf());
  EXPECT_EQ(fail->RewardBadge()->transform()->Find("CountText")->gameObject()->GetComponent<Gs::Text>()->text, "+20");
  EXPECT_EQ(fail->RewardBadge()->transform()->localScale, (Gs::Vector3{1.1f, 1.1f, 1.1f}));
  EXPECT_FALSE(fail->WhiteMask()->activeSelf());
  EXPECT_FALSE(fail->MaskGroup()->gameObject()->GetComponent<Gs::Image>()->raycastTarget);

  // Once per screen: neither another request nor a repeated message pays again.
  fail->ViewModel()->WatchRewardVideo();
  // Sends the success message directly, past the hidden button and the video backend, so the guard
  // against paying twice has to sit behind the message as well.
  Messenger::Broadcast(MsgDef::WatchFailRewardSuc);
  // Longer than the 2.1 s a reward takes to be announced, so a second payment would have shown
  // itself by the checks below.
  w.Seconds(3);
  EXPECT_EQ(video->placements.size(), 1u);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(w.model->GetCherryCount(), 20);
}

TEST(FailScreen, AVideoClosedEarlyLeavesTheScreenAsItWas) {
  ClassicWorld w;
  auto video = std::make_shared<FakeVideo>();
  QuarrowSDK::SetBackend(video);
  FailView* fail = w.OpenFailScreen(3, true);
  w.Step();
  w.Tap(fail->WatchVideoButton());
  ASSERT_EQ(video->pending.size(), 1u);
  video->pending[0](false);
  // Outlasts the whole reward sequence, so a grant or flash wrongly started by the early close
  // would be seen.
  w.Seconds(3);
  EXPECT_EQ(w.model->GetCherryCount(), 0);
  EXPECT_TRUE(fail->WatchVideoButton()->activeSelf());
  EXPECT_FALSE(fail->RewardBadge()->activeSelf());
  EXPECT_FALSE(fail->IsBusy());
  w.Tap(fail->WatchVideoButton());
  EXPECT_EQ(video->placements.size(), 2u) << "the offer stands";
}

// ---------------------------------------------------------------------------
// Leaving: a 0.5 s fade in, the mode's message, a 0.5 s fade out, gone.
// ---------------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  bool isStick;
  const char* button;
  // Written out as text and compared with the name under which the message was heard.
  const char* message;
  WindowState after;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }


class Leave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leave, TheFadeHidesTheChangeAndBlocksInput) {
  const LeaveCase& c = GetParam();
  std::vector<std::pair<std::string, float>> heard;
  ClassicWorld w;
  // Listens for all four ways out, not just the expected one, so a message meant for the other
  // mode is recorded and fails the comparison.
  for (const char* name : {MsgDef::RestartGame, MsgDef::RestartCutGame, MsgDef::ChangeStateToHome,
                           MsgDef::ChangeStateToHomeFromCut, MsgDef::AfterRefreshBg}) {
    const std::string n = name;
    Messenger::AddListener(name, MsgCallback<>([&heard, n] { heard.push_back({n, Gs::Time::time()}); }));
  }
  // The model has to be in the matching play state before the screen opens, because the state
  // after leaving is compared with it.
  if (c.isStick) {
    w.StartRun();
  } else {
    w.model->ChangeMainWindowStateToCutModePlay();
  }
  const WindowState during = w.model->GetNowMainWindowState();
  FailView* fail = w.OpenFailScreen(2, c.isStick);
  w.Step();
  // This reference turns false once the view is destroyed. The plain pointer would dangle, so the
  // wait for the end of the fade tests this one.
  Gs::Ref<FailView> alive = fail;
  Gs::GameObject* button = fail->transform()->Find(c.button)->gameObject();
  // Picks whichever of restart and home is not under test, to be tapped while the mask is up.
  Gs::GameObject* other = fail->transform()->Find(std::string(c.button) == "NeedHideRoot/RestartBtn"
                                                      ? "NeedHideRoot/HomeBtn"
                                                      : "NeedHideRoot/RestartBtn")
                              ->gameObject();
  // Starting the run may already have sent some of these messages; from here the list holds only
  // what leaving causes.
  heard.clear();
  w.Tap(button);
  const float tapped = Gs::Time::time();
  EXPECT_TRUE(fail->MaskGroup()->gameObject()->GetComponent<Gs::Image>()->raycastTarget);
  w.Tap(other);  // under the mask: nothing
  ASSERT_TRUE(w.StepUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard[0].first, c.message);
  // Half a second of fade, give or take one and a half frames.
  EXPECT_NEAR(heard[0].second - tapped, 0.5f, 1.5f / 60);
  EXPECT_NEAR(fail->MaskGroup()->alpha, 1, 1e-4) << "the change happens under the full mask";
  EXPECT_FALSE(ActiveInHierarchy(fail->transform()->Find("FailBG")->gameObject()));
  EXPECT_FALSE(ActiveInHierarchy(fail->transform()->Find("NeedHideRoot")->gameObject()));
  // Every way out draws a new background, after the state message.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].first, MsgDef::AfterRefreshBg);
  EXPECT_EQ(w.model->GetNowMainWindowState(), c.after);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // RestartGame and RestartCutGame pass, the two ChangeStateToHome messages do not.
  if (std::string(c.message).rfind("Restart", 0) == 0) {
    EXPECT_EQ(during, c.after) << "a restart keeps the mode";
  }

  ASSERT_TRUE(w.StepUntil([&] { return !alive; }));
  // Two fades of 0.5 s. The tolerance is a frame wider than for the first message, since the
  // second fade adds its own rounding to a frame.
  EXPECT_NEAR(Gs::Time::time() - tapped, 1.0f, 2.5f / 60);
  EXPECT_EQ(heard.size(), 2u) << "the other button never acted";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leave,
    ::testing::Values(LeaveCase{"ClassicRestart", true, "NeedHideRoot/RestartBtn", "RestartGame", WindowState::Play},
                      LeaveCase{"CutRestart", false, "NeedHideRoot/RestartBtn", "RestartCutGame", WindowState::PlayCutMode},
                      LeaveCase{"ClassicHome", true, "NeedHideRoot/HomeBtn", "ChangeStateToHome", WindowState::MainHome},
                      LeaveCase{"CutHome", false, "NeedHideRoot/HomeBtn", "ChangeStateToHomeFromCut",
                                WindowState::MainHome}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FailScreen, HomeFromAClassicRunLeavesThePlayViewAtHome) {
  ClassicWorld w;
  w.StartRun();
  w.Hold(3);
  // Makes the fall certain. Three frames grow the stick to 50 + 1000 * 3 / 60 = 100 units, so its
  // tip is at 138.5 + 100 = 238.5, while the platform's near edge is at 900 - 73 = 827.
  w.PlaceNext(900, 146);
  ASSERT_TRUE(w.StepUntil([&] { return w.Fail() != nullptr; }, 600));
  w.Seconds(1);
  w.Tap(w.Fail()->HomeButton());
  ASSERT_TRUE(w.StepUntil([&] { return w.Fail() == nullptr; }));
  EXPECT_EQ(w.model->GetNowMainWindowState(), WindowState::MainHome);
  EXPECT_FALSE(w.play->InPlayState());
  // The layer's place at home. During a run it sits at a different offset and the hero is scaled
  // to 0.5 instead of 0.55, so these values show that the run's layout was undone.
  EXPECT_EQ(w.Node("PlayMove")->anchoredPosition, (Gs::Vector2{0, -122}));
  EXPECT_EQ(w.Node("PlayMove/Hero")->anchoredPosition, (Gs::Vector2{0, 674}));
  EXPECT_EQ(w.Node("PlayMove/Hero")->localScale, (Gs::Vector3{0.55f, 0.55f, 1}));
  EXPECT_FALSE(w.Node("SucCountBg")->gameObject()->activeSelf());
  EXPECT_FALSE(w.Node("TipsText")->gameObject()->activeSelf());
  // A tap at home does nothing to the run.
  w.TapPlayArea();
  EXPECT_EQ(w.State(), PlayView::PlayViewCharacterState::Wait);
  EXPECT_EQ(w.Probe().stickLength, 0);
}

TEST(FailScreen, RestartAfterAFallStartsAtOnceOnTheFirstPlatform) {
  ClassicWorld w;
  w.StartRun();
  w.Hold(3);
  w.PlaceNext(900, 146);
  ASSERT_TRUE(w.StepUntil([&] { return w.Fail() != nullptr; }, 600));
  w.Seconds(1);
  w.Tap(w.Fail()->RestartButton());
  // 674 is the height of the platform tops. The hero has fallen far below it, so reaching it again
  // marks the restart.
  ASSERT_TRUE(w.StepUntil([&] { return w.Probe().heroY == 674; }));
  const PlayView::RunProbe p = w.Probe();
  EXPECT_EQ(p.state, PlayView::PlayViewCharacterState::Wait);
  EXPECT_TRUE(p.inPlayState);
  EXPECT_EQ(p.score, 0);
  EXPECT_FLOAT_EQ(p.currentPlatformX, 0);
  // The first platform is 277 wide and centred on 0, so its right edge is at 138.5 and the hero
  // stands 33 inside it, at 105.5.
  EXPECT_FLOAT_EQ(p.heroX, 138.5f - 33);
  EXPECT_TRUE(p.heroUpright);
  EXPECT_TRUE(p.nextPlatformActive);
  // At score 0 the wide size is the only one drawn, so the width is exact even though the position
  // is random.
  EXPECT_EQ(p.nextPlatformWidth, 277);
  // A platform that slides in starts at 2 * 1125 - 277 = 1973, beyond the canvas width of 1125.
  EXPECT_LT(p.nextPlatformX, 1125) << "placed at once, no slide";
  EXPECT_EQ(w.State(), PlayView::PlayViewCharacterState::Wait);
}

// ---------------------------------------------------------------------------
// Rate, leaderboard, share.
// ---------------------------------------------------------------------------

TEST(FailScreen, RateLeaderboardAndShareCallTheNativeSide) {
  struct Case {
    const char* button;
    // An empty identity stands for the defaults: the expected calls then carry Gapstride and
    // com.gapstride.game.
    AppIdentity identity;
    NativeCall call;
  };
  // The 12 is the stored classic best, which tells it apart from the run's score of 1 and the
  // cut-mode best of 30.
  const std::string share = "OMG! I made 12 points on #Gapstride ! Can you be a better hero than me #Gapstride? ";
  const Case cases[] = {
      {"NeedHideRoot/RateBtn", {}, {"rateApp", {"com.gapstride.game"}}},
      {"NeedHideRoot/RateBtn", {"Gs", "org.example.stride"}, {"rateApp", {"org.example.stride"}}},
      {"NeedHideRoot/LeaderboardBtn", {}, {"showGameCenter", {}}},
      // The classic best, even after a cut-mode run.
      {"NeedHideRoot/ShareBtn", {}, {"shareApp", {share, "", "Gapstride", "com.gapstride.game"}}},
      {"NeedHideRoot/ShareBtn", {"Gs", "org.example.stride"}, {"shareApp", {share, "", "Gs", "org.example.stride"}}},
  };
  for (const Case& c : cases) {
    auto native = std::make_shared<FakeNative>();
    ClassicWorld w({.store = [](UserFileData& store) {
      store.SetIntForKey(SaveDataDef::BestScoreCount, 12, true);
      // The run below scores 1 in cut mode and so does not beat this 30. No score upload joins the
      // list, and the tapped button's call can be compared as the only one.
      store.SetIntForKey(SaveDataDef::BestCutWatermelonScoreCount, 30, true);
    }});
    MySDK::SetNativeSide(native);
    AppIdentity::Set(c.identity);
    FailView* fail = w.OpenFailScreen(1, false);
    w.Step();
    w.Tap(fail->transform()->Find(c.button)->gameObject());
    EXPECT_EQ(native->calls, std::vector<NativeCall>{c.call}) << c.button;
    EXPECT_NE(w.Fail(), nullptr) << "the screen stays";
    // The identity is static and outlives the world, so it is put back for the next case and for
    // later tests.
    AppIdentity::Set({});
  }
}

}  // namespace
}  // namespace ClassicTest
