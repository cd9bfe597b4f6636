// The asset types and template types the content relies on: sprite atlases,
// figures and fonts decoded from bundles, and the engine's UI components made
// from template JSON through the resolvers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureAsset.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/render/AtlasAsset.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteAtlasBuilder.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/template/EngineComponentTypes.h"
#include "engine/template/UITemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/framework/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that cannot be opened gives an empty vector, not an exception, so a caller that depends
// on the content has to check for that, as the font test does.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An 8 x 4 page: row 0 (the top) red, the other rows blue.
std::vector<uint8_t> PagePng(int width = 8, int height = 4) {
  // Four bytes for each pixel, in the order red, green, blue, alpha. The loop leaves green at the
  // 0 set here.
  std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
      p[0] = y == 0 ? 255 : 0;
      p[2] = y == 0 ? 0 : 255;
      p[3] = 255;
    }
  }
  fs::create_directories(GAPSTRIDE_TEST_TMP);
  // SavePNG writes to a path, so the image takes a detour through a file. The size is part of the
  // name, page_8x4.png for the default, so pages of different sizes do not overwrite each other.
  const fs::path path = fs::path(GAPSTRIDE_TEST_TMP) / ("page_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  std::string error;
  EXPECT_TRUE(Gs::Sdl::SavePNG(path.string(), width, height, rgba.data(), error)) << error;
  return ReadBytes(path);
}

// The two sprites complement each other: "top" gives a pivot and a border, while "corner" leaves
// both out and gives pixelsPerUnit. Together they show given values and defaults. They touch
// opposite corners of the page, which makes a flipped y visible.
const char* kAtlasJson = R"({"name": "Test", "pages": [{"file": "page.png", "width": 8, "height": 4, "sprites": [
    {"name": "top", "x": 0, "y": 0, "w": 2, "h": 1, "pivotX": 0.5, "pivotY": 0, "border": [1, 0, 1, 0]},
    {"name": "corner", "x": 6, "y": 3, "w": 2, "h": 1, "pixelsPerUnit": 50}]}]})";

// Each test gets a fresh log capture and a fresh engine, while the codecs and type registrations
// are global and set up for the whole suite.
class ContentTypes : public ::testing::Test {
 protected:
  // TemplateTypes inherits this, so it runs once for each of the two suites. A registration added
  // here has to bear being made twice in one program.
  static void SetUpTestSuite() {
    Gs::Sdl::InstallCodecs();
    Gs::RegisterAtlasAssetType();
    Gs::RegisterFigureAssetType();
    Gs::RegisterFontAssetType();
    Gs::RegisterEngineComponentTypes();
  }
  // The resolvers are global, and those of TemplateTypes capture the fixture object. They are
  // cleared before that object is gone, so no later template load can call into it.
  void TearDown() override { Gs::SetTemplateAssetResolvers({}); }

  // A bundle of one atlas asset made of `json` and the page bytes.
  static std::shared_ptr<Gs::AssetBundle> AtlasBundle(const std::string& json, std::vector<uint8_t> page) {
    Gs::AssetBundleWriter writer("spriteatlas/test.ab");
    Gs::AssetData data = Gs::AssetBundleWriter::MakeAsset("Test", "spriteatlas", "Test.atlas.json", json);
    // An empty page leaves the file out altogether, which is how the refusal test makes an atlas
    // whose image is not stored with it.
    if (!page.empty()) data.files.push_back({"page.png", std::move(page)});
    EXPECT_TRUE(writer.AddAsset(std::move(data)));
    return Gs::AssetBundle::LoadFromMemory(writer.Finish().value());
  }

  // Declared before the engine, so it is made first and destroyed last and also hears what the
  // engine logs while starting and shutting down.
  GapstrideTest::LogCapture log;
  Gs::Engine engine;
};

// ---------------------------------------------------------------------------
// Asset types
// ---------------------------------------------------------------------------

