// The figure runtime without drawing: loading, world transforms, timeline
// sampling, skins, and the animation state's callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"
#include "tests/engine/FigureTestSample.h"

namespace Gs {
namespace {

using FigureTestSample::LogLines;

// One fixture serves all the suites here through using aliases, which only give the tests separate
// suite names. Member order matters: the engine is built first and destroyed last, and the atlas
// must exist before Load is given its raw pointer.
struct FigureFixture : ::testing::Test {
  Engine engine;
  std::shared_ptr<SpriteAtlas> atlas = FigureTestSample::Atlas();
  std::shared_ptr<const FigureData> data = FigureTestSample::Load(atlas.get());
  std::unique_ptr<Skeleton> skeleton;
  std::shared_ptr<AnimationState> state;
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may use skeleton
    // and state without null checks.
    ASSERT_NE(data, nullptr);
    skeleton = std::make_unique<Skeleton>(data);
    state = std::make_shared<AnimationState>(data);
  }
  Bone& B(const char* name) { return *skeleton->FindBone(name); }
  // Advance, apply and compose, as the figure graphic does each frame.
  void Step(float dt) {
    // Order matters: Update moves the track time, Apply samples that time into the bones' local
    // values, and only then can the world transforms be composed from them.
    state->Update(dt);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
  }
};

void ExpectNear(Vector2 got, Vector2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// ---- loading ----

using FigureDataTest = FigureFixture;

TEST_F(FigureDataTest, LoadsTheSampleWithItsPartsAndSprites) {
  EXPECT_EQ(data->bones.size(), 4u);
  EXPECT_EQ(data->slots.size(), 2u);
  EXPECT_EQ(data->skins.size(), 3u);
  ASSERT_NE(data->defaultSkin(), nullptr);
  EXPECT_EQ(data->texture, atlas->GetSprite("torso")->texture);
  const FigureAnimation* walk = data->FindAnimation("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->duration, 1);
  EXPECT_EQ(data->FindAnimation("kick")->duration, 0.5f);
  // Width and height default to the sprite's size; uvs follow the atlas rect.
  const RegionAttachment* blue = data->FindSkin("juese_2")->GetAttachment(data->FindSlotIndex("arm"), "sleeve");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->width, 40);
  EXPECT_EQ(blue->height, 10);
  const RegionAttachment* torso = data->defaultSkin()->GetAttachment(0, "torso");
  // The v axis runs opposite to the rect's y: on the 128 x 64 page the torso rect {0, 0, 40, 60}
  // gives v = 1 at its bottom, v = 1 - 60/64 = 0.0625 at its top and u = 40/128 = 0.3125 at its
  // right.
  EXPECT_EQ(torso->uvs[0], (Vector2{0, 1}));              // bottom-left
  EXPECT_EQ(torso->uvs[2], (Vector2{0.3125f, 0.0625f}));  // top-right
}

TEST_F(FigureDataTest, BadFilesGiveNoneAndOneLineNamingTheFigure) {
  struct Case {
    const char* label;
    const char* json;
  };
  // Each entry has one fault that should stop the load. Two sit at numeric limits: 1e300 is valid
  // JSON but far above float's maximum of about 3.4e38, and 4294967296 is 2^32, beyond any 32-bit
  // integer.
  const Case cases[] = {
      {"not json", "{ bones: "},
      {"not an object", "[1, 2]"},
      {"no bones", R"({"bones": []})"},
      {"bone without name", R"({"bones": [{"x": 1}]})"},
      {"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})"},
      {"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})"},
      {"number as text", R"({"bones": [{"name": "a", "x": "1"}]})"},
      {"number out of float range", R"({"bones": [{"name": "a", "x": 1e300}]})"},
      {"slot on no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})"},
      {"bad colour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "ff00zz"}]})"},
      {"skin for no slot", R"({"bones": [{"name": "a"}], "skins": [{"name": "k", "attachments": {"s": {}}}]})"},
      {"timeline for no bone", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})"},
      {"unknown timeline", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"shear": [{}]}}}}})"},
      {"keys out of order",
       R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})"},
      {"negative time",
       R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})"},
      {"bezier x outside 0..1",
       R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"curve": [2, 0, 0, 1]}]}}}}})"},
      {"unknown event", R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"name": "boom"}]}}})"},
      {"int out of range", R"({"bones": [{"name": "a"}], "events": {"e": {"int": 4294967296}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LogLines log;
    EXPECT_EQ(FigureData::LoadFromJson("broken", c.json, atlas.get()), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogType::Error);
    EXPECT_NE(log.lines[0].second.find("Figure \"broken\""), std::string::npos) << log.lines[0].second;
  }
}

