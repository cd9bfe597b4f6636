// The classic run on the built content, driven like a finger through the
// input queue: the landing test and its scores, the stick's growth, the walk
// to a missed tip, the fall and the fail screen's frame, platform sizes and
// places, cherry placement, the upside-down walk and its pick-up, and the
// foreground's parallax.
//
// Most cases step 1/8 s frames, in which a stick is 50 + 125 n units long
// after n frames of growth: with whole and half units everywhere the
// landing test's edges are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/messenger/Messenger.h"
#include "game/classic/GuideView.h"
#include "game/classic/PlayView.h"
#include "game/classic/PlayViewModel.h"
#include "game/core/MsgDef.h"
#include "tests/game/classic/ClassicWorld.h"

namespace ClassicTest {
namespace {

using State = PlayView::PlayViewCharacterState;
using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;

constexpr float kCurRight = 138.5f;  // the first platform's right edge: 277 wide, centred on 0
constexpr float kHeroStart = kCurRight - 33;
constexpr float kNextWidth = 146;

bool Active(const Gs::Transform* t) { return t && t->gameObject()->activeSelf(); }

// Steps until the attempt has ended: back in Wait after a crossing, or falling.
bool Settle(ClassicWorld& w) {
  return w.StepUntil([&] { return w.State() == State::Wait || w.State() == State::Fall; });
}

// ---------------------------------------------------------------------------
// The landing test: where the tip of a 300-unit stick lies on the next platform.
// ---------------------------------------------------------------------------

struct LandingCase {
  const char* name;
  float nextX;  // the next platform's centre (146 wide); the tip is at 438.5
  int points;   // 0: the hero falls
  bool perfect;
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }


class Landing : public ::testing::TestWithParam<LandingCase> {};

TEST_P(Landing, ScoresTheCrossingOrDropsTheHeroPastTheTip) {
  const LandingCase& c = GetParam();
  ClassicWorld w({.step = 1.0 / 8});
  w.StartRun();
  w.Hold(2);
  ASSERT_EQ(w.State(), State::Kick);
  ASSERT_FLOAT_EQ(w.Probe().stickLength, 300);
  w.PlaceNext(c.nextX, kNextWidth);
  Gs::Transform* next = w.NextPlatform();

  ASSERT_TRUE(w.StepUntil([&] { return w.State() != State::Kick; }));
  ASSERT_EQ(w.State(), State::Move);
  // The bonus shows as the walk starts.
  EXPECT_EQ(w.Node("PerfectText")->gameObject()->activeSelf(), c.perfect);
  EXPECT_EQ(Active(next->Find("RedArea/ExtraAddText")), c.perfect);

  ASSERT_TRUE(Settle(w));
  const PlayView::RunProbe p = w.Probe();
  if (c.points == 0) {
    EXPECT_EQ(p.state, State::Fall);
    // Five units past the tip, then down.
    EXPECT_FLOAT_EQ(p.heroX, kHeroStart + 300 + 38);
    EXPECT_EQ(p.score, 0);
    return;
  }
  EXPECT_EQ(p.score, c.points);
  EXPECT_EQ(p.state, State::Wait);
  // The hero stands 33 left of the far edge of the platform it reached,
  // which has scrolled to 0; only the platform ahead shows its red mark.
  EXPECT_EQ(w.CurrentPlatform(), next);
  EXPECT_FLOAT_EQ(p.currentPlatformX, 0);
  EXPECT_FLOAT_EQ(p.heroX, kNextWidth / 2 - 33);
  EXPECT_FALSE(Active(next->Find("RedArea")));
  EXPECT_TRUE(Active(w.NextPlatform()->Find("RedArea")));
  EXPECT_EQ(w.play->transform()->Find("SucCountBg/CompleteCountText")->gameObject()->GetComponent<Gs::Text>()->text,
            std::to_string(c.points));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Landing,
    ::testing::Values(LandingCase{"OnTheCentre", 438.5f, 2, true},
                      LandingCase{"NineShortOfTheCentre", 447.5f, 2, true},
                      LandingCase{"NinePastTheCentre", 429.5f, 2, true},
                      LandingCase{"NineAndAHalfShort", 448, 1, false},
                      LandingCase{"NineAndAHalfPast", 429, 1, false},
                      LandingCase{"OnTheNearEdge", 438.5f + 73, 1, false},
                      LandingCase{"OnTheFarEdge", 438.5f - 73, 1, false},
                      LandingCase{"HalfAUnitShort", 438.5f + 73.5f, 0, false},
                      LandingCase{"HalfAUnitLong", 438.5f - 73.5f, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Growth: the press time sets the length below score 50, the frame-by-frame
// sum of three speed bands from 50 on; the stick never passes max(W, H).
// ---------------------------------------------------------------------------

struct GrowthCase {
  const char* name;
  double step;
  int score;
  int frames;
  float length;
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }


class Growth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(Growth, TheStickIsAsLongAsThePressAndTheScoreMakeIt) {
  const GrowthCase& c = GetParam();
  ClassicWorld w({.step = c.step});
  w.StartRun();
  w.play->ViewModel()->SetNowCompleteLevel(c.score);
  w.Hold(c.frames);
  EXPECT_NEAR(w.Probe().stickLength, c.length, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    ::testing::Values(GrowthCase{"HalfASecondAt60", 1.0 / 60, 0, 30, 550},
                      GrowthCase{"HalfASecondAt30", 1.0 / 30, 0, 15, 550},
                      GrowthCase{"HalfASecondAt8", 1.0 / 8, 0, 4, 550},
                      GrowthCase{"Score49", 1.0 / 8, 49, 4, 550},
                      // 50 -> 200 -> 350 (1200 below 300) -> 475 -> 600 (1000) -> 762.5 (1300)
                      GrowthCase{"Score50HalfASecond", 1.0 / 8, 50, 4, 600},
                      GrowthCase{"Score50IntoTheFastBand", 1.0 / 8, 50, 5, 762.5f},
                      // 13 frames of 20 to 310, then 17 of 16.67
                      GrowthCase{"Score50At60", 1.0 / 60, 50, 30, 310 + 17 * 1000.0f / 60},
                      GrowthCase{"CappedAtTheHeight", 1.0 / 8, 0, 40, 2436}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PlayRun, AStickOnAWideScreenStopsAtTheWidthAndTheMissedWalkAtTheScreen) {
  // 4000 x 1000 pixels: the canvas is 2436 tall and 9744 wide.
  ClassicWorld w({.step = 1.0 / 8, .screenWidth = 4000, .screenHeight = 1000});
  w.StartRun();
  const float width = w.Probe().canvasWidth;
  ASSERT_FLOAT_EQ(width, 9744);
  w.Hold(90);
  EXPECT_FLOAT_EQ(w.Probe().stickLength, width);
  EXPECT_FLOAT_EQ(w.Probe().maxStickLength, width);
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w.State(), State::Fall);
  EXPECT_FLOAT_EQ(w.Probe().heroX, kHeroStart + width + 38);
}

TEST(PlayRun, ACappedStickOnAPhoneWalksTheScreenWidthPlus38) {
  ClassicWorld w({.step = 1.0 / 8});
  w.StartRun();
  w.Hold(40);
  ASSERT_FLOAT_EQ(w.Probe().stickLength, 2436);
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w.State(), State::Fall);
  EXPECT_FLOAT_EQ(w.Probe().heroX, kHeroStart + 1125 + 38);
}

// ---------------------------------------------------------------------------
// The fall: 0.6 s down, 8 frames of shake, the fail screen on the 9th.
// ---------------------------------------------------------------------------

TEST(PlayRun, TheFailScreenOpensOnTheNinthFrameAfterTheFall) {
  ClassicWorld w;
  w.StartRun();
  w.Hold(6);
  w.PlaceNext(900, kNextWidth);  // far out of reach
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Fall; }));
  const Gs::Transform* stick = w.play->GetNowStick();
  ASSERT_TRUE(w.StepUntil([&] { return w.Probe().heroY <= -2 * 2436.0f; }));
  // The stick hangs down from the platform's edge.
  EXPECT_GT(std::abs(Gs::Quaternion::Dot(stick->localRotation, Gs::Quaternion::Euler(0, 0, -180))), 0.999f);
  for (int frame = 1; frame <= 8; ++frame) {
    w.Step();
    EXPECT_EQ(w.Fail(), nullptr) << "frame " << frame;
    const Gs::Rect r = w.camera->rect;
    EXPECT_TRUE(r.x != 0 || r.y != 0) << "frame " << frame << " shakes";
    EXPECT_LE(std::abs(r.x), 0.003f);
    EXPECT_LE(std::abs(r.y), 0.003f);
  }
  w.Step();
  FailView* fail = w.Fail();
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(w.camera->rect, (Gs::Rect{0, 0, 1, 1}));
  EXPECT_TRUE(fail->IsStick());
  EXPECT_EQ(fail->transform()->parent(), w.popupRoot);
  EXPECT_EQ(fail->NowScoreText()->text, "0");
}

// ---------------------------------------------------------------------------
// Platform sizes and places.
// ---------------------------------------------------------------------------

TEST(PlayRun, NextPlatformSizesFollowTheScoreBands) {
  struct Band {
    int score;
    std::map<float, double> shares;  // width -> expected share
  };
  const std::vector<Band> bands = {
      {0, {{277, 1.0}}},
      {1, {{277, 1.0}}},
      {2, {{277, 1 / 3.0}, {146, 1 / 3.0}, {48, 1 / 3.0}}},
      {49, {{277, 1 / 3.0}, {146, 1 / 3.0}, {48, 1 / 3.0}}},
      {50, {{277, 1 / 6.0}, {146, 1 / 3.0}, {48, 1 / 2.0}}},
      {400, {{277, 1 / 6.0}, {146, 1 / 3.0}, {48, 1 / 2.0}}},
  };
  ClassicWorld w;
  constexpr int kDraws = 6000;
  for (const Band& band : bands) {
    w.play->ViewModel()->SetNowCompleteLevel(band.score);
    std::map<float, int> seen;
    for (int i = 0; i < kDraws; ++i) {
      const Gs::Vector2 size = w.play->CreateNextPlatformSize();
      EXPECT_EQ(size.y, 674);
      ++seen[size.x];
    }
    ASSERT_EQ(seen.size(), band.shares.size()) << "score " << band.score;
    for (const auto& [width, share] : band.shares) {
      EXPECT_NEAR(seen[width] / static_cast<double>(kDraws), share, 0.03) << "score " << band.score << " width " << width;
    }
  }
}

TEST(PlayRun, NextPlatformsLieBetweenTheGapAndTheScreensRightEdge) {
  ClassicWorld w;
  for (float next : {48.0f, 146.0f, 277.0f}) {
    const float lower = kCurRight + next / 2 + 48;
    const float upper = 1125 - next / 2 - 138;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 2000; ++i) {
      const float x = w.play->CreateNextPlatformPos(next, 0);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    EXPECT_GE(lo, lower) << next;
    EXPECT_LE(hi, upper) << next;
    EXPECT_LT(lo, lower + 5) << next << ": the whole range is used";
    EXPECT_GT(hi, upper - 5) << next;
  }
}

TEST(PlayRun, TheFirstNextPlatformOfARunIsWideAndSlidesInFromTheRight) {
  ClassicWorld w;
  w.model->ChangeMainWindowStateToPlay();
  EXPECT_FLOAT_EQ(w.NextPlatform()->anchoredPosition.x, 2 * 1125 - 277);
  w.Step(11);
  EXPECT_FALSE(w.play->InPlayState()) << "presses count once the layer is in place, after 0.2 s";
  w.Step();
  EXPECT_TRUE(w.play->InPlayState());
  const PlayView::RunProbe p = w.Probe();
  EXPECT_EQ(p.nextPlatformWidth, 277);
  EXPECT_GE(p.nextPlatformX, kCurRight + 138.5f + 48);
  EXPECT_FLOAT_EQ(p.heroX, kHeroStart);
  EXPECT_FLOAT_EQ(p.heroY, 674);
  EXPECT_EQ(w.Node("PlayMove")->anchoredPosition, (Gs::Vector2{-1125 / 2.0f + 138, 0}));
  EXPECT_EQ(w.Node("PlayMove/Hero")->localScale, (Gs::Vector3{0.5f, 0.5f, 1}));
}

// ---------------------------------------------------------------------------
// Cherry placement.
// ---------------------------------------------------------------------------

TEST(PlayRun, ACherryTakesAGapWiderThanItselfPlus100FromTheSecondCrossing) {
  struct Case {
    const char* name;
    float gap;
    int score;
    bool cherriesOn;
    bool placed;
  };
  const Case cases[] = {
      {"exactly cherry + 100", 166, 1, true, false},
      {"half a unit wider", 166.5f, 1, true, true},
      {"a wide gap at score 0", 600, 0, true, false},
      {"cherries switched off", 600, 5, false, false},
  };
  ClassicWorld w;
  Gs::GameObject* cherry = w.Node("PlayMove/Cherry")->gameObject();
  for (const Case& c : cases) {
    cherry->SetActive(false);
    w.model->SetCanCreateCherry(c.cherriesOn);
    w.play->ViewModel()->SetNowCompleteLevel(c.score);
    w.play->CreateCherry(kCurRight + c.gap + kNextWidth / 2, kNextWidth, 0);
    EXPECT_EQ(cherry->activeSelf(), c.placed) << c.name;
    EXPECT_FLOAT_EQ(w.Probe().minDistance, c.gap) << c.name;
  }
}

TEST(PlayRun, ACherryLiesBetween5And85PercentOfTheGapButHalfItselfFromTheEdge) {
  struct Case {
    float gap;
    float nearest, farthest;  // the cherry's centre, from the current platform's edge
  };
  const Case cases[] = {{800, 40, 680}, {170, 33, 144.5f}};
  ClassicWorld w;
  w.play->ViewModel()->SetNowCompleteLevel(3);
  Gs::Transform* cherry = w.Node("PlayMove/Cherry");
  for (const Case& c : cases) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 800; ++i) {
      w.play->CreateCherry(kCurRight + c.gap + kNextWidth / 2, kNextWidth, 0);
      const PlayView::RunProbe p = w.Probe();
      ASSERT_TRUE(p.cherryShown);
      ASSERT_FLOAT_EQ(p.cherryMaxX - p.cherryMinX, 66);
      const float centre = (p.cherryMinX + p.cherryMaxX) / 2 - kCurRight;
      lo = std::min(lo, centre);
      hi = std::max(hi, centre);
    }
    EXPECT_NEAR(lo, c.nearest, 1e-3) << c.gap;
    EXPECT_NEAR(hi, c.farthest, 1e-3) << c.gap;
    // It slides in with the new platform and hangs 40 below the bridge.
    const float target = (w.Probe().cherryMinX + w.Probe().cherryMaxX) / 2;
    const float nextX = kCurRight + c.gap + kNextWidth / 2;
    EXPECT_FLOAT_EQ(cherry->anchoredPosition.x, target + (2 * 1125 - 277) - nextX) << "where the new platform waits";
    w.Seconds(0.25);
    EXPECT_EQ(cherry->anchoredPosition, (Gs::Vector2{target, 634}));
  }
}