// Pages the loading thread prepared take the place of their bytes in the
// bundle: the atlas is made over them, and they decode from the copy of the
// bytes each page keeps.
TEST_F(ContentTypes, PreparedPagesReplaceTheirBytesInTheBundle) {
  // The bundle gets a copy of these bytes. This one stays for comparing sizes and content after
  // the bundle has given its own away.
  const std::vector<uint8_t> png = PagePng();
  auto bundle = AtlasBundle(kAtlasJson, png);
  ASSERT_NE(bundle, nullptr);
  // Taken before Prepare, because afterwards the count must have dropped by exactly the PNG's
  // size. A different drop would mean that the bytes are still counted or that something else was
  // released.
  const size_t held = bundle->contentBytes();
  EXPECT_EQ(bundle->Prepare(2), 1);
  EXPECT_TRUE(bundle->FindAsset("Test")->Companion("page.png")->bytes.empty());
  EXPECT_EQ(bundle->contentBytes(), held - png.size());

  auto atlas = bundle->LoadAsset<Gs::SpriteAtlas>("Test");
  ASSERT_NE(atlas, nullptr);
  std::shared_ptr<Gs::Texture2D> page = atlas->GetSprite("top")->texture;
  // Comparing pointers, not content: both sprites, and those of a second load, must sit on one
  // texture, or the same pixels would be held more than once.
  EXPECT_EQ(page, atlas->GetSprite("corner")->texture);
  EXPECT_EQ(page, bundle->LoadAsset<Gs::SpriteAtlas>("Test")->GetSprite("top")->texture) << "loaded again: the same page";
  ASSERT_TRUE(page->encoded);
  EXPECT_EQ(*page->encoded, png);
  // The pixels may be read after this call and not before: up to here the page holds its encoded
  // bytes. Decoded it has 8 * 4 pixels of four bytes, 128 in all.
  ASSERT_TRUE(Gs::TextureDecodeQueue::Finish(*page, true));
  ASSERT_EQ(page->pixels.size(), size_t{8 * 4 * 4});
  EXPECT_EQ(page->pixels[0], 255) << "pixel row 0 is the page's top (red)";
}

// Prepare is not called here, in contrast to the test above, and the pixels are read without a
// call to Finish: on this path the page is already decoded when the atlas has been loaded.
TEST_F(ContentTypes, AtlasSpritesCountUpFromTheirPagesBottom) {
  auto bundle = AtlasBundle(kAtlasJson, PagePng());
  ASSERT_NE(bundle, nullptr);
  auto atlas = bundle->LoadAsset<Gs::SpriteAtlas>("Test");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name, "Test");
  ASSERT_EQ(atlas->spriteCount(), 2);
  auto top = atlas->GetSprite("top"), corner = atlas->GetSprite("corner");
  // The description's y runs down from the top; sprites count up from the bottom.
  EXPECT_EQ(top->rect(), Gs::Rect(0, 3, 2, 1));
  EXPECT_EQ(corner->rect(), Gs::Rect(6, 0, 2, 1));
  EXPECT_EQ(top->pivot, Gs::Vector2(0.5f, 0));
  EXPECT_EQ(top->border, (Gs::Vector4{1, 0, 1, 0}));
  // The description gives no pivot for this sprite, so this is the default, the centre.
  EXPECT_EQ(corner->pivot, Gs::Vector2(0.5f, 0.5f));
  EXPECT_EQ(corner->pixelsPerUnit, 50);
  ASSERT_EQ(top->texture, corner->texture);
  EXPECT_EQ(top->texture->pixels[0], 255) << "pixel row 0 is the page's top (red)";
  // Three rows of eight pixels of four bytes, plus 2 for the blue byte, is index 98. The pixel
  // rows run from the top down although the sprites' rectangles count from the bottom, and code
  // that mixes the two has to convert.
  EXPECT_EQ(top->texture->pixels[static_cast<size_t>(3 * 8 * 4) + 2], 255) << "the bottom row is blue";

  // A second load makes a new atlas over the same page; an unload empties the atlases.
  auto again = bundle->LoadAsset<Gs::SpriteAtlas>("Test");
  ASSERT_NE(again, atlas);
  EXPECT_EQ(again->GetSprite("top")->texture, top->texture);
  // The sprites load alone as the atlas's sub-assets, after the atlas itself.
  std::vector<Gs::LoadedAsset> subs = bundle->LoadAssetWithSubAssets("Test");
  // The atlas and its two sprites. The sprites come in alphabetical order, "corner" before "top",
  // not in the order of the description.
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_NE(subs[0].As<Gs::SpriteAtlas>(), nullptr);
  EXPECT_EQ(subs[1].name, "corner");
  EXPECT_NE(subs[1].As<Gs::Sprite>(), nullptr);
  EXPECT_EQ(subs[2].name, "top");
  bundle->Unload(true);
  EXPECT_EQ(atlas->spriteCount(), 0);
  // Both atlases are emptied, so the bundle keeps track of each one it made, not just the latest.
  // The shared pointers held here stay valid objects, but with nothing in them.
  EXPECT_EQ(again->spriteCount(), 0);
  EXPECT_EQ(top->texture, nullptr) << "a held sprite is detached from its page";
}

