// UI drawing without a backend: meshes of images, the draw list (matrices,
// y-down conversion, canvas-group alpha, clipping, batching, grey-out), text
// layout with the built-in font, particles, atlases and loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlasBuilder.h"
#include "engine/render/TextureLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace {

using namespace Gs;

// Each test gets its own engine with one canvas, and Box hangs objects under that canvas. Draw
// then turns the whole tree into a fresh draw list. Errors and warnings logged meanwhile land in
// `errors` in the order they were raised, so a test can check the latest ones from the back.
class UiGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    root = canvasGo->transform();
    // The handler captures `this`, so its id is kept and TearDown removes it; left registered, it
    // would push into a destroyed fixture on the next log line.
    logId = Debug::AddHandler([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error || t == LogType::Warning) errors.push_back(m);
    }, false);
    // The echo switch is static and outlives the fixture, which is why TearDown turns it back on
    // for later tests.
    Debug::SetConsoleEcho(false);
  }
  void TearDown() override {
    Debug::RemoveHandler(logId);
    Debug::SetConsoleEcho(true);
  }
  // `pos` is a position on the canvas even when a parent is given: a child placed at x 550 under a
  // parent at x 500 stays at 550. Both anchors share one point, so sizeDelta is the full size, not
  // an offset from the parent's size. The pivot keeps its default, the middle, so `pos` is the
  // box's centre.
  GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent ? parent : root);
    Transform* t = go->transform();
    t->anchorMin = t->anchorMax = {0, 0};
    t->SetPosition({pos.x, pos.y, 0});
    t->sizeDelta = size;
    return go;
  }
  // A new list is filled on each call, so counts never include vertices or batches from an earlier
  // Draw in the same test.
  DrawList Draw() {
    DrawList list;
    renderer.Build(engine, list);
    return list;
  }

  // Declared first, the engine exists before SetUp creates the canvas and is destroyed after the
  // other members.
  Engine engine;
  Transform* root = nullptr;
  UIRenderer renderer;
  std::vector<std::string> errors;
  int logId = 0;
};

// The texture is twice the sprite's size each way, so the sprite's rect covers only a quarter of
// it and code that mistakes the texture size for the sprite size shows up. Each call makes a new
// texture; reuse the returned sprite where two images must share one.
std::shared_ptr<Sprite> TestSprite(int w, int h, float ppu = 100, Vector4 border = {}) {
  auto tex = TextureLoader::Solid("t", w * 2, h * 2, 255, 255, 255);
  return TextureLoader::CreateSprite("s", tex, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f},
                                     ppu, border);
}

