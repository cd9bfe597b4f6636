// Playing hero animations through the shortcuts (track 0, play speed, the
// first pose at once, cleared tracks, followers, events) and the text helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/figure/Skeleton.h"
#include "game/ui/Extension.h"
#include "tests/engine/FigureTestSample.h"

namespace {

// Frames of 0.125 s; the sample figure at the origin of a root node.
class ExtensionTest : public ::testing::Test {
 protected:
  // The figure's data and skin are assigned before Initialize, which builds the skeleton and
  // animation state that the tests and helpers below read.
  void SetUp() override {
    figure = Gs::GameObject::Create("characterFigure")->AddComponent<Gs::FigureGraphic>();
    figure->figureData = Gs::FigureTestSample::Load(atlas.get());
    figure->initialSkinName = "juese_1";
    figure->Initialize(true);
  }
  Gs::BoneFollower* Follower(const std::string& name) {
    auto* f = Gs::GameObject::Create(name)->AddComponent<Gs::BoneFollower>();
    f->figureGraphic = figure;
    f->SetBone("hand");
    // Parked far from the figure, so a follower found on the hand can only have been moved there
    // by the play call.
    f->transform()->SetPosition({-500, -500, 0});
    return f;
  }
  // Compares with the bone's current world position. The callers step no frame between playing and
  // checking, so a follower that waited for its next update would fail.
  void ExpectOnHand(Gs::BoneFollower* f) {
    Gs::Bone* hand = figure->skeleton()->FindBone("hand");
    EXPECT_NEAR(f->transform()->position().x, hand->worldX(), 1e-3f) << f->gameObject()->name;
    EXPECT_NEAR(f->transform()->position().y, hand->worldY(), 1e-3f) << f->gameObject()->name;
  }
  float BodyRotation() { return figure->skeleton()->FindBone("body")->rotation; }

  Gs::FigureTestSample::LogLines log;
  // A step of 0.125 s is exact in binary, so track times add up without rounding.
  Gs::Engine engine{std::make_unique<Gs::FixedStepClock>(0.125)};
  std::shared_ptr<Gs::SpriteAtlas> atlas = Gs::FigureTestSample::Atlas();
  Gs::FigureGraphic* figure = nullptr;
};

TEST_F(ExtensionTest, PlaySetsTrackZeroWithItsSpeedAndShowsTheFirstPoseAtOnce) {
  auto entry = Extension::ExtPlay(figure, "walk", true, 2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(figure->animationState()->GetCurrent(0), entry);
  EXPECT_EQ(entry->trackIndex(), 0);
  EXPECT_TRUE(entry->loop);
  EXPECT_FLOAT_EQ(entry->timeScale, 2);
  EXPECT_NEAR(BodyRotation(), 10, 1e-3f) << "walk's first key is posed before any frame";
  engine.Step();
  EXPECT_FLOAT_EQ(entry->trackTime(), 0.25f) << "one 0.125 s frame at speed 2";

  // An unknown animation and a missing figure both give null instead of an exception, so callers
  // have to check the entry before using it.
  EXPECT_EQ(Extension::ExtPlay(figure, "nope", false), nullptr);
  EXPECT_EQ(Extension::ExtPlay(nullptr, "walk", false), nullptr);
}

TEST_F(ExtensionTest, ClearingTheTracksIsTheCallersChoice) {
  // A marker on track 1. The shortcuts play on track 0, so the marker disappears only if the
  // tracks are cleared; it is set again before each form that clears.
  figure->animationState()->SetAnimation(1, "kick", false);
  Extension::ExtPlay(figure, "walk", true, 1, nullptr, false);
  EXPECT_NE(figure->animationState()->GetCurrent(1), nullptr);
  Extension::ExtPlay(figure, "walk", true, 1, nullptr, true);
  EXPECT_EQ(figure->animationState()->GetCurrent(1), nullptr);

  std::vector<Gs::Ref<Gs::BoneFollower>> none;
  figure->animationState()->SetAnimation(1, "kick", false);
  Extension::ExtPlayWithFollowList(figure, "walk", true, 1, none);
  EXPECT_EQ(figure->animationState()->GetCurrent(1), nullptr) << "the follow-list form always clears";
  figure->animationState()->SetAnimation(1, "kick", false);
  // The callback is empty although walk fires an event at time 0, so the call must cope with
  // having nobody to tell.
  Extension::ExtPlayWithEvent(figure, "walk", true, {});
  EXPECT_EQ(figure->animationState()->GetCurrent(1), nullptr) << "the event form always clears";
}

TEST_F(ExtensionTest, FollowersArePlacedOnTheirBonesAtOnce) {
  Gs::BoneFollower* one = Follower("weapon");
  Extension::ExtPlay(figure, "kick", false, 1, one);
  ExpectOnHand(one);

  Gs::BoneFollower* a = Follower("blade");
  Gs::BoneFollower* b = Follower("melon");
  // The reference turns empty when its object is destroyed. DestroyImmediate makes that happen
  // before the play call, so the list really holds a dead follower, which has to be skipped
  // without disturbing the two living ones.
  Gs::Ref<Gs::BoneFollower> gone = Follower("gone");
  Gs::Object::DestroyImmediate(gone->gameObject());
  Extension::ExtPlayWithFollowList(figure, "walk", false, 1, {a, b, gone});
  ExpectOnHand(a);
  ExpectOnHand(b);
}

TEST_F(ExtensionTest, EveryEventOfTheEntryReachesTheCallbackByName) {
  std::vector<std::string> names;
  // The event at time 0 fires while the first pose is applied inside this call, so the handler has
  // to be attached before that and the callback can run before the entry is returned.
  auto entry = Extension::ExtPlayWithEvent(
      figure, "walk", true, [&](const std::string& n) { names.push_back(n); }, 2);
  ASSERT_NE(entry, nullptr);
  EXPECT_FLOAT_EQ(entry->timeScale, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"step"})) << "the event at time 0 comes with the first pose";
  // Two frames of 0.125 s at speed 2, enough for exactly one more step event.
  engine.StepFrames(2);  // 0.5 s of animation
  EXPECT_EQ(names, (std::vector<std::string>{"step", "step"}));

