// The figure as a UI graphic: its mesh, rebuilding with a starting skin,
// advancing with the frame, fitting its rect to its bounds, and bone
// followers placed in other parts of the UI tree.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/figure/Skeleton.h"
#include "engine/time/Time.h"
#include "tests/engine/FigureTestSample.h"

namespace Gs {
namespace {

void ExpectNear(Vector2 got, Vector2 want, const char* what, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// Frames of 0.125 s; the hero figure under a root node.
struct FigureGraphicFixture : ::testing::Test {
  Engine engine{std::make_unique<FixedStepClock>(0.125)};
  std::shared_ptr<SpriteAtlas> atlas = FigureTestSample::Atlas();
  GameObject* heroGo = GameObject::Create("characterFigure");
  FigureGraphic* figure = heroGo->AddComponent<FigureGraphic>();
  void SetUp() override {
    figure->figureData = FigureTestSample::Load(atlas.get());
    figure->initialSkinName = "juese_1";
    figure->Initialize(true);
  }
  UIMesh Mesh() {
    UIMesh mesh;
    figure->PopulateMesh(mesh);
    return mesh;
  }
};

using FigureGraphicTest = FigureGraphicFixture;

TEST_F(FigureGraphicTest, DrawsEachAttachedSlotAsATexturedQuadInDrawOrder) {
  UIMesh mesh = Mesh();
  ASSERT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  EXPECT_EQ(figure->mainTexture(), atlas->GetSprite("torso")->texture);
  // Torso: 40 x 60 about the body bone at (0, 50); bottom-left first.
  ExpectNear(mesh.vertices[0].position, {-20, 20}, "torso bottom-left");
  ExpectNear(mesh.vertices[2].position, {20, 80}, "torso top-right");
  EXPECT_EQ(mesh.vertices[0].uv, (Vector2{0, 1}));
  // Sleeve: 40 x 10 starting at the arm's root and running up it.
  ExpectNear(mesh.vertices[4].position, {25, 80}, "sleeve bottom-left");
  ExpectNear(mesh.vertices[6].position, {15, 120}, "sleeve top-right");
  EXPECT_EQ(mesh.vertices[4].uv, (Vector2{80 / 128.0f, 1}));
  // Colours: graphic x skeleton x slot x attachment.
  figure->color = {1, 1, 1, 0.5f};
  mesh = Mesh();
  EXPECT_FLOAT_EQ(mesh.vertices[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(mesh.vertices[4].color.a, 0.5f * 128 / 255.0f);
  // A hidden slot draws nothing.
  figure->skeleton()->SetAttachment("arm", std::nullopt);
  EXPECT_EQ(Mesh().vertices.size(), 4u);
}

TEST_F(FigureGraphicTest, RebuildingWithAStartingSkinDropsTracksAndHandlers) {
  auto entry = figure->animationState()->SetAnimation(0, "walk", true);
  int completes = 0;
  entry->Complete += [&](TrackEntry&) { ++completes; };
  figure->initialSkinName = "juese_2";
  figure->Initialize(false);  // already built: nothing changes
  EXPECT_EQ(figure->skeleton()->skin()->name, "juese_1");
  figure->Initialize(true);
  EXPECT_EQ(figure->skeleton()->skin()->name, "juese_2");
  EXPECT_EQ(figure->animationState()->GetCurrent(0), nullptr);
  EXPECT_EQ(figure->skeleton()->FindSlot("body")->attachment()->regionName, "torso_blue");
  EXPECT_EQ(figure->skeleton()->FindSlot("arm")->attachment()->regionName, "sleeve_blue");
  engine.StepFrames(20);
  EXPECT_EQ(completes, 0);
  // A starting animation is set and shown at once.
  figure->startingAnimation = "walk";
  figure->startingLoop = true;
  figure->Initialize(true);
  ASSERT_NE(figure->animationState()->GetCurrent(0), nullptr);
  EXPECT_NEAR(figure->skeleton()->FindBone("body")->rotation, 10, 1e-4);
}

TEST_F(FigureGraphicTest, AdvancesWithScaledFrameTimeAndZeroTimeUpdateShowsThePose) {
  // What the game's play helper does: clear, set on track 0, speed, update once with zero time.
  AnimationState* state = figure->animationState();
  state->ClearTracks();
  auto entry = state->SetAnimation(0, "walk", true);
  entry->timeScale = 2;
  figure->Update(0);
  EXPECT_EQ(entry->trackTime(), 0);
  EXPECT_NEAR(figure->skeleton()->FindBone("body")->rotation, 10, 1e-4);
  UIMesh mesh = Mesh();
  ExpectNear(mesh.vertices[2].position, figure->skeleton()->FindBone("body")->LocalToWorld({20, 30}),
             "mesh follows the zero-time pose");

  Time::SetTimeScale(0.5f);
  figure->timeScale = 0.5f;
  engine.StepFrames(4);  // 4 x 0.125 x 0.5 (game) x 0.5 (figure) x 2 (entry)
  EXPECT_FLOAT_EQ(entry->trackTime(), 0.25f);
  figure->freeze = true;
  engine.StepFrames(4);
  EXPECT_FLOAT_EQ(entry->trackTime(), 0.25f);
}

TEST_F(FigureGraphicTest, FittingTheRectToTheBoundsKeepsTheFigureInPlace) {
  heroGo->transform()->anchoredPosition = {300, 400};
  auto before = Mesh();
  ASSERT_TRUE(figure->MatchRectTransformWithBounds());
  Transform* t = heroGo->transform();
  // Setup pose: torso x -20..20, y 20..80; sleeve x 15..25, y 80..120.
  EXPECT_EQ(t->sizeDelta, (Vector2{45, 100}));
  EXPECT_NEAR(t->pivot.x, 20 / 45.0f, 1e-6);
  EXPECT_NEAR(t->pivot.y, -0.2f, 1e-6);
  Rect r = t->rect();
  EXPECT_NEAR(r.x, -20, 1e-4);
  EXPECT_NEAR(r.y, 20, 1e-4);
  // The origin (the pivot) did not move, so neither did the drawing.
  EXPECT_EQ(t->position(), (Vector3{300, 400, 0}));
  EXPECT_EQ(Mesh().vertices[0].position, before.vertices[0].position);

  // Nothing attached: nothing to fit to.
  figure->skeleton()->SetAttachment("arm", std::nullopt);
  figure->skeleton()->SetAttachment("body", std::nullopt);
  EXPECT_FALSE(figure->MatchRectTransformWithBounds());
  EXPECT_EQ(t->sizeDelta, (Vector2{45, 100}));
}

TEST_F(FigureGraphicTest, AFollowerSitsOnItsBoneInItsOwnParentsSpace) {
  // The hero turned a quarter, at half size, at (100, 0).
  Transform* hero = heroGo->transform();
  hero->anchoredPosition = {100, 0};
  hero->localScale = {0.5f, 0.5f, 1};
  hero->SetLocalEulerAngles({0, 0, 90});
  // The follower lives under another node at (5, 5).
  GameObject* stage = GameObject::Create("Stage");
  stage->transform()->anchoredPosition = {5, 5};
  GameObject* handGo = GameObject::Create("handFollower", stage->transform());
  auto* follower = handGo->AddComponent<BoneFollower>();
  follower->figureGraphic = figure;
  ASSERT_TRUE(follower->SetBone("hand"));
  EXPECT_FALSE(follower->SetBone("juese99"));
  follower->SetBone("hand");
  follower->Initialize();
  // Hand at (20, 120) in the skeleton: half size (10, 60), a quarter turn (-60, 10), plus (100, 0).
  ExpectNear(handGo->transform()->position(), {40, 10}, "world");
  ExpectNear(handGo->transform()->anchoredPosition, {35, 5}, "anchored");
  EXPECT_NEAR(handGo->transform()->eulerAngles().z, 180, 1e-3);  // the hero's 90 plus the bone's 90

  // It keeps following as the figure animates, frame by frame.
  figure->animationState()->SetAnimation(0, "walk", true);
  for (int i = 0; i < 6; ++i) {
    engine.Step();
    Bone* hand = figure->skeleton()->FindBone("hand");
    ExpectNear(handGo->transform()->position(), hero->TransformPoint({hand->worldX(), hand->worldY()}), "frame");
  }
  // A rebuilt figure has new bones; the follower finds its bone again.
  figure->Initialize(true);
  engine.Step();
  ExpectNear(handGo->transform()->position(), {40, 10}, "after rebuild");
  EXPECT_EQ(follower->bone(), figure->skeleton()->FindBone("hand"));
}

TEST_F(FigureGraphicTest, AFigureWithoutDataDrawsNothing) {
  GameObject* go = GameObject::Create("empty");
  auto* empty = go->AddComponent<FigureGraphic>();
  UIMesh mesh;
  mesh.vertices.resize(3);
  empty->PopulateMesh(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_EQ(empty->skeleton(), nullptr);
  EXPECT_EQ(empty->mainTexture(), nullptr);
  EXPECT_FALSE(empty->MatchRectTransformWithBounds());
  engine.StepFrames(2);
}

}  // namespace
}  // namespace Gs
