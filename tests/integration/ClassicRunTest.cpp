// Classic runs played through the finger on the real game: start-up, the
// landing rules, cherries, the fail screen and its video, restart, home and
// the music switch.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"
#include "helper/audio/AudioHelper.h"
#include "sdk/native/MySDK.h"

namespace GsTest {
namespace {

using State = PlayView::PlayViewCharacterState;
using WindowState = GameGlobalModel::WindowState;

// Plays the real game by touch and checks the result through the run's probe, the global model and
// the stored preferences. A test starts the game, usually starts a run, and makes crossings with
// sticks whose length it works out from the platforms' positions, so the random layout does not
// matter. Attempt plays a whole crossing; tests that must act during the walk press, release and
// tap by themselves. The using lines make fixture members public for CrossUntilCherry, which is a
// free function.
class ClassicRunTest : public GameFixture {
 public:
  using GameFixture::Attempt;
  using GameFixture::PerfectLength;
  using GameFixture::Probe;
};

TEST_F(ClassicRunTest, FirstStartWithAnEmptyStoreShowsHomeWithMusic) {
  StartGame();
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::MainHome);
  EXPECT_EQ(Model()->GetCherryCount(), 0);
  EXPECT_TRUE(Model()->GetMusicState());
  EXPECT_TRUE(Model()->GetCanCreateCherry());
  EXPECT_GE(Model()->GetBgIndex(), 1);
  EXPECT_LE(Model()->GetBgIndex(), 9);
  ASSERT_NE(Model()->BgmSource(), nullptr);
  EXPECT_TRUE(Model()->BgmSource()->isPlaying());
  EXPECT_TRUE(Gs::GameObject::Find("HomeView")->activeInHierarchy());
  // The hero waits on the first, wide platform behind the home screen.
  const auto p = Probe();
  EXPECT_FALSE(p.inPlayState);
  EXPECT_EQ(p.currentPlatformWidth, 277);
}

TEST_F(ClassicRunTest, PerfectLandingScoresTwoAndAPlainOneScoresOne) {
  StartGame();
  StartRun();
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::Play);
  Attempt(PerfectLength());
  ASSERT_EQ(Probe().state, State::Wait);
  EXPECT_EQ(Probe().score, 2);

  // Near the far edge: on the platform, well away from the red mark.
  const auto p = Probe();
  // Positions are platform centres, so half widths give the edges. With the current platform at 0,
  // width 100, and the next at 300, width 80, the far edge is 340 - 50 = 290 away; a stick of 270
  // still lands.
  const float farEdge = p.nextPlatformX + p.nextPlatformWidth / 2 - (p.currentPlatformX + p.currentPlatformWidth / 2);
  Attempt(farEdge - 20);
  ASSERT_EQ(Probe().state, State::Wait);
  EXPECT_EQ(Probe().score, 3);
}

TEST_F(ClassicRunTest, TooShortAndTooLongSticksFall) {
  StartGame();
  StartRun();
  const auto p = Probe();
  // The distance between the facing edges, which is the shortest stick that reaches; half of it
  // must fall short.
  const float gap = p.nextPlatformX - p.nextPlatformWidth / 2 - (p.currentPlatformX + p.currentPlatformWidth / 2);
  Attempt(gap / 2);
  EXPECT_EQ(Probe().state, State::Fall);
  WaitForFailView();
  TapObject(Fail()->RestartButton());
  // Both conditions are needed: the fail screen must be gone and the hero ready before the next
  // probe and touch.
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr && Probe().state == State::Wait; }, 300));
  EXPECT_EQ(Probe().score, 0);
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::Play);  // a restart stays in the run

  // Probed again because p describes the platforms from before the restart.
  const auto q = Probe();
  // The distance to the far edge plus 100, so the stick ends well beyond the platform.
  Attempt(q.nextPlatformX + q.nextPlatformWidth / 2 - (q.currentPlatformX + q.currentPlatformWidth / 2) + 100);
  EXPECT_EQ(Probe().state, State::Fall);
  WaitForFailView();
}