  // A new animation's entry has its own handlers; the old one's are gone.
  names.clear();
  std::vector<std::string> kicks;
  Extension::ExtPlayWithEvent(figure, "kick", false, [&](const std::string& n) { kicks.push_back(n); });
  engine.StepFrames(4);
  EXPECT_TRUE(names.empty());
  // The animation does not loop, so its event arrives once and is not repeated by further frames.
  EXPECT_EQ(kicks, (std::vector<std::string>{"kick"}));
}

TEST(ExtensionTextTest, IntegersInPlainDigits) {
  // The smallest int is written as a subtraction because 2147483648 on its own does not fit an
  // int. It is also the value whose sign cannot simply be flipped before printing.
  const std::pair<int, const char*> cases[] = {
      {-5, "-5"}, {0, "0"}, {1234567, "1234567"}, {-2147483647 - 1, "-2147483648"}, {2147483647, "2147483647"}};
  for (auto [value, text] : cases) EXPECT_EQ(Extension::ExtIntToString(value), text);
}

TEST(ExtensionTextTest, SplitKeepsOrDropsEmptyPieces) {
  struct Case {
    const char* text;
    const char* separator;
    bool removeEmpty;
    std::vector<std::string> pieces;
  };
  // The separator is matched as a whole, not as a set of characters. When empty pieces are kept, n
  // separators give n + 1 pieces: "a<>b<><>c" has three and yields four, one of them empty. An
  // empty text is then one empty piece, and no piece at all when empties are dropped.
  const Case cases[] = {
      {"a||b", "|", true, {"a", "b"}},
      {"a||b", "|", false, {"a", "", "b"}},
      {"a<>b<><>c", "<>", false, {"a", "b", "", "c"}},
      {"<>a<>", "<>", false, {"", "a", ""}},
      {"<>a<>", "<>", true, {"a"}},
      {"", ",", false, {""}},
      {"", ",", true, {}},
      {"abc", ",", true, {"abc"}},
      {"a b\tc", "", false, {"a", "b", "c"}},  // no separator: white space
      {"1_2_3", "_", true, {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extension::ExtSplit(c.text, c.separator, c.removeEmpty), c.pieces) << c.text << " / " << c.separator;
  }
}

}  // namespace
