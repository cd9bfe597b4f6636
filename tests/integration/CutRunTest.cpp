// Cut-mode runs played through the finger on the real game: the first stage,
// the reach and strike edges, partial and perfect cuts, two failures in a
// row, the tutorial that gates the first run, the best score, and input that
// arrives when it must do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "CutFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/classic/FailView.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/SaveDataDef.h"
#include "game/cut/CutModePlayView.h"
#include "game/cut/SlashGuideView.h"
#include "helper/store/UserFileData.h"
#include "sdk/native/MySDK.h"

namespace GsTest {
namespace {

using State = CutModePlayView::PlayViewCharacterState;
using Reason = CutRules::FailReason;
using WindowState = GameGlobalModel::WindowState;

class CutRunTest : public CutFixture {};

TEST_F(CutRunTest, TheFirstStageHasOneMelonLevelWithThePlatformHalfway) {
  StartWithGuideDone();
  OpenCutMode();
  const auto p = CutProbe();
  EXPECT_EQ(p.state, State::None);
  EXPECT_EQ(p.needAddScore, 1);
  EXPECT_TRUE(p.melons[0].occupied);
  EXPECT_FALSE(p.melons[1].occupied);
  EXPECT_FLOAT_EQ(p.melons[0].radius, 100);
  EXPECT_FLOAT_EQ(p.melons[0].centre.y, p.nowPlatformHeight);
  EXPECT_FLOAT_EQ(p.melons[0].centre.x, p.nextPlatformX / 2);
  EXPECT_FALSE(p.nextCherryShown);
  EXPECT_EQ(p.nowPlatformX, 0);
  WaitForGrow();
  // Landed: the hero stands 30 above the platform's top, the stick at its shortest.
  const auto q = CutProbe();
  EXPECT_FLOAT_EQ(q.heroPosition.y, q.nowPlatformHeight + 30);
  EXPECT_NEAR(q.stickLength, q.minStickLength, 220.0f / 60 + 0.01f);
  EXPECT_EQ(q.leaps, 1);
}

TEST_F(CutRunTest, AStickAsLongAsThePlatformReachDoesNotStrikeOneUnitLongerDoes) {
  StartWithGuideDone();
  OpenCutMode();
  WaitForGrow();
  // One unit past the reach: a strike, the hero hops, the burst melon comes back.
  SwingWith([&] { return PlatformReach() + 1; });
  EXPECT_EQ(CutProbe().failReason, Reason::ClickPlatform);
  EXPECT_EQ(CutProbe().failCount, 1);
  EXPECT_TRUE(CutProbe().melons[0].occupied) << "a strike cuts nothing";
  WaitForGrow();
  EXPECT_EQ(CutProbe().hops, 1);
  EXPECT_TRUE(CutProbe().melons[0].occupied);
  EXPECT_TRUE(Cut()->transform()->Find("PlayMove/Watermelon1/Sub1")->gameObject()->activeSelf())
      << "the melon is shown again after the hop";
  // Exactly the reach: no strike, and the melon halfway is cut.
  SwingWith([&] { return PlatformReach(); });
  EXPECT_EQ(CutProbe().failCount, 0);
  EXPECT_FALSE(CutProbe().melons[0].occupied);
  WaitForGrow();
  EXPECT_EQ(CutProbe().score, 1);
  EXPECT_EQ(CutProbe().leaps, 2);
  EXPECT_FLOAT_EQ(CutProbe().nowPlatformX, 0) << "the world scrolled one stage";
}

TEST_F(CutRunTest, AMelonExactlyAtReachIsCutOneUnitShortIsMissed) {
  StartWithGuideDone();
  OpenCutMode();
  WaitForGrow();
  SwingWith([&] { return ReachOf(0) - 1; });
  EXPECT_EQ(CutProbe().failReason, Reason::NotCutAllWatermelon);
  EXPECT_EQ(CutProbe().failCount, 1);
  WaitForGrow();
  SwingWith([&] { return ReachOf(0); });
  EXPECT_FALSE(CutProbe().melons[0].occupied);
  EXPECT_EQ(CutProbe().failCount, 0) << "a cleared stage resets the count";
  WaitForGrow();
  EXPECT_EQ(CutProbe().score, 1);
}

TEST_F(CutRunTest, PartialCutsAreKeptAndOnlyBothInOneSwingArePerfect) {
  StartWithGuideDone();
  OpenCutMode();
  WaitForGrow();
  bool partialDone = false, perfectDone = false;
  for (int stage = 0; stage < 80 && !(partialDone && perfectDone); ++stage) {
    const int before = CutProbe().score;
    if (Occupied() == 2 && ClearingLength() > 0) {
      const float a = ReachOf(0), b = ReachOf(1);
      if (!partialDone && std::abs(a - b) > 2) {
        // The nearer melon only: a failed swing that keeps its cut.
        SwingAndSettle([&] { return std::min(ReachOf(0), ReachOf(1)); });
        ASSERT_EQ(CutProbe().state, State::Grow);
        EXPECT_EQ(CutProbe().failReason, Reason::NotCutAllWatermelon);
        EXPECT_EQ(Occupied(), 1);
        EXPECT_EQ(CutProbe().score, before);
        SwingAndSettle([&] { return ClearingLength(); });
        EXPECT_EQ(CutProbe().score, before + 2) << "two melons, not cut in one swing: no perfect";
        EXPECT_FALSE(CutProbe().isPerfectCut);
        partialDone = true;
        continue;
      }
      if (!perfectDone) {
        SwingAndSettle([&] { return ClearingLength(); });
        EXPECT_EQ(CutProbe().score, before + 3);
        EXPECT_TRUE(CutProbe().isPerfectCut);
        perfectDone = true;
        continue;
      }
    }
    const float clear = ClearingLength();
    ASSERT_GT(clear, 0) << "stage " << stage << " cannot be cleared";
    SwingAndSettle([&] { return ClearingLength(); });
    ASSERT_EQ(CutProbe().state, State::Grow);
    ASSERT_EQ(CutProbe().score, before + CutRules::StageScore(1, false)) << "one melon, one point";
  }
  EXPECT_TRUE(partialDone);
  EXPECT_TRUE(perfectDone);
}

TEST_F(CutRunTest, TwoFailuresInARowEndTheRunASuccessBetweenResetsTheCount) {
  StartWithGuideDone();
  auto native = std::make_shared<RecordingNativeSide>();
  MySDK::SetNativeSide(native);
  OpenCutMode();
  WaitForGrow();
  SwingAndSettle([&] { return CutProbe().minStickLength; });  // misses the melon
  EXPECT_EQ(CutProbe().failCount, 1);
  SwingAndSettle([&] { return ClearingLength(); });
  EXPECT_EQ(CutProbe().failCount, 0);
  SwingAndSettle([&] { return CutProbe().minStickLength; });
  ASSERT_EQ(CutProbe().state, State::Grow) << "one failure after a success: still playing";
  SwingAndSettle([&] { return PlatformReach() + 5; });  // a strike, the second failure in a row
  EXPECT_EQ(CutProbe().state, State::Fall);
  ASSERT_TRUE(StepUntil([&] { return Fail() != nullptr; }, 300)) << "no fail screen";
  EXPECT_FALSE(Fail()->IsStick());
  EXPECT_EQ(Gs::PlayerPrefs::GetInt(SaveDataDef::BestCutWatermelonScoreCount), 1);
  EXPECT_EQ(Gs::PlayerPrefs::GetInt(SaveDataDef::BestScoreCount), 0) << "the classic best is untouched";
  using Call = std::pair<std::string, std::vector<std::string>>;
  EXPECT_EQ(native->calls, (std::vector<Call>{{"uploadScore", {"1", "0"}}}));
  ASSERT_EQ(session->finished().size(), 1u);
  EXPECT_FALSE(session->finished()[0].classic);
  EXPECT_EQ(session->finished()[0].best, 1);

  // Restart: taps during the fades do nothing twice; the run starts over.
  Step(70);
  TapObject(Fail()->RestartButton());
  Step(5);
  TapObject(Fail()->HomeButton());
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr; }, 300));
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::PlayCutMode) << "the second tap did not go home";
  WaitForGrow();
  EXPECT_EQ(CutProbe().score, 0);
  SwingAndSettle([&] { return CutProbe().minStickLength; });
  SwingAndSettle([&] { return CutProbe().minStickLength; });
  ASSERT_TRUE(StepUntil([&] { return Fail() != nullptr; }, 300));
  EXPECT_EQ(native->calls.size(), 1u) << "a lower score is not reported";
  EXPECT_EQ(Gs::PlayerPrefs::GetInt(SaveDataDef::BestCutWatermelonScoreCount), 1);

  // Home from the fail screen destroys the run.
  Step(70);
  TapObject(Fail()->HomeButton());
  ASSERT_TRUE(StepUntil([&] { return Cut() == nullptr; }, 300));
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::MainHome);
}