// Each faulty atlas must give null and exactly one warning, which names both the atlas and the
// reason. The bundle itself still loads, since the fault lies in one asset.
TEST_F(ContentTypes, AtlasesThatDoNotMatchTheirPagesAreRefused) {
  struct Case {
    const char* what;
    std::string json;
    bool withPage;
    const char* reason;
  };
  // Describes one page with the given sprites. The default size matches the PNG, so that each case
  // is wrong in a single point and its warning cannot come from something else.
  auto page = [](const std::string& sprites, int w = 8, int h = 4) {
    return R"({"name": "Test", "pages": [{"file": "page.png", "width": )" + std::to_string(w) + ", \"height\": " +
           std::to_string(h) + ", \"sprites\": [" + sprites + "]}]}";
  };
  // Some of the numbers: the page said to be 16 wide is stored 8 wide. The sprite at x 7 with
  // width 2 ends at 9, past the page's 8. The border has two values where four are needed.
  const std::vector<Case> cases = {
      {"no page image", kAtlasJson, false, "the image is not stored with the atlas"},
      {"wrong page size", page("", 16, 4), true, "the image is 8x4, not 16x4"},
      {"sprite outside", page(R"({"name": "s", "x": 7, "y": 0, "w": 2, "h": 1})"), true, "outside its page"},
      {"sprite named twice", page(R"({"name": "s", "x": 0, "y": 0, "w": 1, "h": 1}, {"name": "s", "x": 1, "y": 0, "w": 1, "h": 1})"),
       true, "named twice"},
      {"bad border", page(R"({"name": "s", "x": 0, "y": 0, "w": 1, "h": 1, "border": [1, 2]})"), true, "\"border\""},
      {"no pages", R"({"name": "Test", "pages": []})", true, "\"pages\" must be a non-empty array"},
      {"not JSON", "{", true, "not a JSON object"},
  };
  const std::vector<uint8_t> png = PagePng();
  for (const Case& c : cases) {
    // Drops the messages of the case before, so that the count of one below belongs to this case
    // alone.
    log.Clear();
    auto bundle = AtlasBundle(c.json, c.withPage ? png : std::vector<uint8_t>{});
    ASSERT_NE(bundle, nullptr) << c.what;
    EXPECT_EQ(bundle->LoadAsset<Gs::SpriteAtlas>("Test"), nullptr) << c.what;
    const auto warnings = log.Messages(Gs::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << c.what << ": " << warnings[0];
    EXPECT_NE(warnings[0].find("sprite atlas \"Test\""), std::string::npos) << warnings[0];
  }
}

// A chain of three bones, root, arm and hand. The hand has no slot, so it draws nothing and serves
// as a bone to follow. The default skin dresses the body and "red" the arm, and "wave" turns the
// arm from 0 to 90 degrees within one second.
const char* kFigureJson = R"({"name": "mini",
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "y": 40}, {"name": "hand", "parent": "arm", "x": 30}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "arm", "bone": "arm", "attachment": "arm"}],
  "skins": [{"name": "default", "attachments": {"body": {"body": {"y": 20}}}},
            {"name": "red", "attachments": {"arm": {"arm": {"x": 15}}}}],
  "animations": {"wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}})";

// The sprite names equal the attachment names in the figure's JSON, which is how the regions are
// found. Each call builds a separate atlas with a texture of its own.
std::shared_ptr<Gs::SpriteAtlas> FigureAtlas() {
  Gs::SpriteAtlasBuilder builder("mini", 64);
  builder.Add("body", 20, 40, std::vector<uint8_t>(20 * 40 * 4, 200));
  builder.Add("arm", 30, 8, std::vector<uint8_t>(30 * 8 * 4, 100));
  return builder.Build();
}

// A figure's data points into the texture of the atlas it was built with, so the asset keeps one
// result for each atlas and hands it out again on the next call.
TEST_F(ContentTypes, FiguresBuildOncePerAtlasAndRefuseBrokenFiles) {
  Gs::AssetBundleWriter writer("spriteatlas/fig.ab");
  ASSERT_TRUE(writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("Mini", "figure", "mini.json", kFigureJson)));
  // The writer takes this without complaint, although "bones" is a number and not a list. The
  // content is judged when the asset is loaded.
  ASSERT_TRUE(writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("Broken", "figure", "broken.json", R"({"bones": 3})")));
  auto bundle = Gs::AssetBundle::LoadFromMemory(writer.Finish().value());
  ASSERT_NE(bundle, nullptr);
  auto asset = bundle->LoadAsset<Gs::FigureAsset>("Mini");
  ASSERT_NE(asset, nullptr);
  // Two atlases of equal name and content but different objects. They have to lead to different
  // data, so the asset must tell them apart by object and not by name.
  std::shared_ptr<Gs::SpriteAtlas> a = FigureAtlas(), b = FigureAtlas();
  auto fa = asset->Build(a);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(asset->Build(a), fa);
  auto fb = asset->Build(b);
  EXPECT_NE(fb, fa) << "another atlas, other regions";
  EXPECT_EQ(fa->texture, a->GetSprite("body")->texture);
  EXPECT_EQ(bundle->LoadAsset<Gs::FigureAsset>("Broken"), nullptr);
  EXPECT_FALSE(log.Errors().empty()) << "the figure loader names what is wrong";
  bundle->Unload(true);
  EXPECT_TRUE(asset->IsUnloaded());
  // Unloading also ends what was built before: the atlas is the same one that gave a result above,
  // yet the answer is now null. The asset object itself stays usable for such questions while it
  // is held.
  EXPECT_EQ(asset->Build(a), nullptr);
}

