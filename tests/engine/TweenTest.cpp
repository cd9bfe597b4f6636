/*
 * Checks single tweens: when they read their start, what value each tick shows, how they loop, and
 * how they are killed or completed. The fixture steps an engine by a fixed delta and gathers
 * logged problems, so a test can also require silence. A tween is set up through a chained handle,
 * reads its start value when it first advances, writes through its setter in each engine step, and
 * by default is killed once complete. Callbacks refer to the tests' locals, and handles may
 * outlive their tween or even their engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/time/Clock.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace {

using namespace Gs;

// A fresh engine stepping a fixed delta; every check below counts ticks of it.
class TweenTest : public ::testing::Test {
 protected:
  // The engine member is built before this body runs, so the handler is added with an engine
  // already present. It captures this, which ties it to the fixture's lifetime.
  explicit TweenTest(double step = 0.25) : engine(std::make_unique<FixedStepClock>(step)) {
    Debug::SetConsoleEcho(false);
    logHandler = Debug::AddHandler(
        [this](const std::string& message, const std::string&, LogType type) {
          if (type != LogType::Log) problems.push_back(message);
        },
        false);
  }
  // Removed before the members are destroyed, so a later message cannot reach the vector of a
  // fixture that is gone.
  ~TweenTest() override { Debug::RemoveHandler(logHandler); }

  Transform* NewRect(const std::string& name = "rect") { return GameObject::Create(name)->transform(); }

  Engine engine;
  std::vector<std::string> problems;  // warnings, errors and exceptions logged
  int logHandler = 0;
};

// A step of 0.3 does not divide a one-second cycle, which the test of leftover time needs.
class TweenTestPointThree : public TweenTest {
 protected:
  TweenTestPointThree() : TweenTest(0.3) {}
};

TEST_F(TweenTest, AnchorPosXFollowsOutQuadAndCompletesOnTheLastTick) {
  Transform* rect = NewRect();
  rect->anchoredPosition = {0, 7};
  int completes = 0;
  Tween tween = DOAnchorPosX(rect, 100, 1)->OnComplete([&] { ++completes; });
  // OutQuad is 1 - (1 - t)^2, so t = 0.25, 0.5, 0.75 and 1 give 0.4375, 0.75, 0.9375 and 1.
  const float expected[] = {43.75f, 75, 93.75f, 100};
  for (int tick = 0; tick < 4; ++tick) {
    engine.Step();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, expected[tick]) << "tick " << tick + 1;
    EXPECT_EQ(completes, tick == 3 ? 1 : 0) << "tick " << tick + 1;
  }
  EXPECT_EQ(rect->anchoredPosition.x, 100);  // exactly the end
  EXPECT_EQ(rect->anchoredPosition.y, 7);
  EXPECT_FALSE(tween.IsActive());  // auto-killed
  // Extra steps after the end, to show that the completion does not fire again.
  engine.StepFrames(2);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(problems.empty());
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstTick) {
  Transform* rect = NewRect();
  int starts = 0;
  DOAnchorPosX(rect, 100, 1)->OnStart([&] { ++starts; });
  rect->anchoredPosition.x = 50;  // after creation, before the first tick
  EXPECT_EQ(starts, 0);
  engine.Step();
  // 50 + (100 - 50) * 0.4375 = 71.875. A start read at creation would give 43.75.
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 71.875f);
  EXPECT_EQ(starts, 1);
}

// Both tweens change the same anchoredPosition, so each may write only its own axis; writing the
// whole vector would undo the other's work.
TEST_F(TweenTest, SingleAxisTweensRunSideBySide) {
  Transform* rect = NewRect();
  DOAnchorPosX(rect, 100, 1)->SetEase(Ease::Linear);
  DOAnchorPosY(rect, -40, 0.5f)->SetEase(Ease::Linear);
  engine.Step();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 25);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -20);
  engine.StepFrames(3);
  EXPECT_EQ(rect->anchoredPosition, Vector2(100, -40));
}

// Creates a tween in its Update, before the frame's tween step.
class TweenStarter : public Component {
 public:
  // Set by the test to request one tween; Update clears it again so that later frames don't start
  // more.
  Transform* rect = nullptr;

 protected:
  void Update() override {
    if (rect) DOAnchorPosX(rect, 100, 1)->SetEase(Ease::Linear);
    rect = nullptr;
  }
};

TEST_F(TweenTest, FirstAdvanceComesAtTheNextTweenStep) {
  Transform* fromUpdate = NewRect("fromUpdate");
  Transform* fromCallback = NewRect("fromCallback");
  auto* starter = GameObject::Create("starter")->AddComponent<TweenStarter>();
  engine.Step();  // Start runs; the first Update comes in the next frame
  // Set between frames: the next Update starts the tween, and the tween step of that same frame
  // already moves it by 0.25 of the way.
  starter->rect = fromUpdate;
  // A tween created inside the tween step waits for the next frame.
  DOTween::To([] { return 0.0f; }, [](float) {}, 1, 0.25f)->OnComplete([&] {
    DOAnchorPosX(fromCallback, 100, 1)->SetEase(Ease::Linear);
  });
  engine.Step();
  EXPECT_FLOAT_EQ(fromUpdate->anchoredPosition.x, 25);  // same frame, full delta
  EXPECT_EQ(fromCallback->anchoredPosition.x, 0);
  engine.Step();
  EXPECT_FLOAT_EQ(fromUpdate->anchoredPosition.x, 50);
  EXPECT_FLOAT_EQ(fromCallback->anchoredPosition.x, 25);
}

TEST_F(TweenTest, ZeroDeltaTicksAreSkippedAndUnscaledTweensIgnoreTheTimeScale) {
  Transform* scaled = NewRect("scaled");
  Transform* unscaled = NewRect("unscaled");
  int starts = 0;
  DOAnchorPosX(scaled, 100, 1)->OnStart([&] { ++starts; });
  DOAnchorPosX(unscaled, 100, 1)->SetEase(Ease::Linear)->SetUpdate(true);
  // Scaled time stands still, so the first tween gets a delta of 0 and is not even started. The
  // unscaled one gets 0.25 in both frames and reaches 50.
  engine.time().timeScale = 0;
  engine.StepFrames(2);
  EXPECT_EQ(starts, 0);  // not started, so the start value is still to be read
  EXPECT_FLOAT_EQ(unscaled->anchoredPosition.x, 50);
  scaled->anchoredPosition.x = 50;
  engine.time().timeScale = 1;
  engine.Step();
  EXPECT_EQ(starts, 1);
  // Starts from the 50 set during the pause: 50 + 50 * 0.4375.
  EXPECT_FLOAT_EQ(scaled->anchoredPosition.x, 71.875f);
}

TEST_F(TweenTest, EndlessRestartLoopsShowTheEndOnAnExactBoundary) {
  float value = 0;
  int steps = 0, completes = 0;
  DOTween::To([&] { return value; }, [&](float v) { value = v; }, 100, 1)
      ->SetEase(Ease::Linear)
      ->SetLoops(-1)
      ->OnStepComplete([&] { ++steps; })
      ->OnComplete([&] { ++completes; });
  // Tick 4 ends exactly on a cycle and shows 100, not the rewound 0; the next cycle shows from
  // tick 5. The cycles repeat from the first start value: reading it again through the getter
  // would find 100 and nothing would move.
  const float expected[] = {25, 50, 75, 100, 25, 50, 75, 100, 25};
  const int stepsAfter[] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
  for (int tick = 0; tick < 9; ++tick) {
    engine.Step();
    EXPECT_FLOAT_EQ(value, expected[tick]) << "tick " << tick + 1;
    EXPECT_EQ(steps, stepsAfter[tick]) << "tick " << tick + 1;
  }
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTestPointThree, EndlessLoopsCarryLeftoverTimeIntoTheNextCycle) {
  float value = 0;
  int steps = 0;
  DOTween::To([&] { return value; }, [&](float v) { value = v; }, 100, 1)
      ->SetEase(Ease::Linear)
      ->SetLoops(-1)
      ->OnStepComplete([&] { ++steps; });
  // The fourth tick reaches 1.2 seconds: one cycle is done and the remaining 0.2 goes into the
  // next, giving 20. The fifth adds 0.3 for 50.
  const float expected[] = {30, 60, 90, 20, 50};
  for (int tick = 0; tick < 5; ++tick) {
    engine.Step();
    // Sums of 0.3 are not exact in binary, so the values are compared with a tolerance.
    EXPECT_NEAR(value, expected[tick], 1e-3f) << "tick " << tick + 1;
    EXPECT_EQ(steps, tick >= 3 ? 1 : 0) << "tick " << tick + 1;
  }
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  // Each list runs one tick past the end, so its last value appears twice and shows that the
  // result stays.
  std::vector<float> values;  // after each tick of 0.25 s, for 0 -> 100 linear over 0.5 s
};

TEST_F(TweenTest, FiniteLoopsByType) {
  // In the second cycle Restart begins at 0 again, Yoyo goes back from 100 to 0, and Incremental
  // goes on from 100 to 200. A Yoyo with two loops thus finishes where it began.
  const LoopCase cases[] = {
      {"zero means one", 0, LoopType::Restart, {50, 100, 100}},
      {"restart", 2, LoopType::Restart, {50, 100, 50, 100, 100}},
      {"yoyo", 2, LoopType::Yoyo, {50, 100, 50, 0, 0}},
      {"incremental", 2, LoopType::Incremental, {50, 100, 150, 200, 200}},
  };
  for (const auto& c : cases) {
    float value = 0;
    int completes = 0;
    Tween tween = DOTween::To([&] { return value; }, [&](float v) { value = v; }, 100, 0.5f)
                      ->SetEase(Ease::Linear)
                      ->SetLoops(c.loops, c.type)
                      ->OnComplete([&] { ++completes; });
    // A loop count of 0 is read back as 1.
    EXPECT_EQ(tween.Loops(), c.loops == 0 ? 1 : c.loops) << c.name;
    for (size_t tick = 0; tick < c.values.size(); ++tick) {
      engine.Step();
      EXPECT_FLOAT_EQ(value, c.values[tick]) << c.name << " tick " << tick + 1;
    }
    EXPECT_EQ(completes, 1) << c.name;
  }
}

TEST_F(TweenTest, LoopsAndDelayAreLockedAfterTheFirstTick) {
  float value = 0;
  Tween tween = DOTween::To([&] { return value; }, [&](float v) { value = v; }, 100, 0.5f)->SetEase(Ease::Linear);
  engine.Step();
  // Both settings are ignored after the first tick. Taken up, three loops or a delay of 5 seconds
  // would keep the tween alive beyond the next step.
  tween->SetLoops(3)->SetDelay(5);
  EXPECT_EQ(tween.Loops(), 1);
  engine.Step();
  EXPECT_EQ(value, 100);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstTick) {
  Transform* rect = NewRect();
  int completes = 0;
  DOAnchorPos(rect, {3, 4}, 0)->OnComplete([&] { ++completes; });
  // Even with no duration nothing is written at creation; the jump to the end waits for the tween
  // step.
  EXPECT_EQ(rect->anchoredPosition, Vector2(0, 0));
  engine.Step();
  EXPECT_EQ(rect->anchoredPosition, Vector2(3, 4));
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DelayPostponesTheStartAndItsStartValue) {
  Transform* rect = NewRect();
  int starts = 0;
  DOAnchorPosX(rect, 100, 1)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnStart([&] { ++starts; });
  // Two ticks use up the delay of 0.5 exactly and still do not start the tween. The third gives it
  // its first 0.25: 20 + 80 * 0.25 = 40.
  engine.StepFrames(2);
  EXPECT_EQ(starts, 0);
  rect->anchoredPosition.x = 20;  // still counts: the tween has not started
  engine.Step();
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 40);
}

TEST_F(TweenTest, KillFreezesAndKillCompleteFinishesFirst) {
  Transform* frozen = NewRect("frozen");
  Transform* finished = NewRect("finished");
  Transform* endless = NewRect("endless");
  std::vector<std::string> events;
  Tween a = DOAnchorPosX(frozen, 100, 1)
                ->OnComplete([&] { events.push_back("a complete"); })
                ->OnKill([&] { events.push_back("a kill"); });
  Tween b = DOAnchorPosX(finished, 100, 1)
                ->OnComplete([&] { events.push_back("b complete"); })
                ->OnKill([&] { events.push_back("b kill"); });
  Tween c = DOAnchorPosX(endless, 100, 1)->SetLoops(-1)->OnComplete([&] { events.push_back("c complete"); });
  engine.StepFrames(2);
  // A plain kill leaves the value at 75 and skips OnComplete. Kill(true) first jumps to the end
  // and fires OnComplete, then OnKill. An endless tween has no end to jump to, so c stays at 75
  // and does not complete.
  a.Kill();
  b.Kill(true);
  c.Kill(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
  EXPECT_FLOAT_EQ(frozen->anchoredPosition.x, 75);
  EXPECT_EQ(finished->anchoredPosition.x, 100);
  EXPECT_FLOAT_EQ(endless->anchoredPosition.x, 75);
  for (const Tween* t : {&a, &b, &c}) EXPECT_FALSE(t->IsActive());

  // Dead handles are safe and inert.
  a->SetEase(Ease::Linear)->OnComplete([&] { events.push_back("late"); })->Play();
  a.Kill(true);
  a.Complete();
  engine.StepFrames(3);
  EXPECT_FLOAT_EQ(frozen->anchoredPosition.x, 75);
  // Still the three events from before: the callback set on the dead handle was not kept.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillDuringTheStepStopsAtOnceAndNotifiesAtTheEnd) {
  std::vector<std::string> events;
  float b = 0;
  // Declared empty first, so that the earlier tween's callback can refer to a tween created after
  // it.
  Tween victim;
  DOTween::To([] { return 0.0f; }, [](float) {}, 1, 1)->OnUpdate([&] {
    events.push_back("a update");
    victim.Kill();
  });
  victim = DOTween::To([&] { return b; }, [&](float v) { b = v; }, 100, 1)
               ->OnUpdate([&] { events.push_back("b update"); })
               ->OnKill([&] { events.push_back("b kill"); });
  DOTween::To([] { return 0.0f; }, [](float) {}, 1, 1)->OnUpdate([&] { events.push_back("c update"); });
  engine.Step();
  // Tweens update in the order of creation. The victim is killed before its turn, so it neither
  // writes b nor reports an update, and its OnKill waits until the remaining tweens have run.
  EXPECT_EQ(events, (std::vector<std::string>{"a update", "c update", "b kill"}));
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEnd) {
  Transform* rect = NewRect();
  std::vector<std::string> events;
  Tween tween = DOScale(rect, 2, 1)
                    ->OnComplete([&] { events.push_back("complete"); })
                    ->OnKill([&] { events.push_back("kill"); });
  // Works on a tween that has not ticked yet: the end is written on all three axes, OnComplete
  // fires, and the automatic kill follows.
  tween.Complete();  // before the first tick
  EXPECT_EQ(rect->localScale, Vector3(2, 2, 2));
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillByTargetHitsOnlyThatTargetsTopLevelTweens) {
  GameObject* go = GameObject::Create("button");
  Transform* rect = go->transform();
  auto* image = go->AddComponent<Graphic>();
  DOAnchorPos(rect, {100, 0}, 1);
  DOScale(rect, 2, 1);
  DOLocalRotate(rect, {0, 0, 45}, 1);
  Tween fade = DOFade(image, 0, 1)->SetEase(Ease::Linear);
  Tween nested = DOSizeDelta(rect, {10, 10}, 1);
  // Once appended, this tween belongs to the sequence, so killing by target passes it over
  // although it has the same target.
  DOTween::Sequence()->Append(nested);
  EXPECT_TRUE(DOTween::IsTweening(rect));
  // The result is the number of tweens hit: position, scale and rotation. The fade has the image
  // as its target, not the transform.
  EXPECT_EQ(DOTween::Kill(rect), 3);
  EXPECT_FALSE(DOTween::IsTweening(rect));
  EXPECT_TRUE(fade.IsActive());
  EXPECT_TRUE(nested.IsActive());
  engine.Step();
  EXPECT_FLOAT_EQ(image->color.a, 0.75f);
  EXPECT_EQ(rect->anchoredPosition, Vector2(0, 0));
  // With true the tween is completed first, so alpha jumps from 0.75 to 0.
  EXPECT_EQ(DOTween::Kill(image, true), 1);
  EXPECT_EQ(image->color.a, 0);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
  GameObject* go = GameObject::Create("doomed");
  Transform* rect = go->transform();
  std::vector<std::string> events;
  DOAnchorPosX(rect, 100, 1)
      ->OnComplete([&] { events.push_back("complete"); })
      ->OnKill([&] { events.push_back("kill"); });
  // A paused tween doesn't advance, but it must still notice that its target is gone and be
  // removed.
  Tween paused = DOScale(rect, 3, 1)->Pause()->OnKill([&] { events.push_back("paused kill"); });
  engine.Step();
  // In the next step the object still exists while the tweens run, so no kill is reported then.
  // The step after that finds the target gone and fires OnKill without OnComplete.
  Object::Destroy(go);
  engine.Step();  // the object is gone at the end of this frame
  EXPECT_TRUE(events.empty());
  engine.Step();  // the tweens' next tick
  EXPECT_EQ(events, (std::vector<std::string>{"kill", "paused kill"}));
  paused.Play();
  paused.Complete();
  engine.StepFrames(4);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(engine.tweens().activeCount(), 0u);
  EXPECT_TRUE(problems.empty());
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  Transform* rect = NewRect();
  // From 0 to -90 a quarter of the time is -22.5, read back as 337.5. Going the long way up to 270
  // would show 67.5.
  DORotate(rect, {0, 0, -90}, 1)->SetEase(Ease::Linear);
  engine.Step();
  EXPECT_NEAR(rect->eulerAngles().z, 337.5f, 1e-3f);  // clockwise
  engine.Step();
  EXPECT_NEAR(rect->eulerAngles().z, 315, 1e-3f);
  engine.StepFrames(2);
  EXPECT_NEAR(rect->eulerAngles().z, 270, 1e-3f);

  DORotate(rect, {0, 0, 0}, 1)->SetEase(Ease::Linear);  // back the short way: +90
  engine.Step();
  EXPECT_NEAR(rect->eulerAngles().z, 292.5f, 1e-3f);
  engine.StepFrames(3);
  // Near the end the angle may read as 0 or just under 360, so the difference is compared instead
  // of the number.
  EXPECT_NEAR(Mathf::DeltaAngle(rect->eulerAngles().z, 0), 0, 1e-3f);

  // 360 from 0 goes nowhere unless the beyond-360 mode spins.
  Transform* still = NewRect("still");
  Transform* spinner = NewRect("spinner");
  DOLocalRotate(still, {0, 0, 360}, 1)->SetEase(Ease::Linear);
  // In this mode the angle is not reduced to the shortest turn, so half the time gives 180.
  DOLocalRotate(spinner, {0, 0, 360}, 1, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
  engine.StepFrames(2);
  EXPECT_NEAR(Mathf::DeltaAngle(still->localEulerAngles().z, 0), 0, 1e-3f);
  EXPECT_NEAR(spinner->localEulerAngles().z, 180, 1e-3f);
}

TEST_F(TweenTest, GraphicFadeTouchesOnlyAlphaAndGroupFadeTheGroup) {
  GameObject* go = GameObject::Create("panel");
  auto* image = go->AddComponent<Graphic>();
  auto* group = go->AddComponent<CanvasGroup>();
  image->color = {1, 0.5f, 0.25f, 1};
  DOFade(image, 0, 1)->SetEase(Ease::Linear);
  DOFade(group, 0.5f, 1)->SetEase(Ease::Linear);
  engine.Step();
  // Survives the next tick because the fade writes alpha alone and leaves the other channels as it
  // finds them.
  image->color.r = 0.1f;  // someone else changes the colour meanwhile
  engine.Step();
  EXPECT_FLOAT_EQ(image->color.r, 0.1f);
  EXPECT_FLOAT_EQ(image->color.g, 0.5f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // The group goes from 1 to 0.5, so halfway it is at 0.75.
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);

  // The fade from above is still running and reaches alpha 0 in the same tick in which this tween
  // ends. This one was created later and writes last, so alpha ends at 1.
  DOColor(image, {0, 0, 0, 1}, 0.5f)->SetEase(Ease::Linear);
  engine.StepFrames(2);
  EXPECT_EQ(image->color, Color(0, 0, 0, 1));
}

TEST_F(TweenTest, SnappingRoundsHalfToEven) {
  struct SnapCase {
    float end;
    std::vector<float> xs;
  };
  // The raw values for 10 are 2.5, 5, 7.5 and 10, and for 14 they are 3.5, 7, 10.5 and 14. Halves
  // go to the even neighbour: 2.5 to 2, 7.5 to 8, 3.5 to 4 and 10.5 to 10.
  const SnapCase cases[] = {{10, {2, 5, 8, 10}}, {14, {4, 7, 10, 14}}};
  for (const auto& c : cases) {
    Transform* rect = NewRect();
    DOAnchorPos(rect, {c.end, 0}, 1, true)->SetEase(Ease::Linear);
    for (size_t tick = 0; tick < c.xs.size(); ++tick) {
      engine.Step();
      EXPECT_EQ(rect->anchoredPosition.x, c.xs[tick]) << "end " << c.end << " tick " << tick + 1;
    }
  }
}

TEST_F(TweenTest, CurveEaseScalesTimeToTheLastKeyAndIsUnclamped) {
  float overshooting = 0, late = 0;
  // A quarter of the time reads the curve at 0.5, which is its value too, so the tween shows 50.
  // At the end the curve gives 2 and the result is 200, past the target of 100.
  DOTween::To([&] { return overshooting; }, [&](float v) { overshooting = v; }, 100, 1)
      ->SetEase(AnimationCurve::Linear(0, 0, 2, 2));
  // Keys from t = 1: time is scaled to [0, 2], not [1, 2], so the first half holds.
  DOTween::To([&] { return late; }, [&](float v) { late = v; }, 100, 1)->SetEase(AnimationCurve::Linear(1, 0, 2, 1));
  const float overshootingAfter[] = {50, 100, 150, 200};
  const float lateAfter[] = {0, 0, 50, 100};
  for (int tick = 0; tick < 4; ++tick) {
    engine.Step();
    EXPECT_NEAR(overshooting, overshootingAfter[tick], 1e-3f) << "tick " << tick + 1;
    EXPECT_NEAR(late, lateAfter[tick], 1e-3f) << "tick " << tick + 1;
  }
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  int kills = 0;
  float value = 0;
  DOTween::To([&] { return value; }, [&](float v) { value = v; }, 1, 0.25f)
      ->OnComplete([] { throw std::runtime_error("boom"); })
      ->OnKill([&] { ++kills; });
  engine.Step();
  EXPECT_EQ(value, 1);
  EXPECT_EQ(kills, 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("boom"), std::string::npos);
}

TEST_F(TweenTest, ShutdownKillsWhatIsLeft) {
  int kills = 0;
  Tween survivor;
  {
    // From here until it is destroyed, new tweens belong to this second engine.
    Engine other(std::make_unique<FixedStepClock>(0.25));
    survivor = DOTween::To([] { return 0.0f; }, [](float) {}, 1, 5)->OnKill([&] { ++kills; });
    DOTween::To([] { return 0.0f; }, [](float) {}, 1, 5)->OnKill([&] { ++kills; });
    other.Step();
  }
  // Destroying the engine ran OnKill for both unfinished tweens, including the one with no handle.
  // The counter is declared outside the block because the callbacks fire during that destruction.
  EXPECT_EQ(kills, 2);
  // Makes the fixture's engine current again after the inner one is gone.
  engine.MakeCurrent();
  // The handle outlived its engine: inert.
  EXPECT_FALSE(survivor.IsActive());
  survivor->SetLoops(2)->Kill(true);
  EXPECT_EQ(survivor.Elapsed(), 0);
}

TEST_F(TweenTest, CompletingByTargetSparesTheTweenItsCallbackStarts) {
  Transform* rect = NewRect();
  int kills = 0;
  // Lives in the test body because the second tween's callback uses it long after the first
  // callback has returned.
  Tween next;
  DOAnchorPosX(rect, 100, 1)
      ->OnComplete([&] {
        // Started on the same target while Kill is working through that target's tweens. It must
        // not be completed or counted too, so the call returns 1 and x stays at 100.
        next = DOAnchorPosX(rect, 0, 1)->SetEase(Ease::Linear);
        next->OnComplete([&] { next.Kill(); });  // a tween may kill itself in its own callback
      })
      ->OnKill([&] { ++kills; });
  EXPECT_EQ(DOTween::Kill(rect, true), 1);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_EQ(kills, 1);
  ASSERT_TRUE(next.IsActive());
  int nextKills = 0;
  // Counts one kill, although the tween kills itself in its completion and would also be killed
  // automatically at its end.
  next->OnKill([&] { ++nextKills; });
  engine.Step();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 75);
  engine.StepFrames(3);
  EXPECT_EQ(rect->anchoredPosition.x, 0);
  EXPECT_EQ(nextKills, 1);
  EXPECT_FALSE(next.IsActive());
}

}  // namespace
