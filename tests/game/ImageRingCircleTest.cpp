// The ring sector image: angle setting, the mesh (quads, order, radii,
// direction, the alpha fade, texture coordinates), the kept mesh and its
// rebuilds, and the template properties.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"
#include "game/ui/ImageRingCircle.h"

namespace {

// The rect is twice as wide as it is high, so a radius taken from the height would show at once:
// half the width is 100, half the height 50. Tests write the ring's public fields and read the
// result through Mesh(), with no step needed in between.
class ImageRingCircleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gs::GameObject* go = Gs::GameObject::Create("stickShadow");
    go->transform()->sizeDelta = {200, 100};
    ring = go->AddComponent<ImageRingCircle>();
  }
  // Goes through PopulateMesh, which hands out the kept mesh or builds a new one; meshBuildCount
  // tells which of the two happened.
  Gs::UIMesh Mesh() {
    Gs::UIMesh mesh;
    ring->PopulateMesh(mesh);
    return mesh;
  }
  // Turns radius and angle into a point around the pivot, with 0 degrees to the right and positive
  // angles counter-clockwise.
  static void ExpectAt(Gs::Vector2 p, float radius, float degrees, const char* what) {
    float a = degrees * Gs::Mathf::Deg2Rad;
    EXPECT_NEAR(p.x, radius * std::cos(a), 1e-3f) << what;
    EXPECT_NEAR(p.y, radius * std::sin(a), 1e-3f) << what;
  }
  Gs::Engine engine;
  ImageRingCircle* ring = nullptr;
};

TEST_F(ImageRingCircleTest, DefaultsAndMaxAngleSetting) {
  EXPECT_EQ(ring->segements, 5000);
  EXPECT_FLOAT_EQ(ring->maxAngle, 360);
  EXPECT_FLOAT_EQ(ring->innerRadiusScale, 1);
  EXPECT_FLOAT_EQ(ring->outerRadiusScale, 0.3f);
  EXPECT_FALSE(ring->isRefresh);
  EXPECT_TRUE(ring->isIncreasedAlpha);
  EXPECT_FLOAT_EQ(ring->alphaMax, 60);

  struct Case {
    float given, stored;
  };
  // An angle of -180 or less gets 360 added, once: -200 becomes 160 and -180 becomes 180, while
  // -170 is left alone. The addition is not repeated, so -540 ends at -180.
  for (Case c : {Case{-200, 160}, Case{-180, 180}, Case{-170, -170}, Case{90, 90}, Case{-540, -180}}) {
    ring->SetMaxAngle(c.given);
    EXPECT_FLOAT_EQ(ring->maxAngle, c.stored) << c.given;
  }
  ring->SetRefresh(true);
  EXPECT_TRUE(ring->isRefresh);
}