// ---------------------------------------------------------------------------
// Walking upside down: the pick-up, coming up again, and falling.
// ---------------------------------------------------------------------------

struct CherryWalkCase {
  const char* name;
  int holdFrames;  // at 1/60 s: 31 frames reach 566.7, the next platform's centre is at 561.5
  bool comeUp;     // tap again after the pick-up
  int cherries;    // credited in the end
  bool falls;
};
void PrintTo(const CherryWalkCase& c, std::ostream* os) { *os << c.name; }


class CherryWalk : public ::testing::TestWithParam<CherryWalkCase> {};

TEST_P(CherryWalk, APickUpIsCreditedOnceOnlyWhenTheHeroArrives) {
  const CherryWalkCase& c = GetParam();
  std::vector<int> changes;
  ClassicWorld w;
  Messenger::AddListener(MsgDef::CherryCountChanged, MsgCallback<int>([&changes](int n) { changes.push_back(n); }));
  w.StartRun();
  // A wide gap with a cherry: the next platform's left edge at 627.
  w.play->ViewModel()->SetNowCompleteLevel(1);
  w.PlaceNext(700, kNextWidth);
  w.play->CreateCherry(700, kNextWidth, 0);
  w.Seconds(0.3);
  ASSERT_TRUE(w.Probe().cherryShown);
  w.Hold(c.holdFrames);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  w.TapPlayArea();
  ASSERT_TRUE(w.Probe().heroUpsideDown);
  ASSERT_TRUE(w.StepUntil([&] { return w.Probe().cherryPending || w.State() == State::Fall; }));
  ASSERT_TRUE(w.Probe().cherryPending) << "picked up";
  EXPECT_TRUE(Active(w.Node("PlayMove/Cherry/CherryEffect")));
  if (c.comeUp) {
    w.TapPlayArea();
    EXPECT_TRUE(w.Probe().heroUpright);
  }
  float panelScale = 1;
  ASSERT_TRUE(w.StepUntil([&] {
    panelScale = std::max(panelScale, w.Node("CherryCountBg")->localScale.x);
    return w.State() == State::Wait || w.State() == State::Fall;
  }));
  if (c.falls) {
    EXPECT_EQ(w.State(), State::Fall);
    if (!c.comeUp) {
      EXPECT_GE(w.Probe().heroX, 627 - 10) << "into the platform";
    }
    // The fail screen, and a restart from it, clear the pending cherry.
    ASSERT_TRUE(w.StepUntil([&] { return w.Fail() != nullptr; }));
    w.Seconds(1.1);
    w.Tap(w.Fail()->RestartButton());
    ASSERT_TRUE(w.StepUntil([&] { return w.Fail() == nullptr; }));
    EXPECT_FALSE(w.Probe().cherryPending);
    EXPECT_EQ(w.Probe().score, 0);
  } else {
    EXPECT_EQ(w.State(), State::Wait);
    EXPECT_FALSE(w.Probe().cherryPending);
    EXPECT_FALSE(w.Probe().cherryShown);
    EXPECT_EQ(w.Probe().score, 3) << "1 + 1 + the perfect bonus";
  }
  EXPECT_EQ(w.model->GetCherryCount(), c.cherries);
  EXPECT_EQ(VoGameFrameworkHelper::UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, -1), c.cherries);
  EXPECT_EQ(changes, c.cherries ? std::vector<int>{1} : std::vector<int>{});
  EXPECT_EQ(panelScale, 1) << "a single cherry does not pulse the panel";
  EXPECT_EQ(w.Node("CherryCountBg/CherryCountText")->gameObject()->GetComponent<Gs::Text>()->text,
            std::to_string(c.cherries));
}