TEST_F(ContentTypes, FontsDecodeFromTheirFileBytes) {
  Gs::AssetBundleWriter writer("uitemplate/font.ab");
  Gs::AssetData font;
  font.name = "GameFont";
  font.type = "font";
  font.file = "GameFont.ttf";
  // Reads the real font from the content build's output, so that build has to have run before this
  // test.
  font.bytes = ReadBytes(fs::path(GAPSTRIDE_CONTENT_OUT) / "fonts/GameFont.ttf");
  ASSERT_FALSE(font.bytes.empty());
  ASSERT_TRUE(writer.AddAsset(std::move(font)));
  // Text stored under the type "font". It goes into the bundle like the real one, and opening it
  // as a font is what fails.
  ASSERT_TRUE(writer.AddAsset(Gs::AssetBundleWriter::MakeAsset("NotAFont", "font", "bad.ttf", "not a font")));
  auto bundle = Gs::AssetBundle::LoadFromMemory(writer.Finish().value());
  ASSERT_NE(bundle, nullptr);
  auto f = bundle->LoadAsset<Gs::Font>("GameFont");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, "GameFont");
  // Tells the packed font from the built-in one, which texts could otherwise fall back to
  // unnoticed.
  EXPECT_FALSE(f->isBuiltin());
  EXPECT_EQ(bundle->LoadAsset<Gs::Font>("NotAFont"), nullptr);
}

// ---------------------------------------------------------------------------
// Template types
// ---------------------------------------------------------------------------

// A one-page atlas of the sprites the template cases name.
std::shared_ptr<Gs::SpriteAtlas> UiAtlas() {
  Gs::SpriteAtlasBuilder builder("ui", 256);
  // The border of 8 on each side is there for slicing, and the size of 60 x 30 is what the
  // native-size check expects. "spark" leaves pivot and border to their defaults.
  builder.Add("button", 60, 30, std::vector<uint8_t>(60 * 30 * 4, 255), {0.5f, 0.5f}, {8, 8, 8, 8});
  builder.Add("spark", 10, 10, std::vector<uint8_t>(10 * 10 * 4, 255));
  return builder.Build();
}

// Adds a small set of made-up content and the resolvers that lead to it, so templates can name
// sprites, fonts and figures without a bundle.
class TemplateTypes : public ContentTypes {
 protected:
  // Each resolver knows one source: the atlas "ui", the font "Game", and the figure "Mini" with
  // the atlas "mini". For other names it answers null, and the template loader turns that into the
  // error or the fallback the tests look for.
  void SetUp() override {
    Gs::TemplateAssetResolvers r;
    r.sprite = [this](const std::string& atlas, const std::string& name) -> std::shared_ptr<Gs::Sprite> {
      return atlas == "ui" ? ui->GetSprite(name) : nullptr;
    };
    r.font = [this](const std::string& name) { return name == "Game" ? font : nullptr; };
    r.figure = [this](const std::string& figure, const std::string& atlas) -> std::shared_ptr<const Gs::FigureData> {
      return figure == "Mini" && atlas == "mini" ? figureData : nullptr;
    };
    Gs::SetTemplateAssetResolvers(r);
  }