TEST_F(ImageRingCircleTest, QuarterTurnInFourQuadsFadingToFortyEight) {
  ring->segements = 4;
  ring->maxAngle = 90;
  ring->color = {1, 0.5f, 0.25f, 1};
  Gs::UIMesh mesh = Mesh();
  // Quads share no vertices: 4 quads of 4 vertices make 16, and two triangles each make 24
  // indices.
  ASSERT_EQ(mesh.vertices.size(), 16u);
  ASSERT_EQ(mesh.indices.size(), 24u);
  // r1 = 100 (half the width), r2 = 30; quad i is A(i-1), A(i), B(i), B(i-1).
  for (int q = 0; q < 4; ++q) {
    const Gs::UIVertex* v = &mesh.vertices[static_cast<size_t>(q) * 4];
    // A sweep of 90 degrees over 4 segments is 22.5 degrees for each quad.
    float from = 22.5f * static_cast<float>(q), to = 22.5f * static_cast<float>(q + 1);
    ExpectAt(v[0].position, 100, from, "A(i-1)");
    ExpectAt(v[1].position, 100, to, "A(i)");
    ExpectAt(v[2].position, 30, to, "B(i)");
    ExpectAt(v[3].position, 30, from, "B(i-1)");
    // Index of the quad's first vertex. Both triangles start there and share the diagonal from b
    // to b + 2.
    int b = q * 4;
    std::vector<int> tri(mesh.indices.begin() + q * 6, mesh.indices.begin() + q * 6 + 6);
    EXPECT_EQ(tri, (std::vector<int>{b, b + 1, b + 2, b, b + 2, b + 3}));
    // Pair i's alpha is floor(60 i / 5): 0, 12, 24, 36, 48.
    EXPECT_NEAR(v[0].color.a * 255, 12.0f * static_cast<float>(q), 1e-3f);
    // The divisor is one more than the number of segments, so the last pair reaches 48 and never
    // the full 60.
    EXPECT_NEAR(v[1].color.a * 255, 12.0f * static_cast<float>(q + 1), 1e-3f);
    EXPECT_FLOAT_EQ(v[1].color.g, 0.5f) << "the colour channels are the image's";
  }
  // Vertex 13 is the second vertex of the last quad, the outer point at the end of the sweep.
  EXPECT_NEAR(mesh.vertices[13].color.a * 255, 48, 1e-3f);
  ExpectAt(mesh.vertices[13].position, 100, 90, "the sector ends a quarter turn on");

  // A negative angle sweeps clockwise; without the fade the image's alpha stays.
  ring->maxAngle = -90;
  ring->isIncreasedAlpha = false;
  ring->color.a = 0.7f;
  mesh = Mesh();
  ExpectAt(mesh.vertices[1].position, 100, -22.5f, "clockwise");
  EXPECT_FLOAT_EQ(mesh.vertices[15].color.a, 0.7f);
}

TEST_F(ImageRingCircleTest, FadeUsesTheIntegerPartAndStaysOnTheByteScale) {
  ring->segements = 2;
  // Vertex 1 belongs to pair 1 and the divisor is 2 + 1. Vertex 5, used below, is the second
  // quad's outer end, pair 2: 1000 * 2 / 3.
  ring->alphaMax = 100;  // 100 * 1 / 3 = 33.3 -> 33
  EXPECT_NEAR(Mesh().vertices[1].color.a * 255, 33, 1e-3f);
  ring->alphaMax = 1000;  // 666 -> held at 255
  EXPECT_FLOAT_EQ(Mesh().vertices[5].color.a, 1);
}

TEST_F(ImageRingCircleTest, NoQuadsWithoutSegments) {
  // The value -1 matters on its own: it would make the fade's divisor, segments + 1, zero.
  for (int segments : {0, -1, -7}) {
    ring->segements = segments;
    Gs::UIMesh mesh = Mesh();
    EXPECT_TRUE(mesh.vertices.empty()) << segments;
    EXPECT_TRUE(mesh.indices.empty()) << segments;
  }
}

TEST_F(ImageRingCircleTest, SpriteRectIsSpreadOverTheRectCentredOnThePivot) {
  auto texture = std::make_shared<Gs::Texture2D>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
  auto sprite = std::make_shared<Gs::Sprite>();
  sprite->texture = texture;
  sprite->textureRect = {32, 0, 32, 32};  // the bottom-right quarter of the page
  ring->sprite = sprite;
  ring->segements = 4;
  ring->maxAngle = 360;
  ring->innerRadiusScale = 1;
  // Puts the B points on the pivot, so the ring becomes a full disc and the centre's texture
  // coordinates can be checked.
  ring->outerRadiusScale = 0;
  Gs::UIMesh mesh = Mesh();
  // Rect 200 x 100: x spans the sprite's width over 200, y over 100.
  const Gs::UIVertex& a0 = mesh.vertices[0];  // (100, 0): the rect's right edge at mid height
  // The sprite covers u and v from 0.5 to 1 on the 64-pixel page. The rect's right edge is the end
  // of that u range, 1.0, and mid height is the middle of the v range, 0.75.
  EXPECT_NEAR(a0.uv.x, 1.0f, 1e-5f);
  EXPECT_NEAR(a0.uv.y, 0.75f, 1e-5f) << "v counts from the top row";
  const Gs::UIVertex& centre = mesh.vertices[2];  // B on radius 0: the pivot
  EXPECT_NEAR(centre.uv.x, 0.75f, 1e-5f);
  EXPECT_NEAR(centre.uv.y, 0.75f, 1e-5f);
  const Gs::UIVertex& top = mesh.vertices[1];  // (0, 100): above the rect, past the sprite's top
  EXPECT_NEAR(top.uv.x, 0.75f, 1e-5f);
  // The point lies 150 units above the rect's bottom edge, 1.5 times its height, so v = 1 - 1.5 *
  // 0.5 = 0.25. Coordinates outside the sprite are not clamped.
  EXPECT_NEAR(top.uv.y, 0.25f, 1e-5f);
  EXPECT_EQ(ring->mainTexture(), texture);
}