// Crossing after crossing until a gap carries a cherry with room to flip
// back after it; the bot's seed decides, so a few crossings may be needed.
bool CrossUntilCherry(ClassicRunTest& f, PlayView::RunProbe& out) {
  // The limit of 30 crossings keeps an unlucky layout from looping forever; the caller's ASSERT
  // then reports it.
  for (int i = 0; i < 30; ++i) {
    const auto p = f.Probe();
    if (p.cherryShown) {
      const float nextLeft = p.nextPlatformX - p.nextPlatformWidth / 2;
      // Keeps 10 units free after the cherry and 10 before the platform, and wants more than 40
      // between them for the flip back. With cherryMaxX at 200, a platform edge at 261 leaves 41
      // and passes, while 260 leaves 40 and does not.
      if (nextLeft - 10 - (p.cherryMaxX + 10) > 40) {
        out = p;
        return true;
      }
    }
    f.Attempt(f.PerfectLength());
    // A fall ends the search, and out is left unwritten.
    if (f.Probe().state != PlayView::PlayViewCharacterState::Wait) return false;
  }
  return false;
}

TEST_F(ClassicRunTest, ACherryFlippedForIsCreditedOnArrival) {
  StartGame();
  StartRun();
  PlayView::RunProbe p;
  ASSERT_TRUE(CrossUntilCherry(*this, p));
  const int before = Model()->GetCherryCount();
  // The crossings that led to this cherry have already scored, so the result is compared with this
  // value and not with zero.
  const int scoreBefore = p.score;

  const Gs::Vector2 at = PlayArea();
  Press(at);
  // Attempt would play the crossing to its end, so the stick is grown by hand. The finger lifts
  // once the length is within 500 / 60, about 8.3 units, of the perfect one.
  ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= PerfectLength() - 500.0f / 60; }, 600));
  Release(at);
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Move; }, 120));
  // Flip under the bridge before the cherry, back up after it.
  ASSERT_TRUE(StepUntil([&] { return Probe().heroX >= p.cherryMinX - 60; }, 300));
  Tap(at);
  EXPECT_TRUE(Probe().heroUpsideDown);
  // Touching the cherry only marks it as pending; the count is checked after the hero has arrived.
  ASSERT_TRUE(StepUntil([&] { return Probe().cherryPending; }, 300));
  // The same 10 units past the cherry that CrossUntilCherry kept free, so the hero is upright
  // before the platform's edge.
  ASSERT_TRUE(StepUntil([&] { return Probe().heroX > p.cherryMaxX + 10; }, 300));
  Tap(at);
  EXPECT_TRUE(Probe().heroUpright);
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Wait; }, 600));
  EXPECT_EQ(Model()->GetCherryCount(), before + 1);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CherryCount"), before + 1);
  // At least one, because the landing may be plain or perfect, worth one or two.
  EXPECT_GE(Probe().score, scoreBefore + 1);
}

TEST_F(ClassicRunTest, WalkingUpsideDownIntoThePlatformFalls) {
  StartGame();
  StartRun();
  const Gs::Vector2 at = PlayArea();
  Press(at);
  ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= PerfectLength() - 500.0f / 60; }, 600));
  Release(at);
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Move; }, 120));
  Tap(at);  // a correct bridge, but the hero hangs under it
  EXPECT_TRUE(Probe().heroUpsideDown);
  ASSERT_TRUE(StepUntil([&] { return Probe().state == State::Fall; }, 600));
  // The bridge reached the platform, yet no point is given, since the hero never arrived upright.
  EXPECT_EQ(Probe().score, 0);
  WaitForFailView();
}

// Stands in for the phone's native side and remembers every call.
class RecordingNativeSide : public INativeSide {
 public:
  void CallStatic(const std::string& method, const std::vector<std::string>& args) override {
    calls.push_back({method, args});
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

TEST_F(ClassicRunTest, TheFailScreenStoresANewBestButNotAnEqualOne) {
  StartGame();
  // The test keeps its own shared pointer so that it can read the recorded calls after handing the
  // object to MySDK.
  auto native = std::make_shared<RecordingNativeSide>();
  MySDK::SetNativeSide(native);
  StartRun();
  Attempt(PerfectLength());
  // A third of the perfect length falls short, which ends the run with the two points of the
  // crossing before it.
  Attempt(PerfectLength() / 3);
  WaitForFailView();
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("BestScoreCount"), 2);
  const auto textOf = [](const char* path) {
    Gs::GameObject* go = Gs::GameObject::Find(path);
    // A missing object yields a text that fails the comparison with a readable message, instead of
    // a null pointer being followed.
    return go ? go->GetComponent<Gs::Text>()->text : std::string("<missing>");
  };
  EXPECT_EQ(textOf("FailView/NeedHideRoot/ScorePanel/BestScoreText"), "2");
  using Call = std::pair<std::string, std::vector<std::string>>;
  // Comparing the whole list also proves that nothing else was sent to the native side up to here.
  EXPECT_EQ(native->calls, (std::vector<Call>{{"uploadScore", {"2", "1"}}}));

  TapObject(Fail()->RestartButton());
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr && Probe().state == State::Wait; }, 300));
  Attempt(PerfectLength());
  Attempt(PerfectLength() / 3);
  WaitForFailView();
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("BestScoreCount"), 2);
  EXPECT_EQ(native->calls.size(), 1u);  // an equal score is not reported again
  // Both runs are listed as finished, although the second did not improve the best score.
  ASSERT_EQ(session->finished().size(), 2u);
  EXPECT_EQ(session->finished()[0].best, 2);
  EXPECT_EQ(session->finished()[1].best, 2);
}