  // Builds a one-node template (plus `children`) with `components`; nullptr and the error on a load error.
  Gs::GameObject* Build(const std::string& components, const std::string& children = "[]", std::string* error = nullptr) {
    // The node starts at 200 x 100, which differs from every sprite here, so a size taken from a
    // sprite can be told from the one written in the template.
    const std::string json = R"({"name": "Node", "sizeDelta": [200, 100], "components": )" + components +
                             R"(, "children": )" + children + "}";
    std::string parseError;
    auto t = Gs::UITemplate::Parse("Case", json, &parseError);
    // Text that cannot be parsed counts as a mistake in the test itself and fails here. The faults
    // under test appear one step later, when the components are made, and arrive through the error
    // string.
    EXPECT_NE(t, nullptr) << parseError;
    if (!t) return nullptr;
    std::string e;
    Gs::GameObject* go = t->Instantiate(nullptr, &e);
    if (error) *error = e;
    return go;
  }

  std::shared_ptr<Gs::SpriteAtlas> ui = UiAtlas();
  std::shared_ptr<Gs::Font> font = Gs::Font::Builtin();
  std::shared_ptr<Gs::SpriteAtlas> miniAtlas = FigureAtlas();
  // Members are initialised in the order of their declaration, so miniAtlas has to stay above this
  // line: the figure looks up its regions in it right here.
  std::shared_ptr<const Gs::FigureData> figureData = Gs::FigureData::LoadFromJson("Mini", kFigureJson, miniAtlas.get());
};

// Three nodes are built, and each property is given a value that can be told from what a component
// would have if the property were ignored.
TEST_F(TemplateTypes, PropertiesReachTheComponents) {
  Gs::GameObject* go = Build(R"([
      {"type": "Image", "sprite": {"atlas": "ui", "name": "button"}, "color": "#ff800040",
       "imageType": "Sliced", "raycastTarget": false, "setNativeSize": true},
      {"type": "CanvasGroup", "alpha": 0.25, "blocksRaycasts": false},
      {"type": "Button", "interactable": false, "transition": "None",
       "colors": {"pressedColor": [0.5, 0.5, 0.5], "fadeDuration": 0.2}}])");
  ASSERT_NE(go, nullptr);
  auto* image = go->GetComponent<Gs::Image>();
  EXPECT_EQ(image->sprite, ui->GetSprite("button"));
  EXPECT_EQ(image->type, Gs::Image::Type::Sliced);
  EXPECT_FALSE(image->raycastTarget);
  // The pairs of hex digits are red, green, blue and alpha: ff, 80, 00 and 40 are 255, 128, 0 and
  // 64.
  EXPECT_EQ(image->color, Gs::Color::FromBytes(255, 128, 0, 64));
  EXPECT_EQ(go->transform()->sizeDelta, Gs::Vector2(60, 30)) << "native size";
  EXPECT_EQ(go->GetComponent<Gs::CanvasGroup>()->alpha, 0.25f);
  EXPECT_FALSE(go->GetComponent<Gs::CanvasGroup>()->blocksRaycasts);
  auto* button = go->GetComponent<Gs::Button>();
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(button->transition, Gs::Selectable::Transition::None);
  // The template gives three numbers for this colour, so the alpha is filled in as 1.
  EXPECT_EQ(button->colors.pressedColor, Gs::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(button->colors.fadeDuration, 0.2f);

  Gs::GameObject* text = Build(R"([{"type": "Text", "text": "Hello\nWorld", "font": "Game", "fontSize": 40,
      "alignment": "MiddleCenter", "horizontalOverflow": "Overflow", "color": [0, 0, 0]}])");
  ASSERT_NE(text, nullptr);
  auto* t = text->GetComponent<Gs::Text>();
  EXPECT_EQ(t->text, "Hello\nWorld");
  EXPECT_EQ(t->font, font);
  EXPECT_EQ(t->fontSize, 40);
  EXPECT_EQ(t->alignment, Gs::TextAnchor::MiddleCenter);
  EXPECT_EQ(t->horizontalOverflow, Gs::HorizontalWrapMode::Overflow);
  EXPECT_EQ(t->color, Gs::Color::black());

  Gs::GameObject* ps = Build(R"([{"type": "ParticleSystem", "sprite": {"atlas": "ui", "name": "spark"},
      "startSpeed": [100, 300], "startSize": 12, "bursts": [{"time": 0, "count": 30}], "gravity": 500}])");
  ASSERT_NE(ps, nullptr);
  auto* p = ps->GetComponent<Gs::ParticleSystem>();
  // A range may be written as [min, max] or as one number. [100, 300] sets both ends, and the
  // single 12 for the size sets minimum and maximum alike.
  EXPECT_EQ(p->startSpeedMin, 100);
  EXPECT_EQ(p->startSpeedMax, 300);
  EXPECT_EQ(p->startSizeMin, 12);
  EXPECT_EQ(p->startSizeMax, 12);
  ASSERT_EQ(p->bursts.size(), 1u);
  EXPECT_EQ(p->bursts[0].count, 30);
  EXPECT_FALSE(p->raycastTarget) << "the particle system's own default stays";
}