// Adds half the absolute cross product of two edges for each triangle, so winding does not matter:
// (0,0), (4,0), (0,2) gives |4 * 2 - 0 * 0| / 2 = 4. Overlapping triangles count twice, so an
// overlap raises the sum above the covered area.
float MeshArea(const UIMesh& m) {
  float area = 0;
  // Writing the bound as i + 2 < size keeps an empty index list from wrapping the unsigned size
  // below zero.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector2 a = m.vertices[static_cast<size_t>(m.indices[i])].position;
    Vector2 b = m.vertices[static_cast<size_t>(m.indices[i + 1])].position;
    Vector2 c = m.vertices[static_cast<size_t>(m.indices[i + 2])].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// The native size is pixels * 100 / ppu: 64 pixels at 200 give 32 units, at 50 they give 128. The
// starting anchors are spread apart on purpose, because sizeDelta equals the size only once they
// meet.
TEST_F(UiGraphicsTest, SetNativeSizeUsesTheSpritePixelsAndCollapsesTheAnchors) {
  struct {
    float ppu;
    Vector2 expected;
  } cases[] = {{100, {64, 32}}, {200, {32, 16}}, {50, {128, 64}}};
  for (const auto& c : cases) {
    GameObject* go = Box("Img", {0, 0}, {10, 10});
    Transform* t = go->transform();
    t->anchorMin = {0.2f, 0.3f};
    t->anchorMax = {0.8f, 0.9f};
    t->pivot = {0, 1};
    t->anchoredPosition = {7, 9};
    auto* img = go->AddComponent<Image>();
    img->SetNativeSize();  // no sprite: nothing happens
    EXPECT_EQ(t->anchorMax, (Vector2{0.8f, 0.9f}));
    img->sprite = TestSprite(64, 32, c.ppu);
    img->SetNativeSize();
    EXPECT_EQ(t->sizeDelta, c.expected);
    // anchorMax moves to anchorMin, not the other way round, while the pivot and anchored position
    // keep their values.
    EXPECT_EQ(t->anchorMax, (Vector2{0.2f, 0.3f}));
    EXPECT_EQ(t->pivot, (Vector2{0, 1}));
    EXPECT_EQ(t->anchoredPosition, (Vector2{7, 9}));
  }
}

// One mesh is passed to PopulateMesh throughout, so the checks also rely on each call replacing
// the previous contents; leftovers would add to the area.
TEST_F(UiGraphicsTest, ImageTypesBuildTheirMeshes) {
  GameObject* go = Box("Img", {500, 500}, {300, 200});
  auto* img = go->AddComponent<Image>();
  img->sprite = TestSprite(60, 60, 100, {20, 20, 20, 20});
  UIMesh mesh;

  img->type = Image::Type::Sliced;
  img->PopulateMesh(mesh);
  // Borders on four sides cut the sprite into 3 by 3 pieces, and each piece has four vertices of
  // its own instead of sharing corners with its neighbours.
  EXPECT_EQ(mesh.vertices.size(), 9u * 4);
  EXPECT_NEAR(MeshArea(mesh), 300 * 200, 1e-2);
  // The bottom-left corner piece keeps its 20-unit border.
  float minCorner = 1e9f;
  // The rect is centred on the pivot, so it spans x -150..150 and y -100..100. Skipping vertices
  // on the left and bottom edges leaves the inner edge of the left column as the smallest x: -150
  // + 20 = -130.
  for (const UIVertex& v : mesh.vertices) {
    if (v.position.x > -150 && v.position.y > -100) minCorner = std::min(minCorner, v.position.x);
  }
  EXPECT_NEAR(minCorner, -130, 1e-3);
  img->fillCenter = false;
  img->PopulateMesh(mesh);
  // The missing centre is 300 - 2 * 20 = 260 wide and 200 - 2 * 20 = 160 high, which leaves a
  // frame of 60000 - 41600 = 18400.
  EXPECT_NEAR(MeshArea(mesh), 300 * 200 - 260 * 160, 1e-2);

  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Horizontal;
  img->fillAmount = 0.25f;
  img->PopulateMesh(mesh);
  EXPECT_NEAR(MeshArea(mesh), 75 * 200, 1e-2);
  img->fillMethod = Image::FillMethod::Radial360;
  // On a square, every eighth of a turn from an edge middle covers an eighth of the area.
  go->transform()->sizeDelta = {200, 200};
  // Rays at multiples of an eighth meet the square at edge middles and corners, cutting it into
  // equal triangles of 40000 / 8 = 5000; 0.375 therefore gives 15000. At other angles the area is
  // not proportional to the amount, so such values do not belong in this list.
  for (float amount : {0.125f, 0.25f, 0.375f, 0.625f, 0.875f}) {
    img->fillAmount = amount;
    img->PopulateMesh(mesh);
    EXPECT_NEAR(MeshArea(mesh), 200 * 200 * amount, 1.0) << amount;
  }
  img->fillAmount = 0;
  img->PopulateMesh(mesh);
  EXPECT_TRUE(mesh.indices.empty());
}

TEST_F(UiGraphicsTest, DrawListConvertsToYDownPixelsWithRotationAndMirror) {
  GameObject* a = Box("A", {100, 200}, {40, 20});
  a->AddComponent<Image>();
  DrawList list = Draw();
  ASSERT_EQ(list.vertices.size(), 4u);
  // bl, tl, tr, br of an unrotated quad: x 80..120, y-up 190..210 -> y-down 2226..2246.
  EXPECT_FLOAT_EQ(list.vertices[0].x, 80);
  EXPECT_FLOAT_EQ(list.vertices[0].y, 2436 - 190);
  EXPECT_FLOAT_EQ(list.vertices[2].x, 120);
  EXPECT_FLOAT_EQ(list.vertices[2].y, 2436 - 210);

  // Moving the pivot to the bottom edge leaves it at (100, 200), so the unrotated box would reach
  // from y 200 up to 220. The half turns about y and z cancel out in x and flip y: the top-left
  // corner, (-20, 20) from the pivot, goes to (-20, -20), which is (80, 180) on the canvas.
  a->transform()->pivot = {0.5f, 0};
  a->transform()->SetLocalEulerAngles({0, 180, 180});
  list = Draw();
  // The top-left corner (uv v = 0) now lies below the pivot, and left stays left.
  EXPECT_NEAR(list.vertices[1].x, 80, 1e-3);
  EXPECT_NEAR(list.vertices[1].y, 2436 - (200 - 20), 1e-3);

  // A quarter turn takes (x, y) to (-y, x), so the top-right corner at (20, 20) from the pivot
  // lands at (-20, 20).
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  list = Draw();
  // Counter-clockwise: the top-right corner swings to the left.
  EXPECT_NEAR(list.vertices[2].x, 100 - 20, 1e-3);
}

// The expected alphas are products scaled to 255: 0.5 * 0.5 * 0.8 gives 51. The other two cases
// both give 0.5 * 0.8, or 102, one by leaving out the outer group and the other by leaving out the
// disabled inner one.
TEST_F(UiGraphicsTest, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject* outer = Box("Outer", {500, 500}, {100, 100});
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = Box("Inner", {500, 500}, {100, 100}, outer->transform());
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  auto* img = inner->AddComponent<Image>();
  img->color = Color(1, 1, 1, 0.8f);
  struct {
    bool ignoreParent;
    bool innerEnabled;
    int alpha;
  } cases[] = {{false, true, 51}, {true, true, 102}, {false, false, 102}};
  for (const auto& c : cases) {
    innerGroup->ignoreParentGroups = c.ignoreParent;
    innerGroup->SetEnabled(c.innerEnabled);
    DrawList list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].a, c.alpha);
  }
  outer->GetComponent<CanvasGroup>()->alpha = 0;
  // The last case left the inner group disabled; it is switched back on so that the zero has to
  // come down through an active group.
  innerGroup->SetEnabled(true);
  innerGroup->ignoreParentGroups = false;
  EXPECT_TRUE(Draw().vertices.empty()) << "nothing is sent for an invisible group";
}