INSTANTIATE_TEST_SUITE_P(Cases, CherryWalk,
                         ::testing::Values(CherryWalkCase{"ComesUpBeforeThePlatform", 31, true, 1, false},
                                           CherryWalkCase{"StaysUnderIntoThePlatform", 31, false, 0, true},
                                           // 450 units: the walk ends at 593.5, in the gap
                                           CherryWalkCase{"ShortBridgeAfterThePickUp", 24, true, 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PlayRun, TheFirstRunOpensTheTutorialOverTheRun) {
  ClassicWorld w({.store = [](VoGameFrameworkHelper::UserFileData& store) {
    store.SetBoolForKey(SaveDataDef::AlreadyShowGuide, false, true);
  }});
  w.StartRun();
  EXPECT_TRUE(w.play->InPlayState());
  ASSERT_EQ(w.popupRoot->childCount(), 1);
  GuideView* guide = Gs::Object::FindObjectOfType<GuideView>();
  ASSERT_NE(guide, nullptr);
  // The tutorial takes the presses meant for the run until it is closed.
  w.Hold(10);
  EXPECT_EQ(w.State(), State::Wait);
  ASSERT_TRUE(w.StepUntil([&] { return guide->CanClose(); }, 600));
  w.Tap(guide->PlayButton());
  w.Step(2);
  EXPECT_EQ(Gs::Object::FindObjectOfType<GuideView>(), nullptr);
  w.Hold(10);
  EXPECT_EQ(w.State(), State::Kick);
}

TEST(PlayRun, WithCherriesOffATapDuringTheWalkTurnsNothing) {
  ClassicWorld w({.cherries = false});
  w.StartRun();
  w.Hold(20);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  w.TapPlayArea();
  EXPECT_TRUE(w.Probe().heroUpright);
  EXPECT_FALSE(w.Probe().cherryShown);
}

TEST(PlayRun, AnOddRotationAtATapIsLoggedAndKept) {
  ClassicWorld w;
  w.StartRun();
  w.Hold(20);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  Gs::Transform* hero = w.Node("PlayMove/Hero");
  const Gs::Quaternion odd = Gs::Quaternion::Euler(0, 0, 45);
  hero->localRotation = odd;
  w.TapPlayArea();
  EXPECT_EQ(hero->localRotation, odd);
  EXPECT_TRUE(w.log.HasEnding(" is exceeded expectations"));
  bool named = false;
  for (const std::string& e : w.log.Errors()) named = named || e.rfind("The rotation (", 0) == 0;
  EXPECT_TRUE(named);
}

// ---------------------------------------------------------------------------
// One long frame at the end of a walk (under the 1/3 s cap) decides as many
// short ones would: an upside-down hero falls into the platform and banks
// nothing, an upright one arrives and can no longer turn over.
// ---------------------------------------------------------------------------

struct LongFrameCase {
  const char* name;
  float nextWidth;
  bool upsideDown;
};
void PrintTo(const LongFrameCase& c, std::ostream* os) { *os << c.name; }

class LongLastFrame : public ::testing::TestWithParam<LongFrameCase> {};

TEST_P(LongLastFrame, GivesTheOutcomeOfShortFrames) {
  const LongFrameCase& c = GetParam();
  ClassicWorld w;
  auto& clock = dynamic_cast<Gs::FixedStepClock&>(w.engine->clock());
  w.StartRun();
  w.play->ViewModel()->SetNowCompleteLevel(1);
  w.Hold(30);
  ASSERT_EQ(w.State(), State::Kick);
  // The next platform centred on the tip, with a cherry in the gap.
  const float nextX = kCurRight + w.Probe().stickLength;
  w.PlaceNext(nextX, c.nextWidth);
  w.play->CreateCherry(nextX, c.nextWidth, 0);
  ASSERT_TRUE(w.Probe().cherryShown);
  ASSERT_TRUE(w.StepUntil([&] { return w.State() == State::Move; }));
  if (c.upsideDown) {
    w.TapPlayArea();
    ASSERT_TRUE(w.Probe().heroUpsideDown);
  }
  // Up to the last short frame before the zone 10 units ahead of the platform.
  const float zone = nextX - c.nextWidth / 2 - 10;
  ASSERT_TRUE(w.StepUntil([&] { return w.Probe().heroX >= zone - 9; }));
  ASSERT_LT(w.Probe().heroX, zone);
  ASSERT_EQ(w.State(), State::Move);
  EXPECT_EQ(w.Probe().cherryPending, c.upsideDown);

  Gs::Transform* reached = w.NextPlatform();
  clock.SetStep(1.0 / 3);
  w.Step();
  clock.SetStep(1.0 / 60);
  // During the scroll onto the platform (at once after a frame that ended the walk) it is too late to turn over.
  ASSERT_TRUE(w.StepUntil([&] { return w.CurrentPlatform() == reached || w.State() != State::Move; }));
  if (w.State() == State::Move) {
    w.TapPlayArea();
    EXPECT_EQ(w.Probe().heroUpright, !c.upsideDown);
  }
  ASSERT_TRUE(Settle(w));
  if (c.upsideDown) {
    EXPECT_EQ(w.State(), State::Fall);
    EXPECT_EQ(w.Probe().score, 1);
  } else {
    EXPECT_EQ(w.State(), State::Wait);
    EXPECT_TRUE(w.Probe().heroUpright);
    EXPECT_EQ(w.Probe().score, 3) << "1 + 1 + the perfect bonus";
  }
  EXPECT_EQ(w.model->GetCherryCount(), 0);
  EXPECT_EQ(VoGameFrameworkHelper::UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongLastFrame,
                         ::testing::Values(LongFrameCase{"UpsideDownOntoNarrow", 48, true},
                                           LongFrameCase{"UpsideDownOntoMiddle", 146, true},
                                           LongFrameCase{"UpsideDownOntoWide", 277, true},
                                           LongFrameCase{"UprightOntoNarrow", 48, false},
                                           LongFrameCase{"UprightOntoMiddle", 146, false},
                                           LongFrameCase{"UprightOntoWide", 277, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// The foreground drifts 47 units per attempt and wraps every 40.
// ---------------------------------------------------------------------------

TEST(PlayRun, AfterFortyAttemptsTheFirstForegroundWrapsBehindTheLast) {
  ClassicWorld w({.step = 1.0 / 3});  // each drift takes 1 s until a walk sets its time
  auto x = [&](int i) { return w.play->FgRect(i)->anchoredPosition.x; };
  const float start[3] = {x(0), x(1), x(2)};
  ASSERT_EQ(start[2] - start[1], 1900);
  int wraps = 0;
  for (int attempt = 1; attempt <= 123; ++attempt) {
    w.play->MoveFgImg();
    w.Step(3);
    const int wrapped = (attempt - 1) / 40;  // images wrapped so far: 0, then 1 at attempt 41, ...
    if (wrapped != wraps) {
      wraps = wrapped;
      const int i = wraps - 1;  // the image just moved behind the last
      EXPECT_FLOAT_EQ(x(i) - x((i + 2) % 3), 1900) << "attempt " << attempt;
      EXPECT_EQ(w.play->NowNeedMoveToForwardFgIndex(), wraps % 3);
    }
    EXPECT_EQ(w.play->NowMoveCount(), (attempt - 1) % 40 + 1);
  }
  EXPECT_EQ(wraps, 3);
  // Every image drifted 123 steps of 47 and wrapped once.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x(i), start[i] - 123 * 47 + 3 * 1900) << i;
}

}  // namespace
}  // namespace ClassicTest