TEST_F(TemplateTypes, PathsAreBoundOnceTheWholeTemplateExists) {
  // The scroll view's content and the follower's figure are built after the
  // components that name them.
  Gs::GameObject* go = Build(
      R"([{"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "vertical": false,
           "movementType": "Clamped"}])",
      R"([{"name": "Viewport", "children": [{"name": "Content"}]},
          {"name": "Hand", "components": [{"type": "BoneFollower", "figureGraphic": "../Hero", "bone": "hand"}]},
          {"name": "Hero", "components": [{"type": "FigureGraphic", "figure": "Mini", "atlas": "mini",
                                            "skin": "red", "animation": "wave", "loop": true}]}])");
  ASSERT_NE(go, nullptr);
  auto* scroll = go->GetComponent<Gs::ScrollRect>();
  // Paths start at the node that carries the component. "Viewport/Content" goes down from the
  // root, and "../Hero" in the follower goes up from Hand to the root and down to its sibling.
  EXPECT_EQ(scroll->content.Get(), go->transform()->Find("Viewport/Content"));
  EXPECT_EQ(scroll->viewport.Get(), go->transform()->Find("Viewport"));
  EXPECT_FALSE(scroll->vertical);
  EXPECT_EQ(scroll->movementType, Gs::ScrollRect::MovementType::Clamped);
  auto* figure = go->transform()->Find("Hero")->gameObject()->GetComponent<Gs::FigureGraphic>();
  auto* follower = go->transform()->Find("Hand")->gameObject()->GetComponent<Gs::BoneFollower>();
  EXPECT_EQ(follower->figureGraphic.Get(), figure);
  EXPECT_EQ(follower->boneName, "hand");
  // No engine step has run since the template was instantiated, so the figure must already be
  // usable when Instantiate returns.
  ASSERT_TRUE(figure->IsValid()) << "built at once";
  EXPECT_EQ(figure->initialSkinName, "red");
  auto track = figure->animationState()->GetCurrent(0);
  // The template's "animation" property starts its animation on track 0.
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->animation().name, "wave");
  ASSERT_NE(follower->bone(), nullptr);
}

// A font the content lacks (or cannot open) must not keep a screen from being
// built: the texts use the default font, and one warning names the font.
TEST_F(TemplateTypes, AMissingFontFallsBackToTheDefaultFontWithOneWarning) {
  // The same unknown font is asked for three times. The screen must be built each time, and the
  // count below shows that the warning is not repeated for each text.
  for (int i = 0; i < 3; ++i) {
    std::string error;
    Gs::GameObject* go = Build(R"([{"type": "Text", "font": "NoSuchFont", "text": "hi"}])", "[]", &error);
    ASSERT_NE(go, nullptr) << error;
    EXPECT_EQ(go->GetComponent<Gs::Text>()->font, Gs::Font::Default());
  }
  std::vector<std::string> warnings = log.Messages(Gs::LogType::Warning);
  // Counts the warnings about this font alone, so other warnings do not disturb the result.
  ASSERT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("no font \"NoSuchFont\"") != std::string::npos; }),
            1);
}