TEST_F(CutRunTest, ReleasesOutsideGrowDoNothing) {
  StartWithGuideDone();
  OpenCutMode();
  const Gs::Vector2 at = PlayArea();
  // The release is what swings; one that lands just as Grow begins counts, so skip it.
  auto tapIgnored = [&](const char* when) {
    Press(at);
    if (CutProbe().state == State::Grow) {
      Release(at);
      return;
    }
    const auto before = CutProbe();
    Release(at);
    const auto after = CutProbe();
    EXPECT_EQ(after.swings, before.swings) << when;
    EXPECT_EQ(after.failCount, before.failCount) << when;
  };
  // Before and during the opening jump, and in the slide-in.
  tapIgnored("before the first jump");
  ASSERT_TRUE(StepUntil([&] { return CutProbe().heroPosition.x > -300; }, 120));
  tapIgnored("opening jump");
  ASSERT_TRUE(StepUntil([&] { return CutProbe().leaps == 1; }, 240));
  tapIgnored("slide-in");
  WaitForGrow();
  // During the swing, the leap to the next stage and its scroll.
  SwingWith([&] { return ClearingLength(); });
  tapIgnored("swing");
  ASSERT_TRUE(StepUntil([&] { return CutProbe().heroPosition.x > 40; }, 120));
  for (int i = 0; i < 5; ++i) tapIgnored("leap");
  ASSERT_TRUE(StepUntil([&] { return CutProbe().leaps == 2; }, 240));
  for (int i = 0; i < 3; ++i) tapIgnored("scroll");
  WaitForGrow();
  // During a hop.
  SwingWith([&] { return CutProbe().minStickLength; });
  const float standY = CutProbe().heroPosition.y;
  ASSERT_TRUE(StepUntil([&] { return CutProbe().heroPosition.y > standY + 100; }, 120));
  for (int i = 0; i < 5; ++i) tapIgnored("hop");
  WaitForGrow();
  EXPECT_EQ(CutProbe().failCount, 1);
  // During the fall.
  SwingWith([&] { return CutProbe().minStickLength; });
  ASSERT_TRUE(StepUntil([&] { return CutProbe().state == State::Fall; }, 120));
  tapIgnored("fall");
  Step(10);
  tapIgnored("fall");
}