TEST_F(ImageRingCircleTest, MeshIsKeptUntilSomethingChangesOrRefreshAsksEveryFrame) {
  ring->segements = 8;
  Mesh();
  // Nothing has changed since the first call, so the kept mesh is reused and the count stays at 1.
  Mesh();
  EXPECT_EQ(ring->meshBuildCount(), 1);
  ring->maxAngle = 45;
  Mesh();
  EXPECT_EQ(ring->meshBuildCount(), 2);
  // The size belongs to the transform and not to the ring, yet the kept mesh has to notice it too,
  // since both radii depend on the width.
  ring->transform()->sizeDelta = {300, 100};
  Gs::UIMesh wider = Mesh();
  EXPECT_EQ(ring->meshBuildCount(), 3);
  ExpectAt(wider.vertices[0].position, 150, 0, "radius follows the rect");
  // Forces a rebuild even though no field and no size has changed.
  ring->SetVerticesDirty();
  Mesh();
  EXPECT_EQ(ring->meshBuildCount(), 4);

  // Passing frames alone do not make the mesh stale; once refresh is on, each of the three steps
  // below costs one build, taking the count from 4 to 7.
  engine.StepFrames(3);
  Mesh();
  EXPECT_EQ(ring->meshBuildCount(), 4);
  ring->SetRefresh(true);
  for (int i = 0; i < 3; ++i) {
    engine.Step();
    Mesh();
  }
  EXPECT_EQ(ring->meshBuildCount(), 7);
}

TEST_F(ImageRingCircleTest, TemplatePropertiesFillTheFieldsOrAreRefused) {
  // One call sets the ring's own fields together with the colour and raycast flag it shares with
  // other graphics.
  ring->ApplyTemplateProperties(nlohmann::json::parse(R"({"type": "ImageRingCircle", "segements": 120,
      "maxAngle": -60, "innerRadiusScale": 0.9, "outerRadiusScale": 0.2, "isRefresh": true,
      "isIncreasedAlpha": false, "alphaMax": 80, "color": [1, 0, 0, 0.5], "raycastTarget": false})"));
  EXPECT_EQ(ring->segements, 120);
  EXPECT_FLOAT_EQ(ring->maxAngle, -60);
  EXPECT_FLOAT_EQ(ring->innerRadiusScale, 0.9f);
  EXPECT_FLOAT_EQ(ring->outerRadiusScale, 0.2f);
  EXPECT_TRUE(ring->isRefresh);
  EXPECT_FALSE(ring->isIncreasedAlpha);
  EXPECT_FLOAT_EQ(ring->alphaMax, 80);
  EXPECT_EQ(ring->color, (Gs::Color{1, 0, 0, 0.5f}));
  EXPECT_FALSE(ring->raycastTarget);

  // In order: a fraction where a whole number is needed, a segment count above the accepted range,
  // text for a number, a number for a flag, a colour with two parts, and an array in place of an
  // object.
  for (const char* bad : {R"({"segements": 1.5})", R"({"segements": 100001})", R"({"maxAngle": "wide"})",
                          R"({"isRefresh": 1})", R"({"color": [1, 0]})", R"([1, 2])"}) {
    // The JSON library's own exceptions do not derive from std::invalid_argument, so a wrong type
    // has to be turned into this one for callers to catch a single kind.
    EXPECT_THROW(ring->ApplyTemplateProperties(nlohmann::json::parse(bad)), std::invalid_argument) << bad;
  }
}

}  // namespace
