/*
 * Checks how sequences place, run, loop and end the tweens and callbacks put into them. The
 * fixture owns an engine on a fixed clock of 0.25 seconds, and the tests advance it with Tick and
 * compare positions, event lists or tick numbers with a timeline worked out by hand. An item
 * starts where the sequence's duration or last insert time puts it, and once nested it is driven
 * by the sequence and no longer by its own handle. Callbacks capture locals by reference, so those
 * locals must outlive the steps that can fire them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

namespace {

using namespace Gs;

class TweenSequenceTest : public ::testing::Test {
 protected:
  TweenSequenceTest() {
    auto fixed = std::make_unique<FixedStepClock>(0.25);
    // Taken before the move, since the unique_ptr is empty afterwards.
    clock = fixed.get();
    engine = std::make_unique<Engine>(std::move(fixed));
    Debug::SetConsoleEcho(false);
  }

  Transform* NewRect(const std::string& name = "rect") { return GameObject::Create(name)->transform(); }
  // Steps once and returns the tick's number (1 for the first).
  int Tick() {
    // The count goes up only after the step, so a callback that fires during the step has to use
    // ticks + 1 for the current tick.
    engine->Step();
    return ++ticks;
  }
  // One long frame of `seconds`.
  void LongFrame(double seconds) {
    // Without the higher limit the long delta would be clamped and the frame would cover less than
    // the given seconds. The limit stays raised afterwards; only the clock's step is put back.
    engine->time().maximumDeltaTime = static_cast<float>(seconds);
    clock->SetStep(seconds);
    Tick();
    clock->SetStep(0.25);
  }

  // Owned by the engine, so it must not be used after the engine is gone.
  FixedStepClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
  int ticks = 0;
  int tick = 0;  // set by callbacks to the tick they fired in
};

// On the timeline A runs from 0 to 1, the interval from 1 to 1.5, B from 1 to 2 and C from 2 to
// 2.25. Join uses the start of the last item put in, Append the current end. Tick n covers the
// time up to n * 0.25, so the callback at 0.3 fires in tick 2 and the sequence completes in tick
// 9.
TEST_F(TweenSequenceTest, PlacementFollowsDurationAndLastInsertTime) {
  Transform* a = NewRect("a");
  Transform* b = NewRect("b");
  Transform* c = NewRect("c");
  int startA = 0, startB = 0, startC = 0, callbackTick = 0, completeTick = 0, exactHits = 0;
  Sequence seq = DOTween::Sequence();
  seq->Append(DOAnchorPosX(a, 100, 1)->SetEase(Ease::Linear)->OnStart([&] { startA = ticks + 1; }))
      ->AppendInterval(0.5f)
      ->Join(DOAnchorPosX(b, 100, 1)->SetEase(Ease::Linear)->OnStart([&] { startB = ticks + 1; }))
      ->Append(DOAnchorPosX(c, 100, 0.25f)->SetEase(Ease::Linear)->OnStart([&] { startC = ticks + 1; }))
      ->InsertCallback(0.3f, [&] { callbackTick = ticks + 1; })
      ->InsertCallback(0.5f, [&] { ++exactHits; })  // a tick lands exactly on it: fires once
      ->OnComplete([&] { completeTick = ticks + 1; });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.25f);
  // One tick more than needed, so a second firing of the exact callback would be counted.
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(startA, 1);
  EXPECT_EQ(callbackTick, 2);
  EXPECT_EQ(exactHits, 1);
  EXPECT_EQ(startB, 4);  // B sits at 1.0: the interval's start, not its end
  EXPECT_EQ(startC, 8);  // C at 2.0
  EXPECT_EQ(completeTick, 9);
  EXPECT_EQ(a->anchoredPosition.x, 100);
  EXPECT_EQ(b->anchoredPosition.x, 100);
  EXPECT_EQ(c->anchoredPosition.x, 100);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, DelaysInsertsAndPrependsMoveItems) {
  struct Case {
    const char* name;
    // The builders capture nothing, so plain function pointers can hold them.
    void (*build)(const Sequence&, Transform*);
    float duration;
    int startTick;  // the tick in which the tween of `rect` starts
  };
  // In the first case the tween begins at 0.25 + 0.5 = 0.75 and ends at 1.25. Tick 3 lands on 0.75
  // with no progress made, so the scale first differs in tick 4. The other start ticks follow the
  // same way from starts at 0.5 and 1.5.
  const Case cases[] = {
      {"append with delay",
       [](const Sequence& s, Transform* r) { s.AppendInterval(0.25f).Append(DOScale(r, 2, 0.5f)->SetDelay(0.5f)); },
       1.25f, 4},
      {"insert with delay",
       [](const Sequence& s, Transform* r) { s.Insert(0.25f, DOScale(r, 2, 0.5f)->SetDelay(0.25f)); }, 1.0f, 3},
      {"join follows the last insert",
       [](const Sequence& s, Transform* r) {
         // These tweens discard their values and only take up time: 0 to 1, then 0.5 to 0.75. Join
         // follows the insert at 0.5 and not the append, and the total stays 1.
         s.Append(DOTween::To([] { return 0.0f; }, [](float) {}, 1, 1))
             .Insert(0.5f, DOTween::To([] { return 0.0f; }, [](float) {}, 1, 0.25f))
             .Join(DOScale(r, 2, 0.25f));
       },
       1.0f, 3},
      {"callback sets the last insert",
       [](const Sequence& s, Transform* r) { s.InsertCallback(1.5f, [] {}).Join(DOScale(r, 2, 0.25f)); }, 1.75f, 7},
      {"prepend interval",
       [](const Sequence& s, Transform* r) { s.Append(DOScale(r, 2, 0.25f)).PrependInterval(0.5f); }, 0.75f, 3},
      {"prepend tween",
       [](const Sequence& s, Transform* r) {
         // Prepending moves what is already there back by the new tween's 0.5 seconds, so the
         // scale runs from 0.5 to 0.75.
         s.Append(DOScale(r, 2, 0.25f)).Prepend(DOTween::To([] { return 0.0f; }, [](float) {}, 1, 0.5f));
       },
       0.75f, 3},
  };
  for (const auto& c : cases) {
    // A new rect for each case, because the previous one ends at scale 2 and the start is
    // recognised by the scale leaving 1.
    Transform* rect = NewRect();
    int start = 0;
    const int first = ticks + 1;
    Sequence seq = DOTween::Sequence();
    c.build(seq, rect);
    EXPECT_FLOAT_EQ(seq.Duration(), c.duration) << c.name;
    seq.OnUpdate([&] {
      // Gives the tick counted from 1 within this case: if the case began at tick 6 and this is
      // tick 9, the result is 4. Only the first change is recorded.
      if (start == 0 && rect->localScale.x != 1) start = ticks + 1 - first + 1;
    });
    while (seq.IsActive()) Tick();
    EXPECT_EQ(start, c.startTick) << c.name;
    EXPECT_EQ(rect->localScale.x, 2) << c.name;
  }
}

TEST_F(TweenSequenceTest, ChainedMovesReadTheirStartWhenReached) {
  Transform* rect = NewRect();
  DOTween::Sequence()
      ->Append(DOAnchorPosX(rect, 100, 0.5f)->SetEase(Ease::Linear))
      ->Append(DOAnchorPosX(rect, 300, 0.5f)->SetEase(Ease::Linear));
  // The second move starts from the 100 it finds when it is reached, so halfway it shows 200. Had
  // it read its start at creation, when x was 0, it would show 150.
  const float expected[] = {50, 100, 200, 300};
  for (float x : expected) {
    Tick();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, x) << "tick " << ticks;
  }
}

TEST_F(TweenSequenceTest, NestedTweensKeepTheirOwnEase) {
  Transform* rect = NewRect();
  DOTween::Sequence()->Append(DOAnchorPosX(rect, 100, 1));
  Tick();
  // At a quarter of the time OutQuad gives 1 - 0.75 * 0.75 = 0.4375.
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 43.75f);  // OutQuad inside a Linear sequence
}

// One frame of 3 seconds passes the whole 1 second timeline. Items must still run one after
// another, each finished before the next reads its start, which is why the second move reports 100
// and not 0.
TEST_F(TweenSequenceTest, LongFrameRunsEverythingInOrder) {
  Transform* rect = NewRect();
  std::vector<std::string> events;
  DOTween::Sequence()
      ->Append(DOAnchorPosX(rect, 100, 0.5f)->OnComplete([&] { events.push_back("first done"); }))
      ->AppendCallback([&] { events.push_back("between"); })
      ->Append(DOAnchorPosX(rect, 300, 0.5f)
                   ->OnStart([&] { events.push_back("second starts at " + std::to_string(rect->anchoredPosition.x)); })
                   ->OnComplete([&] { events.push_back("second done"); }))
      ->AppendCallback([&] { events.push_back("at the end"); })
      ->OnComplete([&] { events.push_back("sequence done"); });
  LongFrame(3);
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "between", "second starts at 100.000000", "second done",
                                              "at the end", "sequence done"}));
  EXPECT_EQ(rect->anchoredPosition.x, 300);
}

TEST_F(TweenSequenceTest, NestedTweensAreOwnedByTheirSequence) {
  Transform* rect = NewRect();
  float looped = 0;
  Tween nested = DOAnchorPosX(rect, 100, 0.5f)->SetEase(Ease::Linear);
  // Its getter and setter work on the local, so looped shows the last value written.
  Tween endless = DOTween::To([&] { return looped; }, [&](float v) { looped = v; }, 10, 0.25f)->SetLoops(-1);
  Sequence seq = DOTween::Sequence()->Append(nested)->Append(endless);
  EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);  // the endless loop counts once
  // The two nested tweens no longer count; only the sequence is active at the top level.
  EXPECT_EQ(engine->tweens().activeCount(), 1u);
  Tick();
  // These three calls have no effect on a nested tween: the next tick still brings it to 100 on
  // schedule.
  nested.Kill();
  nested.Pause();
  nested.Complete();
  Tick();
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_TRUE(nested.IsActive());  // complete, but not auto-killed
  EXPECT_TRUE(nested.IsComplete());
  Tick();
  // The third tick ends the timeline at 0.75 with the endless tween at the end of its single pass.
  // The sequence's end also ends the tweens inside it.
  EXPECT_EQ(looped, 10);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(nested.IsActive());
}

TEST_F(TweenSequenceTest, KillCompleteSkipsTheSequencesOwnCallbacks) {
  Transform* a = NewRect("a");
  Transform* b = NewRect("b");
  std::vector<std::string> events;
  Sequence seq = DOTween::Sequence()
                     ->Append(DOAnchorPosX(a, 100, 1)->OnComplete([&] { events.push_back("a done"); }))
                     ->AppendCallback([&] { events.push_back("callback"); })
                     ->Append(DOAnchorPosX(b, 50, 1)->OnComplete([&] { events.push_back("b done"); }))
                     ->InsertCallback(1.5f, [&] { events.push_back("inserted"); })
                     ->OnComplete([&] { events.push_back("sequence done"); })
                     ->OnKill([&] { events.push_back("sequence killed"); });
  Tick();
  // Tweens are brought to their ends in order and fire their own OnComplete, but the callbacks
  // placed at 1 and 1.5 are passed over. OnComplete of the sequence comes before its OnKill.
  seq.Kill(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a done", "b done", "sequence done", "sequence killed"}));
  EXPECT_EQ(a->anchoredPosition.x, 100);
  EXPECT_EQ(b->anchoredPosition.x, 50);
}

TEST_F(TweenSequenceTest, KillFromItsOwnCallbackFreezesTheSequence) {
  Transform* rect = NewRect();
  std::vector<std::string> events;
  // Declared before the chain so that the callback can refer to the handle.
  Sequence seq = DOTween::Sequence();
  seq->Append(DOAnchorPosX(rect, 100, 1)->SetEase(Ease::Linear))
      ->InsertCallback(0.3f, [&] { seq.Kill(); })
      ->OnComplete([&] { events.push_back("complete"); })
      ->OnKill([&] { events.push_back("kill"); });
  Tick();
  Tick();
  EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
  // The position is whatever the killing tick left; the check is that six more frames don't change
  // it and that OnComplete stays silent.
  const float frozen = rect->anchoredPosition.x;
  engine->StepFrames(6);
  EXPECT_EQ(rect->anchoredPosition.x, frozen);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, RestartLoopsRewindAndReplayCallbacks) {
  Transform* rect = NewRect();
  int atZero = 0, steps = 0, completes = 0;
  DOTween::Sequence()
      ->Append(DOAnchorPosX(rect, 100, 0.5f)->SetEase(Ease::Linear))
      ->InsertCallback(0, [&] { ++atZero; })
      ->SetLoops(2)
      ->OnStepComplete([&] { ++steps; })
      ->OnComplete([&] { ++completes; });
  const float xs[] = {50, 100, 50, 100};
  const int zeros[] = {1, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    Tick();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, xs[i]) << "tick " << ticks;
    EXPECT_EQ(atZero, zeros[i]) << "tick " << ticks;
  }
  // The step callback fires for each of the two cycles, the completion once for the whole.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenSequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Transform* rect = NewRect();
  int atMiddle = 0;
  DOTween::Sequence()
      ->Append(DOAnchorPosX(rect, 100, 0.5f)->SetEase(Ease::Linear))
      ->Append(DOAnchorPosX(rect, 200, 0.5f)->SetEase(Ease::Linear))
      ->InsertCallback(0.5f, [&] { ++atMiddle; })
      ->SetLoops(2, LoopType::Yoyo);
  const float xs[] = {50, 100, 150, 200, 150, 100, 50, 0};
  const int middles[] = {0, 1, 1, 1, 1, 2, 2, 2};
  for (int i = 0; i < 8; ++i) {
    Tick();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, xs[i]) << "tick " << ticks;
    EXPECT_EQ(atMiddle, middles[i]) << "tick " << ticks;
  }
}

TEST_F(TweenSequenceTest, EmptySequencesAreDroppedUnlessTheyHaveCallbacks) {
  Sequence empty = DOTween::Sequence();
  int completes = 0;
  Sequence timer = DOTween::Sequence()->AppendInterval(0.5f)->OnComplete([&] { ++completes; });
  Sequence bare = DOTween::Sequence()->OnComplete([&] { ++completes; });
  Tick();
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(bare.IsActive());
  // This one comes from the sequence that has nothing but a completion callback; it completes in
  // its first tick. The timer adds the second at 0.5 seconds.
  EXPECT_EQ(completes, 1);
  Tick();
  EXPECT_EQ(completes, 2);
  EXPECT_FALSE(timer.IsActive());
}

TEST_F(TweenSequenceTest, ContentIsLockedOnceStarted) {
  std::vector<std::string> warnings;
  // The handler writes to a local vector, so it has to be removed before the test returns.
  int handler = Debug::AddHandler(
      [&](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(message);
      },
      false);
  Transform* rect = NewRect();
  Sequence seq = DOTween::Sequence()->AppendInterval(1)->OnComplete([] {});
  Tick();
  // The sequence has started, so this is refused: the length stays 1 and one warning is logged.
  seq.Append(DOScale(rect, 2, 0.25f));
  EXPECT_FLOAT_EQ(seq.Duration(), 1);
  EXPECT_EQ(warnings.size(), 1u);
  Debug::RemoveHandler(handler);
}

// Losing one target does not stop a sequence that has other work, which goes on to its normal
// completion in tick 4. A sequence whose only tween has lost its target is killed without
// completing, and that happens earlier, hence the order of the events.
TEST_F(TweenSequenceTest, DestroyedNestedTargetIsSkippedOrEndsALoneSequence) {
  GameObject* doomed = GameObject::Create("doomed");
  Transform* survivor = NewRect("survivor");
  std::vector<std::string> events;
  Sequence mixed = DOTween::Sequence()
                       ->Append(DOAnchorPosX(doomed->transform(), 100, 0.5f))
                       ->Join(DOAnchorPosX(survivor, 100, 1)->SetEase(Ease::Linear))
                       ->OnComplete([&] { events.push_back("mixed done"); });
  GameObject* lonely = GameObject::Create("lonely");
  Sequence alone = DOTween::Sequence()->Append(DOScale(lonely->transform(), 2, 1));
  alone.OnKill([&] { events.push_back("alone killed"); });
  Tick();
  // Destroyed after one tick, while both tweens on these objects are still under way.
  Object::Destroy(doomed);
  Object::Destroy(lonely);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(events, (std::vector<std::string>{"alone killed", "mixed done"}));
  EXPECT_EQ(survivor->anchoredPosition.x, 100);
}

TEST_F(TweenSequenceTest, SequencesNestInSequences) {
  Transform* rect = NewRect();
  std::vector<std::string> events;
  Sequence inner = DOTween::Sequence()
                       ->Append(DOAnchorPosX(rect, 100, 0.25f)->SetEase(Ease::Linear))
                       ->AppendCallback([&] { events.push_back("inner callback"); })
                       ->Append(DOAnchorPosX(rect, 200, 0.25f)->SetEase(Ease::Linear))
                       ->OnComplete([&] { events.push_back("inner done"); });
  // Converting a sequence to a Tween keeps its identity, so the two handles compare equal, while
  // an empty handle differs.
  Tween asTween = inner;
  EXPECT_TRUE(asTween == inner);
  EXPECT_FALSE(asTween == Tween());
  Sequence outer = DOTween::Sequence()->AppendInterval(0.25f)->Append(inner)->OnComplete([&] {
    events.push_back("outer done");
  });
  EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
  inner.AppendInterval(5);  // nested: locked
  // The inner sequence begins at 0.25, so tick 1 reaches it with no progress, and ticks 2 and 3
  // finish its two moves. Had the extra interval been accepted, the outer sequence would not be
  // done by tick 3.
  const float xs[] = {0, 100, 200};
  for (float x : xs) {
    Tick();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, x) << "tick " << ticks;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"inner callback", "inner done", "outer done"}));
  EXPECT_FALSE(inner.IsActive());
}

}  // namespace