TEST_F(UiGraphicsTest, MasksClipDrawingAndNestedMasksIntersect) {
  GameObject* view = Box("View", {500, 500}, {200, 100});
  view->AddComponent<RectMask2D>();
  GameObject* inner = Box("Inner", {550, 500}, {200, 200}, view->transform());
  inner->AddComponent<RectMask2D>();
  inner->AddComponent<Image>();
  // Being a child of Inner, this image is under both masks, and its x and y of 1975..2025 miss the
  // shared area entirely. View has no graphic, so the one batch left is Inner's own image.
  GameObject* outside = Box("Outside", {2000, 2000}, {50, 50}, inner->transform());
  outside->AddComponent<Image>();
  DrawList list = Draw();
  ASSERT_EQ(list.batches.size(), 1u) << "the graphic outside the mask is not sent";
  const DrawBatch& b = list.batches[0];
  EXPECT_TRUE(b.clipped);
  // View x 400..600, y 450..550; Inner x 450..650, y 400..600 -> x 450..600, y 450..550.
  EXPECT_EQ(b.clip, (ClipRect{450, 2436 - 550, 150, 100}));
}

TEST_F(UiGraphicsTest, NeighboursSharingATextureBatchTogether) {
  auto shared = TestSprite(10, 10);
  auto other = TestSprite(10, 10);
  // Each call adds a later sibling, and siblings are drawn in creation order, so the order of the
  // make calls decides who neighbours whom.
  auto make = [&](std::shared_ptr<Sprite> s) {
    GameObject* go = Box("S", {100, 100}, {10, 10});
    go->AddComponent<Image>()->sprite = std::move(s);
    return go;
  };
  make(shared);
  make(shared);
  GameObject* third = make(shared);
  EXPECT_EQ(Draw().batches.size(), 1u);
  third->GetComponent<Image>()->sprite = other;
  make(shared);
  // The order is now shared, shared, other, shared. The last image cannot join the first two
  // across the different texture, since that would change the drawing order, so three batches
  // remain.
  EXPECT_EQ(Draw().batches.size(), 3u);
  auto grey = std::make_shared<Material>();
  grey->SetFloat(Material::kGreyRate, 1);
  third->GetComponent<Image>()->sprite = shared;
  third->GetComponent<Image>()->material = grey;
  // The third image has the shared texture again, but its grey rate differs, and that alone splits
  // the run into the same three parts. graphicCount still counts the four images, not the batches.
  DrawList list = Draw();
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[1].grey, 1.0f);
  EXPECT_EQ(list.graphicCount, 4);
}