TEST_F(FigureDataTest, ARegionMissingFromTheAtlasIsAWarningAndDrawsNothing) {
  // Erasing from a copy leaves the fixture's atlas whole. Only juese_1 uses sleeve_red, so the
  // rest of the figure still resolves.
  SpriteAtlas partial = *atlas;
  partial.sprites.erase("sleeve_red");
  LogLines log;
  auto loaded = FigureData::LoadFromJson("sample", FigureTestSample::kJson, &partial);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogType::Warning);
  EXPECT_NE(log.lines[0].second.find("\"sleeve_red\""), std::string::npos);
  // Slot 1 is the arm. The attachment itself survives with a null sprite, so a non-null attachment
  // does not mean there is something to draw.
  EXPECT_EQ(loaded->FindSkin("juese_1")->GetAttachment(1, "sleeve")->sprite, nullptr);
}

// ---- skeleton ----

using SkeletonTest = FigureFixture;

TEST_F(SkeletonTest, WorldTransformsComposeDownTheHierarchy) {
  ExpectNear({B("body").worldX(), B("body").worldY()}, {0, 50}, "body");
  ExpectNear({B("arm").worldX(), B("arm").worldY()}, {20, 80}, "arm");
  ExpectNear({B("hand").worldX(), B("hand").worldY()}, {20, 120}, "hand");
  EXPECT_NEAR(B("hand").WorldRotationX(), 90, 1e-4);
  // Local edits take effect at the next composition; the skeleton's own placement applies to all.
  B("body").rotation = 90;
  B("arm").scaleX = 2;
  skeleton->x = 5;
  skeleton->scaleY = -1;
  skeleton->UpdateWorldTransform();
  // Body turned 90 maps the arm's offset (20, 30) to (-30, 20), so the arm is at (-30, 70) before
  // the skeleton's flip and shift give (-25, -70). The arm now faces 180, and its doubled x scale
  // stretches the hand's 40 to 80, hence the further -80 in x.
  ExpectNear({B("arm").worldX(), B("arm").worldY()}, {5 - 30, -(50 + 20)}, "arm turned and flipped");
  ExpectNear({B("hand").worldX(), B("hand").worldY()}, {5 - 30 - 80, -70}, "hand");
  EXPECT_NEAR(B("hand").WorldScaleX(), 2, 1e-5);
  ExpectNear(B("arm").WorldToLocal(B("arm").LocalToWorld({3, 4})), {3, 4}, "round trip");
}

