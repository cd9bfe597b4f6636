// The autoplay bot on the built content: it plays only through the input
// queue, so what it achieves is what a finger achieves. It starts a run
// from the home screen's play button, scores, takes cherries from under its
// bridges, misses when told to, takes the fail screen's video and restarts.
// Frame-exact (skill 1) it perfects nearly every stick; by default it plays
// with a person's timing: runs end by its own errors, turns happen off the
// platform, presses are at least 150 ms apart, and a seed repeats a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/bot/AutoPlayer.h"
#include "game/classic/PlayViewModel.h"
#include "helper/input/EventTriggerListener.h"
#include "tests/game/classic/ClassicWorld.h"

namespace ClassicTest {
namespace {

// A video that pays out as soon as it is shown (the answer still comes a frame later).
class PayingVideo : public IQuarrowBackend {
 public:
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> rewardedFinished) override {
    ++shown;
    rewardedFinished(true);
  }
  void OpenPrivacyMenu(std::function<void()> onClose, std::function<void()>) override { onClose(); }
  void ConfirmSavegameDeletion() override {}
  int shown = 0;
};

// What a stretch of play achieved.
struct Tally {
  int bestScore = 0;
  int perfects = 0;  // crossings worth 2
  int crossings = 0;
  std::vector<int> endedScores;
  // The finger as the run shows it: presses that start a stick and turns of the hero, in seconds of play.
  std::vector<double> touches;
  int turnsOverThePlatform = 0;  // turned upside down before leaving its own platform
};

class BotWorld {
 public:
  explicit BotWorld(AutoPlayerOptions options, WorldOptions world = {}) : w(world) {
    bot = Gs::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(options);
    w.OnRunEnded([this](bool, int score, int) { tally.endedScores.push_back(score); });
  }
  // Plays for `seconds` of game time, counting what the score does.
  void Play(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    PlayView::RunProbe before = w.Probe();
    int last = before.score;
    for (int i = 0; i < frames; ++i) {
      w.Step();
      played += w.StepSeconds();
      const PlayView::RunProbe now = w.Probe();
      if (now.state == PlayView::PlayViewCharacterState::Grow && before.state != now.state) tally.touches.push_back(played);
      if (now.state == PlayView::PlayViewCharacterState::Move && now.heroUpsideDown != before.heroUpsideDown) {
        tally.touches.push_back(played);
        if (now.heroUpsideDown && now.heroX < now.currentPlatformX + now.currentPlatformWidth / 2) ++tally.turnsOverThePlatform;
      }
      before = now;
      const int score = w.Probe().score;
      if (score > last) {
        ++tally.crossings;
        if (score - last == 2) ++tally.perfects;
      }
      tally.bestScore = std::max(tally.bestScore, score);
      last = score;
    }
  }
  double MinTouchGap() const {
    double gap = 1e9;
    for (size_t i = 1; i < tally.touches.size(); ++i) gap = std::min(gap, tally.touches[i] - tally.touches[i - 1]);
    return gap;
  }
  ClassicWorld w;
  AutoPlayer* bot = nullptr;
  Tally tally;
  double played = 0;
};

TEST(AutoPlayer, FrameExactItScoresPerfectsAndTakesCherries) {
  BotWorld b({.missProbability = 0, .takeVideo = false, .seed = 1, .skill = 1});
  b.w.model->ChangeMainWindowStateToPlay();
  b.Play(90);
  const AutoPlayerStats& s = b.bot->stats();
  EXPECT_TRUE(b.tally.endedScores.empty()) << "never missed; ended at " << b.tally.endedScores.front();
  EXPECT_GE(b.tally.bestScore, 40);
  EXPECT_GE(b.tally.crossings, 20);
  EXPECT_GE(b.tally.perfects, b.tally.crossings * 3 / 4) << "aimed at the centre, a 60 Hz stick lands within 9";
  EXPECT_EQ(s.aimedMisses, 0);
  EXPECT_GE(s.sticks, b.tally.crossings);
  EXPECT_GE(b.w.model->GetCherryCount(), 2) << "cherries taken from under the bridge";
  EXPECT_GE(s.flips, 2 * b.w.model->GetCherryCount());
  EXPECT_EQ(s.crossings, b.tally.crossings);
  EXPECT_EQ(s.perfects, b.tally.perfects);
  EXPECT_EQ(s.cherries, b.w.model->GetCherryCount());
}

TEST(AutoPlayer, ByDefaultItPlaysWithAPersonsTiming) {
  BotWorld b({.missProbability = std::nullopt, .takeVideo = false, .seed = 5});
  b.w.model->ChangeMainWindowStateToPlay();
  b.Play(150);
  const AutoPlayerStats& s = b.bot->stats();
  EXPECT_EQ(b.bot->missProbability(), 0);
  EXPECT_EQ(s.aimedMisses, 0);
  EXPECT_GE(b.tally.endedScores.size(), 2u) << "its own errors end its runs";
  EXPECT_GE(b.tally.crossings, 30);
  EXPECT_GT(b.tally.perfects, 0);
  EXPECT_LT(b.tally.perfects, b.tally.crossings * 3 / 4) << "a person's release is off by tens of milliseconds";
  EXPECT_GE(s.cherries, 1);
  EXPECT_EQ(s.cherries, b.w.model->GetCherryCount());
  EXPECT_GE(s.flips, 2);
  EXPECT_EQ(b.tally.turnsOverThePlatform, 0);
  EXPECT_GE(b.MinTouchGap(), 0.15 - 1e-6);
}

TEST(AutoPlayer, ASeedRepeatsAPersonsSession) {
  auto play = [](uint64_t seed) {
    BotWorld b({.missProbability = std::nullopt, .takeVideo = false, .seed = seed, .skill = 0.3});
    b.w.model->ChangeMainWindowStateToPlay();
    b.Play(45);
    const AutoPlayerStats& s = b.bot->stats();
    return std::vector<int>{s.sticks, s.flips, s.crossings, s.perfects, s.cherries, b.tally.bestScore,
                            static_cast<int>(b.tally.endedScores.size())};
  };
  const std::vector<int> first = play(9);
  EXPECT_EQ(play(9), first);
  EXPECT_NE(play(10), first);
}

TEST(AutoPlayer, StartsFromTheHomeScreensPlayButton) {
  BotWorld b({.missProbability = 0, .takeVideo = false, .seed = 2});
  // The home screen over the run, its play button doing what the home view's does.
  Gs::GameObject* home = ClassicWorld::Template("HomeView")->InstantiateWithoutView(b.w.mainRoot);
  ASSERT_NE(home, nullptr);
  int clicks = 0;
  VoGameFrameworkHelper::EventTriggerListener::RigisterButtonEvent(
      home->transform()->Find("PlayBtn")->gameObject(), [&](Gs::GameObject*) {
        ++clicks;
        b.w.model->ChangeMainWindowStateToPlay();
        home->SetActive(false);
      });
  b.Play(0.9);
  EXPECT_EQ(clicks, 0) << "it looks at the screen first";
  b.Play(1.0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b.bot->stats().playTaps, 1);
  EXPECT_EQ(b.w.model->GetNowMainWindowState(), GameGlobalModel::WindowState::Play);
  b.Play(5);
  EXPECT_GE(b.tally.crossings, 1);
}

TEST(AutoPlayer, AimsShortOrLongWhenToldAndRestartsFromTheFailScreen) {
  BotWorld b({.missProbability = 1, .takeVideo = false, .seed = 3});
  b.w.model->ChangeMainWindowStateToPlay();
  b.Play(30);
  const AutoPlayerStats& s = b.bot->stats();
  ASSERT_GE(b.tally.endedScores.size(), 3u);
  for (int score : b.tally.endedScores) EXPECT_EQ(score, 0);
  EXPECT_EQ(b.tally.crossings, 0);
  EXPECT_EQ(s.aimedMisses, s.sticks);
  EXPECT_GE(s.restartTaps, static_cast<int>(b.tally.endedScores.size()) - 1);
  EXPECT_EQ(s.videoTaps, 0);
}

TEST(AutoPlayer, TakesTheVideoThenRestarts) {
  auto video = std::make_shared<PayingVideo>();
  BotWorld b({.missProbability = 1, .takeVideo = true, .seed = 4});
  QuarrowSDK::SetBackend(video);
  b.w.model->ChangeMainWindowStateToPlay();
  b.Play(40);
  const AutoPlayerStats& s = b.bot->stats();
  ASSERT_GE(s.videoTaps, 2);
  EXPECT_EQ(video->shown, s.videoTaps) << "one video per fail screen";
  EXPECT_EQ(b.w.model->GetCherryCount(), 20 * s.videoTaps);
  EXPECT_GE(s.restartTaps, s.videoTaps - 1) << "after each reward, a restart";
}

}  // namespace
}  // namespace ClassicTest