TEST_F(ClassicRunTest, TheRewardedVideoGrantsTwentyOnce) {
  StartGame();
  StartRun();
  Attempt(PerfectLength() / 3);
  WaitForFailView();
  Gs::GameObject* video = Fail()->WatchVideoButton();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->activeInHierarchy());
  // Taken while the button is still shown, because the later tap must hit the same spot after it
  // is hidden.
  const Gs::Vector2 videoAt = ScreenCentre(video->transform());
  TapObject(video);
  // Five seconds of video, then the button shakes for 2 s before the flash.
  ASSERT_TRUE(StepUntil([&] { return Model()->GetCherryCount() == 20; }, 60 * 8));
  ASSERT_TRUE(StepUntil([&] { return !Fail()->WatchVideoButton()->activeInHierarchy(); }, 60 * 4));
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("CherryCount"), 20);
  Step(30);
  Tap(videoAt);
  // Waits another seven seconds, the time a second video and its shake would take, so that a
  // second grant would have had time to show.
  Step(60 * 7);
  EXPECT_EQ(Model()->GetCherryCount(), 20);
}

TEST_F(ClassicRunTest, HomeFromTheFailScreenAndBackIntoARun) {
  StartGame();
  StartRun();
  Attempt(PerfectLength());
  Attempt(PerfectLength() / 3);
  WaitForFailView();
  TapObject(Fail()->HomeButton());
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr; }, 300));
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::MainHome);
  EXPECT_TRUE(Gs::GameObject::Find("HomeView")->activeInHierarchy());
  EXPECT_EQ(Probe().score, 0);
  StartRun();
  Attempt(PerfectLength());
  // Exactly two, the worth of one perfect landing, shows that nothing was carried over from the
  // run before.
  EXPECT_EQ(Probe().score, 2);
}

TEST_F(ClassicRunTest, TheMusicButtonSwitchesSoundOffAndOn) {
  StartGame();
  Gs::GameObject* music = Gs::GameObject::Find("HomeView/MusicBtn");
  ASSERT_NE(music, nullptr);
  TapObject(music);
  EXPECT_FALSE(Model()->GetMusicState());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("MusicState", -1), 0);
  EXPECT_FALSE(VoGameFrameworkHelper::AudioHelper::Instance()->CanPlayBgm);
  Step(2);
  // Silence may mean that there is no source or that it has stopped; either is accepted.
  EXPECT_TRUE(Model()->BgmSource() == nullptr || !Model()->BgmSource()->isPlaying());
  TapObject(music);
  EXPECT_TRUE(Model()->GetMusicState());
  EXPECT_EQ(Gs::PlayerPrefs::GetInt("MusicState", -1), 1);
  ASSERT_NE(Model()->BgmSource(), nullptr);
  EXPECT_TRUE(Model()->BgmSource()->isPlaying());
  EXPECT_LT(Model()->BgmSource()->time(), 0.1f);  // the track restarts
}

TEST_F(ClassicRunTest, MusicStoredOffStartsSilent) {
  // The callback puts the setting in the store before the game reads it, as if an earlier start
  // had left it there.
  StartGame([] { Gs::PlayerPrefs::SetInt("MusicState", 0); });
  EXPECT_FALSE(Model()->GetMusicState());
  auto* audio = VoGameFrameworkHelper::AudioHelper::Instance();
  EXPECT_FALSE(audio->CanPlayBgm);
  EXPECT_FALSE(audio->CanPlayAudio);
  EXPECT_FALSE(audio->CanPlayEffectAudio);
  EXPECT_TRUE(Model()->BgmSource() == nullptr || !Model()->BgmSource()->isPlaying());
}

}  // namespace
}  // namespace GsTest