// A faulty template must give null, an error that names the template and the property, and no
// leftover objects.
TEST_F(TemplateTypes, BadPropertiesAreLoadErrorsNamingWhatIsWrong) {
  struct Case {
    std::string components;
    std::string children;
    std::string message;  // a part of the load error
  };
  // Each case differs from valid input in one point: five hex digits, a colour value of 2, a
  // minimum of 5 above a maximum of 1, or the skin "blue" where the figure has "red". The child
  // list is used by the Button case, whose target "Plain" exists but has nothing to draw.
  const std::vector<Case> cases = {
      {R"([{"type": "Image", "raycastTraget": false}])", "[]", "unknown property \"raycastTraget\""},
      {R"([{"type": "Image", "imageType": "Round"}])", "[]", "\"imageType\" is not one of Simple, Sliced, Tiled, Filled"},
      {R"([{"type": "Image", "color": "#12345"}])", "[]", "\"color\" is not [r, g, b]"},
      {R"([{"type": "Image", "color": [1, 2, 0]}])", "[]", "\"color\" is outside"},
      {R"([{"type": "Image", "sprite": {"atlas": "ui", "name": "nope"}}])", "[]", "no sprite \"nope\" in the atlas \"ui\""},
      {R"([{"type": "Image", "sprite": "button"}])", "[]", "\"sprite\" is not {\"atlas\": ..., \"name\": ...} or null"},
      {R"([{"type": "Image", "setNativeSize": true}])", "[]", "\"setNativeSize\" needs a sprite"},
      {R"([{"type": "Text", "fontSize": 0}])", "[]", "\"fontSize\" is not a whole number from 1 to 1000"},
      {R"([{"type": "CanvasGroup", "alpha": 2}])", "[]", "\"alpha\" is outside"},
      {R"([{"type": "ParticleSystem", "startSpeed": [5, 1]}])", "[]", "\"startSpeed\" is [min, max] with min above max"},
      {R"([{"type": "ScrollRect", "content": "Nowhere"}])", "[]", "reference \"Nowhere\" not found"},
      {R"([{"type": "Button", "targetGraphic": "Plain"}])", R"([{"name": "Plain"}])", "reference \"Plain\" has no Gs::Graphic"},
      {R"([{"type": "FigureGraphic", "figure": "Mini", "atlas": "mini", "skin": "blue"}])", "[]",
       "the figure \"Mini\" has no skin \"blue\""},
      {R"([{"type": "FigureGraphic", "figure": "Mini", "atlas": "mini", "animation": "dance"}])", "[]",
       "the figure \"Mini\" has no animation \"dance\""},
      {R"([{"type": "FigureGraphic", "figure": "Mini"}])", "[]", "\"atlas\" is required"},
      {R"([{"type": "BoneFollower", "bone": "hand"}])", "[]", "\"figureGraphic\" is required"},
      {R"([{"type": "Canvas", "referenceResolution": [0, 100]}])", "[]", "\"referenceResolution\" must be above 0"},
      {R"([{"type": "Camera", "rect": [0, 0, 1]}])", "[]", "\"rect\" is not [x, y, width, height]"},
      {R"([{"type": "RectMask2D", "soft": true}])", "[]", "unknown property \"soft\""},
  };
  // Some faults are found after nodes were made: "Nowhere" is looked up once the whole tree
  // exists. The count taken here shows at the end that those nodes were removed again.
  const size_t before = engine.objectCount();
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Build(c.components, c.children, &error), nullptr) << c.components;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.components << "\n  gave: " << error;
    // A prefix test: the error must begin with the template's name, not just mention it somewhere.
    EXPECT_EQ(error.rfind("UI template \"Case\": ", 0), 0u) << error;
  }
  EXPECT_EQ(engine.objectCount(), before) << "every refused tree is gone";

  // Without resolvers, content cannot be named at all.
  Gs::SetTemplateAssetResolvers({});
  std::string error;
  EXPECT_EQ(Build(R"([{"type": "Image", "sprite": {"atlas": "ui", "name": "button"}}])", "[]", &error), nullptr);
  EXPECT_NE(error.find("no sprite resolver is installed"), std::string::npos) << error;
  EXPECT_NE(Build(R"([{"type": "Image", "sprite": null, "color": [1, 1, 1, 0.5]}])"), nullptr) << "no content, no resolver needed";
}

}  // namespace