TEST_F(CutRunTest, TheTutorialGatesTheFirstRunAndItsCloseStartsIt) {
  StartGame();
  OpenCutMode();
  ASSERT_TRUE(StepUntil([&] { return Guide() != nullptr; }, 10)) << "the tutorial opens over the first run";
  Step(120);
  EXPECT_EQ(CutProbe().state, State::None) << "the run waits for the tutorial";
  EXPECT_EQ(CutProbe().leaps, 0);
  // Pressing play before the second landing does nothing and writes nothing.
  TapObject(Guide()->PlayButton());
  Step(2);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_FALSE(VoGameFrameworkHelper::UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowCutGuide, false));
  ASSERT_TRUE(StepUntil([&] { return Guide()->CanClose(); }, 900));
  EXPECT_EQ(Guide()->Landings(), 2);
  EXPECT_EQ(Guide()->CherriesEaten(), 1);
  EXPECT_EQ(Model()->GetCherryCount(), 0) << "the tutorial's cherry is not the player's";
  TapObject(Guide()->PlayButton());
  Step(2);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_TRUE(VoGameFrameworkHelper::UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowCutGuide, false));
  // The close restarts the run; the opening jump follows 0.6 s later.
  Step(30);
  EXPECT_EQ(CutProbe().heroPosition.x, -CutProbe().canvasWidth / 2) << "still waiting to jump";
  Step(10);
  EXPECT_GT(CutProbe().heroPosition.x, -CutProbe().canvasWidth / 2);
  WaitForGrow();
  EXPECT_EQ(Guide(), nullptr) << "no second tutorial";
}

TEST_F(CutRunTest, TheTutorialOpenedFromHomeClosesBackToHome) {
  StartGame();
  TapObject(Gs::GameObject::Find("HomeView/GuideBtn"));
  Step(20);
  TapObject(Gs::GameObject::Find("HomeView/SubGuideView/Menu/RealSlashGuideBtn"));
  ASSERT_TRUE(StepUntil([&] { return Guide() != nullptr; }, 30));
  ASSERT_TRUE(StepUntil([&] { return Guide()->CanClose(); }, 900));
  TapObject(Guide()->PlayButton());
  Step(2);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_EQ(Cut(), nullptr) << "nothing listens for the close; no run starts";
  EXPECT_EQ(Model()->GetNowMainWindowState(), WindowState::MainHome);
  EXPECT_TRUE(VoGameFrameworkHelper::UserFileData::Instance()->GetBoolForKey(SaveDataDef::AlreadyShowCutGuide, false));
  // The next cut-mode run starts without the tutorial.
  OpenCutMode();
  WaitForGrow();
  EXPECT_EQ(Guide(), nullptr);
}

}  // namespace
}  // namespace GsTest