TEST_F(SkeletonTest, SkinsSwapAttachmentsByNameAndFallBackToDefault) {
  // These references are held across every skin change below, which relies on SetSkin updating the
  // slots in place.
  Slot& body = *skeleton->FindSlot("body");
  Slot& arm = *skeleton->FindSlot("arm");
  // No skin: only the default skin's torso; the sleeve has a name but nothing to show.
  EXPECT_EQ(body.attachment()->regionName, "torso");
  EXPECT_EQ(arm.attachment(), nullptr);
  EXPECT_EQ(arm.attachmentName(), "sleeve");
  EXPECT_TRUE(skeleton->SetSkin("juese_1"));
  EXPECT_EQ(arm.attachment()->regionName, "sleeve_red");
  EXPECT_EQ(body.attachment()->regionName, "torso");
  EXPECT_TRUE(skeleton->SetSkin("juese_2"));
  EXPECT_EQ(arm.attachment()->regionName, "sleeve_blue");
  EXPECT_EQ(body.attachment()->regionName, "torso_blue");
  {
    LogLines log;
    EXPECT_FALSE(skeleton->SetSkin("juese_99"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogType::Error);
  }
  EXPECT_EQ(skeleton->skin()->name, "juese_2");
  // A hidden slot stays hidden across a skin change; the setup pose brings it back.
  skeleton->SetAttachment("arm", std::nullopt);
  skeleton->SetSkin("juese_1");
  EXPECT_EQ(arm.attachment(), nullptr);
  skeleton->SetSlotsToSetupPose();
  EXPECT_EQ(arm.attachment()->regionName, "sleeve_red");
  EXPECT_EQ(arm.color.a, 128 / 255.0f);
}

// ---- timelines ----

using FigureTimelineTest = FigureFixture;

TEST_F(FigureTimelineTest, WalkSamplesLinearAndSteppedKeys) {
  const FigureAnimation& walk = *data->FindAnimation("walk");
  struct Case {
    float time;
    float bodyRotation;
    Vector2 armTranslate;
    float armScaleX;
  };
  // Trace for 0.25: the body is halfway from 10 to 30, the arm a quarter of the way to (10, -10)
  // and its scale halfway from 1 to 2. The scale key at 0.5 is stepped, so 0.75 still reads 2 and
  // the change to 1 comes only at 1.
  const Case cases[] = {
      {0, 10, {0, 0}, 1},     {0.25f, 20, {2.5f, -2.5f}, 1.5f},
      {0.5f, 30, {5, -5}, 2}, {0.75f, 20, {7.5f, -7.5f}, 2},
      {1, 10, {10, -10}, 1},  {3, 10, {10, -10}, 1},  // held past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Every sample starts from the setup pose, not from the previous case, or the rotations would
    // add up from row to row.
    walk.Apply(*skeleton, c.time);
    EXPECT_NEAR(B("body").rotation, c.bodyRotation, 1e-4);
    // Translate keys are offsets from the setup position, so the arm's (20, 30) is taken off
    // first.
    ExpectNear({B("arm").x - 20, B("arm").y - 30}, c.armTranslate, "arm translate");
    EXPECT_NEAR(B("arm").scaleX, c.armScaleX, 1e-5);
    EXPECT_EQ(B("arm").scaleY, 1);
  }
  walk.Apply(*skeleton, 0.25f);
  skeleton->UpdateWorldTransform();
  // With the body at 20 degrees, the arm's local (22.5, 27.5) turns to (11.74, 33.54) and is added
  // to (0, 50). The hand lies 40 x 1.5 = 60 further on, at 110 degrees.
  ExpectNear({B("arm").worldX(), B("arm").worldY()}, {11.73753f, 83.53700f}, "arm at 0.25");
  ExpectNear({B("hand").worldX(), B("hand").worldY()}, {-8.783679f, 139.918558f}, "hand at 0.25");
}

TEST_F(FigureTimelineTest, KickSamplesBezierAttachmentColourAndSetupBeforeTheFirstKey) {
  skeleton->SetSkin("juese_1");
  const FigureAnimation& kick = *data->FindAnimation("kick");
  Slot& arm = *skeleton->FindSlot("arm");
  Slot& body = *skeleton->FindSlot("body");

  kick.Apply(*skeleton, 0.1f);  // the curve's fraction 0.2
  EXPECT_NEAR(B("arm").rotation, 90 - 4.423663f, 1e-3);
  EXPECT_EQ(B("body").y, 50);  // body's only key is at 0.2: setup before it
  ASSERT_NE(arm.attachment(), nullptr);
  EXPECT_EQ(arm.attachment()->regionName, "sleeve_red");

  kick.Apply(*skeleton, 0.25f);  // fraction 0.5
  // Half the time is not half the turn: the curve maps 0.5 to about 0.278, and 0.278 x -90 is
  // about -25, added to the setup rotation of 90.
  EXPECT_NEAR(B("arm").rotation, 90 - 25.025953f, 1e-3);
  EXPECT_EQ(B("body").y, 60);
  EXPECT_EQ(arm.attachment(), nullptr);
  EXPECT_EQ(arm.attachmentName(), std::nullopt);
  EXPECT_NEAR(body.color.g, 0.5f, 1e-6);
  EXPECT_NEAR(body.color.a, 0.5f, 1e-6);
  EXPECT_EQ(body.color.r, 1);

  // Resets what the kick keyed but leaves the skin alone, which is why the sleeve returns as
  // sleeve_red.
  kick.ResetToSetup(*skeleton);
  EXPECT_EQ(B("arm").rotation, 90);
  EXPECT_EQ(B("body").y, 50);
  EXPECT_EQ(arm.attachment()->regionName, "sleeve_red");
  EXPECT_EQ(body.color, Color::white());
}

// ---- animation state ----

using AnimationStateTest = FigureFixture;

// Records every callback of the state as text, in order.
struct Recorder {
  std::vector<std::string> log;
  // Start, end and completion get a prefix while an event logs its bare name, so Count("kick")
  // counts events and Count("complete kick") completions. The handlers capture this, so the
  // recorder must outlive every callback the state raises.
  void Attach(AnimationState& s) {
    s.Start += [this](TrackEntry& e) { log.push_back("start " + e.animation().name); };
    s.End += [this](TrackEntry& e) { log.push_back("end " + e.animation().name); };
    s.Complete += [this](TrackEntry& e) { log.push_back("complete " + e.animation().name); };
    s.Event += [this](TrackEntry&, const FigureEvent& ev) { log.push_back(ev.name); };
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
};

TEST_F(AnimationStateTest, ALoopCompletesEveryCycleAndEventsFireOncePerPass) {
  Recorder rec;
  rec.Attach(*state);
  state->SetAnimation(0, "walk", true);
  Step(0);  // the event at 0 fires with the first pose
  Step(0);  // nothing new: no time passed
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start walk", "step"}));
  Step(0.5f);
  Step(0.5f);  // the end of cycle 1 is also 0 of cycle 2: complete, then its step
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start walk", "step", "step", "complete walk", "step"}));
  rec.log.clear();
  // From 1 to 3 seconds: cycle ends at 2 and 3, steps at 1.5, 2, 2.5 and 3.
  for (int i = 0; i < 8; ++i) Step(0.25f);  // two more cycles in quarter steps
  EXPECT_EQ(rec.Count("complete walk"), 2);
  EXPECT_EQ(rec.Count("step"), 4);
  rec.log.clear();
  // From 3 to 5.75: cycle ends at 4 and 5, steps at 3.5, 4, 4.5, 5 and 5.5, leaving 0.75 into the
  // cycle.
  Step(2.75f);  // one long frame over two cycle ends still completes twice
  EXPECT_EQ(rec.Count("complete walk"), 2);
  EXPECT_EQ(rec.Count("step"), 5);
  EXPECT_NEAR(state->GetCurrent(0)->AnimationTime(), 0.75f, 1e-5);
}

TEST_F(AnimationStateTest, AHugeJumpInTimeRaisesABoundedNumberOfCycles) {
  Recorder rec;
  rec.Attach(*state);
  state->SetAnimation(0, "walk", true);
  Step(1000);  // a thousand cycles in one apply: only the latest are raised
  EXPECT_EQ(rec.Count("complete walk"), AnimationState::kMaxCyclesPerApply);
  rec.log.clear();
  Step(1e30f);  // beyond what a float can count in cycles
  Step(std::numeric_limits<float>::infinity());
  Step(1);
  // The log is not cleared between the three steps, so the limit of one apply has to hold for them
  // together.
  EXPECT_GE(rec.Count("complete walk"), 1);
  EXPECT_LE(rec.Count("complete walk"), AnimationState::kMaxCyclesPerApply);
}

TEST_F(AnimationStateTest, AOneShotCompletesOnceAndHoldsItsLastPose) {
  Recorder rec;
  rec.Attach(*state);
  auto entry = state->SetAnimation(0, "kick", false);
  std::vector<int> kickInts;
  entry->Event += [&](TrackEntry&, const FigureEvent& ev) { kickInts.push_back(ev.intValue); };
  for (int i = 0; i < 10; ++i) Step(0.125f);
  EXPECT_EQ(rec.Count("kick"), 1);
  EXPECT_EQ(rec.Count("complete kick"), 1);
  // The kick's key carries no int, so 7 comes from the event's own definition.
  EXPECT_EQ(kickInts, std::vector<int>{7});
  EXPECT_TRUE(entry->IsComplete());
  EXPECT_EQ(entry->AnimationTime(), 0.5f);
  EXPECT_NEAR(B("arm").rotation, 0, 1e-4);  // the last key, -90 from setup
}

TEST_F(AnimationStateTest, EntryHandlersRunBeforeStateHandlersAndMayChangeTheAnimation) {
  skeleton->SetSkin("juese_1");
  std::vector<std::string> order;
  state->Complete += [&](TrackEntry& e) { order.push_back("state complete " + e.animation().name); };
  state->Start += [&](TrackEntry& e) { order.push_back("state start " + e.animation().name); };
  auto kick = state->SetAnimation(0, "kick", false);
  std::weak_ptr<TrackEntry> watch = kick;
  // As the game does: when the kick completes, go back to walking. The handler holds its own entry.
  kick->Complete += [&, kick](TrackEntry& e) {
    order.push_back("entry complete " + e.animation().name + (kick->IsComplete() ? "" : "?"));
    auto walk = state->SetAnimation(0, "walk", true);
    // Subscribing after SetAnimation is in time, because Start is raised by a later step and not
    // inside the call.
    walk->Start += [&](TrackEntry&) { order.push_back("walk entry start"); };
  };
  // Drops the test's reference, leaving the state's and the handler's own copy. That copy makes
  // the entry own itself, so it can expire only once its handlers are cleared.
  kick.reset();
  Step(0.3f);
  EXPECT_EQ(B("body").y, 60);                                   // kick keyed the body...
  EXPECT_EQ(skeleton->FindSlot("arm")->attachment(), nullptr);  // ...and hid the sleeve
  Step(0.3f);
  // The state's handler still runs for the kick although the entry's handler has already replaced
  // it; the walk's start is not raised yet.
  EXPECT_EQ(order, (std::vector<std::string>{"state start kick", "entry complete kick", "state complete kick"}));
  EXPECT_EQ(state->GetCurrent(0)->animation().name, "walk");
  Step(0);
  EXPECT_TRUE(watch.expired()) << "an ended entry keeps no handler cycle alive";
  EXPECT_EQ(order.back(), "state start walk");
  EXPECT_EQ(order[order.size() - 2], "walk entry start");
  // What only the kick keyed is back at the setup pose under the walk.
  EXPECT_EQ(B("body").y, 50);
  ASSERT_NE(skeleton->FindSlot("arm")->attachment(), nullptr);
  EXPECT_EQ(skeleton->FindSlot("arm")->attachment()->regionName, "sleeve_red");
}

TEST_F(AnimationStateTest, TimeScalesMultiplyAndZeroTimeShowsThePoseWithoutAdvancing) {
  state->timeScale = 0.5f;
  auto entry = state->SetAnimation(0, "walk", true);
  entry->timeScale = 4;
  EXPECT_EQ(B("body").rotation, 0);  // nothing applied yet
  Step(0);
  EXPECT_EQ(entry->trackTime(), 0);
  EXPECT_NEAR(B("body").rotation, 10, 1e-5);  // the pose at 0 shows at once
  // 0.25 x 0.5 (state) x 4 (entry) = 0.5 on the track.
  Step(0.25f);
  EXPECT_EQ(entry->trackTime(), 0.5f);
  EXPECT_NEAR(B("body").rotation, 30, 1e-4);
  ExpectNear({B("arm").worldX(), B("arm").worldY()}, {9.150635f, 84.150635f}, "arm at 0.5");
  ExpectNear({B("hand").worldX(), B("hand").worldY()}, {-30.849365f, 153.432667f}, "hand at 0.5");
}

TEST_F(AnimationStateTest, ClearingEndsEntriesAndReturnsThePoseToSetup) {
  Recorder rec;
  rec.Attach(*state);
  state->SetAnimation(0, "walk", true);
  Step(0.25f);
  state->ClearTracks();
  // End is raised inside ClearTracks itself. The pose is checked after one more step, which has to
  // show the walk's keys undone though no track is left.
  EXPECT_EQ(rec.log.back(), "end walk");
  EXPECT_EQ(state->GetCurrent(0), nullptr);
  Step(0.25f);
  EXPECT_EQ(B("body").rotation, 0);
  EXPECT_EQ(B("arm").scaleX, 1);
}

TEST_F(AnimationStateTest, UnknownAnimationsAndBadTracksGiveNone) {
  LogLines log;
  EXPECT_EQ(state->SetAnimation(0, "fly", true), nullptr);
  EXPECT_EQ(state->SetAnimation(-1, "walk", true), nullptr);
  // Valid tracks run from 0 to kMaxTracks - 1, so kMaxTracks is the first one refused.
  EXPECT_EQ(state->SetAnimation(AnimationState::kMaxTracks, "walk", true), nullptr);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(state->GetCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, AHigherTrackOverridesWhatItKeys) {
  state->SetAnimation(0, "walk", true);
  state->SetAnimation(1, "kick", false);
  Step(0.25f);
  // At 0.25 the walk has the body halfway from 10 to 30. The kick's only bone key for the body is
  // a translate, so track 1 leaves this rotation alone.
  EXPECT_NEAR(B("body").rotation, 20, 1e-4);              // only walk keys it
  EXPECT_NEAR(B("arm").rotation, 90 - 25.025953f, 1e-3);  // kick wins on the arm
}

}  // namespace
}  // namespace Gs