class BadMesh : public Graphic {
 public:
  void PopulateMesh(UIMesh& mesh) override {
    mesh.Clear();
    mesh.vertices.push_back({{0, 0}, color, {0, 0}});
    mesh.indices = {0, 0, 7};  // points past the vertices
  }
};

// A graphic with an index out of range is dropped whole and not counted, while the one after it is
// still drawn. The ring's rect has no size, yet it draws, because its shape comes from
// SetRingSector.
TEST_F(UiGraphicsTest, MeshesWithBadIndicesAreSkipped) {
  Box("Bad", {100, 100}, {10, 10})->AddComponent<BadMesh>();
  GameObject* ring = Box("Ring", {500, 500}, {0, 0});
  auto* mesh = ring->AddComponent<MeshGraphic>();
  mesh->SetRingSector(100, 150, 0, 90, 50);
  DrawList list = Draw();
  EXPECT_EQ(list.graphicCount, 1);
  // Each of the 50 segments is a quad of two triangles, hence six indices, 300 in total. The cast
  // below turns a negative index into a huge one, so it fails too.
  EXPECT_EQ(list.indices.size(), 50u * 6);
  for (int i : list.indices) EXPECT_LT(static_cast<size_t>(i), list.vertices.size());
}

// Widths are in pixels: 80 holds ten characters, so "the quick" (72) fits and the space at the
// break is dropped. A width of 0 sets no limit, leaving only the newline to break. In the last
// case two characters fit, but the comma would then open a line, so the character before it moves
// down with it.
TEST_F(UiGraphicsTest, TextBreaksLinesAtSpacesAndAroundCjkCharacters) {
  auto face = FontSystem::BuiltinFace(13);  // 8 px per character
  struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"the quick brown fox", 80, {"the quick", "brown fox"}},
      {"abcdefghijklmnop", 64, {"abcdefgh", "ijklmnop"}},  // a word wider than the line splits
      {"one\ntwo three", 0, {"one", "two three"}},
      {"你好世界朋友", 32, {"你好世界", "朋友"}},
      {"你好，世界", 16, {"你", "好，", "世界"}},  // the comma does not start a line
  };
  for (const auto& c : cases) {
    auto lines = BreakTextLines(c.text, *face, c.width);
    std::vector<std::string> got;
    for (const auto& l : lines) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

// The fields are changed directly between checks, so lines() has to follow the current values each
// time. Two lines fit into a height of 30 but not 20. Vertical overflow brings the second line
// back, and horizontal overflow turns off wrapping, leaving one line.
TEST_F(UiGraphicsTest, TextWrapsToItsRectAndTruncatesToWholeLines) {
  GameObject* go = Box("Label", {500, 500}, {80, 30});
  auto* text = go->AddComponent<Text>();
  text->font = Font::Builtin();
  text->fontSize = 13;
  text->text = "the quick brown fox";
  EXPECT_EQ(text->lines().size(), 2u);
  go->transform()->sizeDelta.y = 20;
  EXPECT_EQ(text->lines().size(), 1u);
  text->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(text->lines().size(), 2u);
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(text->lines().size(), 1u);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 19 * 8);
  UIMesh mesh;
  text->alignment = TextAnchor::MiddleRight;
  text->PopulateMesh(mesh);
  // The whole text is one quad over its own texture, so the vertex count does not grow with the
  // characters.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(mesh.vertices[2].position.x, 40) << "right-aligned to the rect's right edge";
  ASSERT_NE(text->mainTexture(), nullptr);
  EXPECT_EQ(text->mainTexture()->width, 19 * 8);
  // Unknown characters still draw (as '?'), and an empty string draws nothing.
  text->text = "é";
  text->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 4u);
  text->text.clear();
  text->PopulateMesh(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(UiGraphicsTest, ParticlesAreDeterministicFromTheEngineSeedAndStopWithChildren) {
  // Each run builds a separate engine that dies with its objects, so nothing carries over but the
  // seed; only plain numbers are returned. Speeds are drawn from a range, which lets the seed show
  // in the x positions.
  auto run = [](uint32_t seed) {
    Engine e;
    e.random().InitState(seed);
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Sparks", canvasGo->transform());
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->bursts = {{0, 30}, {0.5f, 20}};
    ps->startSpeedMin = 100;
    ps->startSpeedMax = 400;
    ps->gravity = 500;
    // With equal limits no particle dies early by chance, so after 40 frames, past the second
    // burst and before the first particles expire, the count is exactly 30 + 20.
    ps->startLifetimeMin = ps->startLifetimeMax = 2;
    GameObject* child = GameObject::Create("Child", go->transform());
    auto* kid = child->AddComponent<ParticleSystem>();
    // The child does not start by itself, so its particles prove that Play reached it, as Stop
    // must reach it later.
    kid->playOnAwake = false;
    kid->looping = true;
    kid->rateOverTime = 30;
    ps->Play();  // children too
    e.StepFrames(40);
    UIMesh mesh;
    ps->PopulateMesh(mesh);
    std::vector<float> xs;
    for (const UIVertex& v : mesh.vertices) xs.push_back(v.position.x);
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_GT(kid->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(kid->isEmitting());
    e.StepFrames(200);
    EXPECT_FALSE(ps->IsAlive()) << "stopped systems finish their particles";
    return xs;
  };
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// "huge" is larger than the 64-pixel page and still has to be packed, which needs at least a
// second page. "bad" offers 3 bytes where 4 * 4 * 4 = 64 are needed, so it is refused and not
// counted.
TEST_F(UiGraphicsTest, AtlasBuilderPacksSpritesThatMapBackToTheirPixels) {
  SpriteAtlasBuilder builder("test", 64, 2);
  auto pattern = [](int w, int h, uint8_t seed) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    // Neighbouring pixels differ by 28 in each channel and the seed shifts each sprite, so a copy
    // that is off by a pixel or mixed up with another sprite is noticed.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + seed);
    return px;
  };
  EXPECT_TRUE(builder.Add("a", 20, 10, pattern(20, 10, 1)));
  EXPECT_TRUE(builder.Add("b", 30, 30, pattern(30, 30, 2)));
  EXPECT_TRUE(builder.Add("c", 25, 12, pattern(25, 12, 3)));
  EXPECT_TRUE(builder.Add("huge", 100, 80, pattern(100, 80, 4)));
  EXPECT_FALSE(builder.Add("bad", 4, 4, std::vector<uint8_t>(3)));
  auto atlas = builder.Build();
  EXPECT_EQ(atlas->spriteCount(), 4);
  EXPECT_GE(builder.pages().size(), 2u);
  for (auto [name, w, h, seed] : {std::tuple{"a", 20, 10, 1}, {"b", 30, 30, 2}, {"c", 25, 12, 3}, {"huge", 100, 80, 4}}) {
    auto sprite = atlas->GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    const Texture2D& page = *sprite->texture;
    auto expected = pattern(w, h, static_cast<uint8_t>(seed));
    int x0 = static_cast<int>(sprite->textureRect.x);
    // textureRect counts up from the page's bottom while the pixels are stored top row first. On a
    // page 64 high, a rect at y 50 with height 10 starts in row 64 - 60 = 4.
    int top = page.height - static_cast<int>(sprite->textureRect.y + sprite->textureRect.height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t s = static_cast<size_t>((y * w + x) * 4);
        size_t d = static_cast<size_t>(((top + y) * page.width + x0 + x) * 4);
        ASSERT_EQ(page.pixels[d], expected[s]) << name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(UiGraphicsTest, LoadersWithoutABackendGiveNoneAndOneLineNamingTheFile) {
  std::vector<uint8_t> junk = {1, 2, 3, 4};
  // The junk load may log a line as well, so the number of errors depends on the decoder; the
  // checks below count back from the end.
  if (!TextureLoader::HasDecoder()) {
    EXPECT_EQ(TextureLoader::LoadFromMemory("junk.png", junk), nullptr);
  }
  EXPECT_EQ(TextureLoader::LoadFromFile("/nonexistent/missing.png"), nullptr);
  EXPECT_EQ(Font::LoadFromFile("/nonexistent/missing.ttf"), nullptr);
  // Must stop the test here if it fails, because size() - 2 would wrap on a shorter list. Finding
  // missing.png second to last also shows that the font loader logged just one line.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_NE(errors[errors.size() - 2].find("missing.png"), std::string::npos);
  EXPECT_NE(errors.back().find("missing.ttf"), std::string::npos);
  // A text whose font failed to load still draws with the fallback.
  GameObject* go = Box("Label", {500, 500}, {300, 100});
  auto* text = go->AddComponent<Text>();
  text->font = nullptr;
  text->text = "OK";
  UIMesh mesh;
  text->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST_F(UiGraphicsTest, ScrollViewDragsItsContentAndClampsIt) {
  EventSystem events(engine);
  GameObject* view = Box("View", {500, 500}, {400, 300});
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  GameObject* content = GameObject::Create("Content", view->transform());
  Transform* ct = content->transform();
  // With anchor and pivot both at the top middle, an anchored y of 0 shows the top of the content,
  // and scrolling down makes it grow to 1000 - 300 = 700.
  ct->anchorMin = ct->anchorMax = {0.5f, 1};
  ct->pivot = {0.5f, 1};
  ct->sizeDelta = {400, 1000};
  scroll->content = ct;
  engine.Step();
  events.queue().TouchDown(0, {500, 500});
  // Press and move are queued for the same frame and handled in order, and the full distance from
  // the press counts: 650 - 500 = 150.
  events.queue().TouchMove(0, {520, 650});  // up by 150, sideways ignored
  engine.Step();
  EXPECT_FLOAT_EQ(ct->anchoredPosition.y, 150);
  EXPECT_FLOAT_EQ(ct->anchoredPosition.x, 0);
  events.queue().TouchMove(0, {520, 2000});  // far past the end: clamped at 1000 - 300
  engine.Step();
  EXPECT_FLOAT_EQ(ct->anchoredPosition.y, 700);
  // Far below the press point the drag would push the content under its start, so it clamps at 0.
  // With inertia off, the release adds no further movement.
  events.queue().TouchMove(0, {520, 0});
  events.queue().TouchUp(0, {520, 0});
  engine.Step();
  EXPECT_FLOAT_EQ(ct->anchoredPosition.y, 0);
}

}  // namespace
