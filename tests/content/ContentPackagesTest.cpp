// Checks the BUILT packages in ab_local/, loaded back the way start-up loads
// them (the asset manager, one callback per package, a stepped engine): every
// name the game asks for is there (sprites, clips, skins, animations, bones,
// language keys, templates, curves), the templates instantiate with the nodes
// their views name, the curves have the shapes their uses need, and the
// packages stay small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/figure/FigureAsset.h"
#include "engine/figure/FigureData.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecodeQueue.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/UITemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/csv/CSVTable.h"
#include "game/ui/CurveMono.h"
#include "game/ui/GameUIComponentTypes.h"
#include "helper/asset/AssetManager.h"
#include "helper/asset_hooks/TemplateAssetHooks.h"
#include "helper/audio/AudioAssetTypes.h"
#include "helper/csv/CSVDataHelper.h"
#include "tests/framework/LogCapture.h"
#include "framework/bundle/SingleABLoader.h"

namespace {

namespace fs = std::filesystem;
using VoGameFrameworkHelper::AssetManager;

// The build passes this directory in as a macro. The suite makes it the bundle root for the asset
// manager, and two tests also open files under it directly: the manifest, and the raw bytes of the
// four packages.
const fs::path kAbLocal = GAPSTRIDE_AB_LOCAL;

// Both ends are included and the numbers are not padded: Numbered("Bg_", 1, 9) gives the nine
// names Bg_1 to Bg_9. A start above the end gives an empty list.
std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

// The packages as start-up requests them, with what each callback heard.
struct Package {
  // This and bundleName form the pair given to LoadAssetBundle. The tests repeat the same pair
  // when they load single objects, so a renamed package has to change there too.
  const char* fileName;
  const char* bundleName;
  // The one name the callback must hear: the package's path below the bundle root, extension
  // included.
  const char* expected;
  // The callback appends instead of overwriting, so a package that reports twice shows up as two
  // entries.
  std::vector<std::string> reports;
};

// One engine and one load of the packages serve all tests of the suite, because the load is slow.
// The tests read the packages, build their trees under the shared canvas and destroy those trees
// at their end, so that no test depends on what another left behind.
class ContentPackages : public ::testing::Test {
 protected:
  // Codecs, bundle root, asset hooks and component types are all set up before the first request,
  // so nothing that loads can arrive ahead of the code that decodes it. The engine is then stepped
  // by hand until each package has reported, since no main loop runs in a test.
  static void SetUpTestSuite() {
    Gs::Sdl::InstallCodecs();
    engine = std::make_unique<Gs::Engine>();
    Gs::BundlePaths::SetRoot(kAbLocal);
    // The real packages are big: their frames wait for the reads, so no
    // frame budget runs out on a slow disk or a busy machine.
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(true);
    VoGameFrameworkHelper::InstallTemplateAssetHooks();
    VoGameFrameworkHelper::RegisterAudioAssetTypes();  // as the audio helper does when created
    RegisterGameUIComponentTypes();
    // The callbacks capture an element of the static array by reference. They may run long after
    // this loop has ended, which is fine for static storage but would not be for a local list.
    for (Package& p : packages) {
      AssetManager::Instance()->LoadAssetBundle(p.fileName, p.bundleName,
                                                [&p](const std::string& name) { p.reports.push_back(name); });
    }
    // One report of whatever name is enough to stop waiting. Whether it is the right name, and a
    // single one, is left to the first test.
    auto done = [] {
      return std::all_of(std::begin(packages), std::end(packages), [](const Package& p) { return !p.reports.empty(); });
    };
    // The step count is a limit, not a wait: if a package does not report, the loop still ends and
    // the tests fail instead of hanging. Yielding between steps gives other threads, such as those
    // that read the files, a turn on a busy machine.
    for (int i = 0; i < 200000 && !done(); ++i) {
      engine->Step();
      std::this_thread::yield();
    }
    engine->StepFrames(5);  // a late second report would show up here
    // The parent of every tree the tests instantiate. It stays for the whole suite, while the
    // trees come and go below it.
    canvas = Gs::GameObject::Create("MainCanvas")->AddComponent<Gs::Canvas>();
  }
  // The bundle root and the read setting are global and outlive the suite, so both are set back
  // here for other suites in the same program.
  static void TearDownTestSuite() {
    engine.reset();
    Gs::BundlePaths::SetRoot({});
    VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(false);
  }

  static AssetManager* Mgr() { return AssetManager::Instance(); }
  // Both names of the pair are "spriteatlas", so an atlas is found by its own name alone. The
  // figure's atlas, HeroFigure, comes from the same package as the game's atlases.
  static std::shared_ptr<Gs::SpriteAtlas> Atlas(const std::string& name) {
    return Mgr()->LoadObject<Gs::SpriteAtlas>("spriteatlas", "spriteatlas", name, false, ".spriteatlas");
  }
  // Gives the parsed template, not a tree. Each instantiation makes a separate tree, which the
  // caller has to destroy.
  static std::shared_ptr<Gs::UITemplate> Template(const std::string& name) {
    return Mgr()->LoadObject<Gs::UITemplate>("uitemplate", "uitemplate", name, false, ".json");
  }

  // Held by a pointer so that the teardown decides when the engine goes, instead of leaving it to
  // the destruction of statics at program exit.
  static inline std::unique_ptr<Gs::Engine> engine;
  static inline Gs::Canvas* canvas = nullptr;
  // The fourth entry shows why both names are kept: "music" and "clip" together give
  // "music/clip.ab", while in the other three the two names are the same.
  static inline Package packages[4] = {{"spriteatlas", "spriteatlas", "spriteatlas/spriteatlas.ab", {}},
                                       {"uitemplate", "uitemplate", "uitemplate/uitemplate.ab", {}},
                                       {"csv", "csv", "csv/csv.ab", {}},
                                       {"music", "clip", "music/clip.ab", {}}};
};

// Comparing whole lists checks the count and the text at once: the csv package passes with exactly
// {"csv/csv.ab"}, and fails with no report, two reports or a different name.
TEST_F(ContentPackages, StartUpHearsEachPackageOnceByItsExactName) {
  for (const Package& p : packages) {
    EXPECT_EQ(p.reports, std::vector<std::string>{p.expected}) << p.fileName;
  }
  // No package depends on another: a dependency would be reported to the
  // dependant's callback, and its own group would then report nothing.
  auto manifest = Gs::AssetBundle::LoadFromFile(kAbLocal / "ab_local");
  ASSERT_NE(manifest, nullptr);
  auto m = manifest->LoadAsset<Gs::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> bundles = m->GetAllAssetBundles();
  // The expected list below is written in alphabetical order, so the order in which the manifest
  // names its bundles does not matter. A fifth bundle would fail the comparison as surely as an
  // absent one.
  std::sort(bundles.begin(), bundles.end());
  EXPECT_EQ(bundles, (std::vector<std::string>{"csv/csv.ab", "music/clip.ab", "spriteatlas/spriteatlas.ab",
                                               "uitemplate/uitemplate.ab"}));
  for (const std::string& b : bundles) EXPECT_TRUE(m->GetAllDependencies(b).empty()) << b;
}

// Each sprite is asked for by name through the asset manager, then its page is decoded and its
// rectangle is held against the decoded size. A name in the atlas is therefore not enough: there
// must be pixels behind it.
TEST_F(ContentPackages, EverySpriteTheGameAsksForIsInItsAtlas) {
  struct Case {
    std::string atlas;
    std::vector<std::string> sprites;
  };
  std::vector<Case> cases = {
      {"GameBgAtlas", Numbered("Bg_", 1, 9)},
      {"GameFgAtlas", Numbered("Fg_", 1, 9)},
      {"GameMainAtlas", Numbered("juese_", 1, 26)},
  };
  // The extra background pieces exist for themes 1, 3 and 8, and theme 1 has two of them. With
  // these, 9 + 4 = 13 names are checked in the background atlas.
  cases[0].sprites.insert(cases[0].sprites.end(), {"Bg_1_1", "Bg_1_2", "Bg_3_1", "Bg_8_1"});
  // These names follow no numbering, so they are listed one by one. They bring the main atlas to
  // 26 + 5 = 31 names.
  cases[2].sprites.insert(cases[2].sprites.end(), {"stick1", "yinxiaokai", "yinxiaoguan", "jiagediban", "jiagediban-1"});
  std::map<std::string, std::shared_ptr<Gs::SpriteAtlas>> atlases;  // held, so their pages decode once
  for (const Case& c : cases) {
    // The atlas is stored in the map and the reference names its slot there. Adding later atlases
    // does not move that slot, and the map keeps each atlas alive for the size checks after the
    // loop.
    auto& atlas = atlases[c.atlas] = Atlas(c.atlas);
    ASSERT_NE(atlas, nullptr) << c.atlas;
    for (const std::string& s : c.sprites) {
      std::shared_ptr<Gs::Sprite> sprite = Mgr()->LoadSpriteFromSpriteAtlas("spriteatlas", "spriteatlas", c.atlas, s, false);
      ASSERT_NE(sprite, nullptr) << c.atlas << " lacks " << s;
      ASSERT_NE(sprite->texture, nullptr) << s;
      // Pages decode when first drawn; here, when asked.
      EXPECT_TRUE(Gs::TextureDecodeQueue::Finish(*sprite->texture, true)) << s;
      EXPECT_FALSE(sprite->texture->pixels.empty()) << s << ": its page decoded";
      // The rectangle is in page pixels, so its right and upper edges may touch the page's width
      // and height but not pass them.
      const Gs::Rect r = sprite->rect();
      EXPECT_LE(r.x + r.width, static_cast<float>(sprite->texture->width)) << s;
      EXPECT_LE(r.y + r.height, static_cast<float>(sprite->texture->height)) << s;
    }
  }
  // The foreground strips tile: 1900 wide; the backgrounds fill the 1125 x 2436 screen at their aspect.
  EXPECT_EQ(atlases["GameFgAtlas"]->GetSprite("Fg_5")->rect().width, 1900);
  const Gs::Rect bg = atlases["GameBgAtlas"]->GetSprite("Bg_5")->rect();
  // 1125 / 2436 is about 0.462, so ratios from about 0.452 to 0.472 pass. For a picture 1125 wide
  // that allows heights from about 2384 to 2490.
  EXPECT_NEAR(bg.width / bg.height, 1125.0 / 2436.0, 0.01);
}

// A clip counts as playable when it loads as an AudioClip and holds samples. The six theme tracks
// must also be long, so that a short effect stored under a theme's name is noticed.
TEST_F(ContentPackages, EveryClipTheGameAsksForPlays) {
  std::vector<std::string> clips = {"button", "bg_night", "bg_sea", "bg_city", "bg_country", "bg_snow", "bg_bamboo",
                                    "stick_grow_loop", "perfect", "score", "landing", "eating_fruit", "pop_1", "kick",
                                    "kick_18", "kick_19", "kick_20", "kick_24", "dead", "fall", "roll_up_down",
                                    "hit_platform", "slice_watermelon_big", "slice_nothing"};
  for (const std::string& name : clips) {
    auto clip = Mgr()->LoadObject<Gs::AudioClip>("music", "clip", name, false, ".wav", false);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->samples(), 0) << name;
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // "bg_sea" passes it and "button" does not.
    if (name.rfind("bg_", 0) == 0) {
      EXPECT_GT(clip->length(), 30.0f) << name << " is a theme track";
    }
  }
}

TEST_F(ContentPackages, TheHeroFigureHasEverySkinAnimationAndHandBone) {
  // The capture has to exist before the figure is loaded and built. A region that the atlas lacks
  // shows up as a warning during that work, and the figure itself may still come back non-null.
  GapstrideTest::LogCapture log;
  // Loaded anew, so the regions are looked up again here.
  auto asset = Mgr()->LoadObject<Gs::FigureAsset>("spriteatlas", "spriteatlas", "HeroFigureData", false);
  auto atlas = Atlas("HeroFigure");
  ASSERT_NE(asset, nullptr);
  ASSERT_NE(atlas, nullptr);
  std::shared_ptr<const Gs::FigureData> figure = asset->Build(atlas);
  ASSERT_NE(figure, nullptr);
  // The failure text quotes the first captured line, of whatever kind. The check for an empty log
  // keeps it from indexing into nothing.
  EXPECT_TRUE(log.Messages(Gs::LogType::Warning).empty()) << "every region is in the atlas: "
                                                          << (log.Lines().empty() ? "" : log.Lines()[0].message);
  // Skins and bones differ by an underscore: the skin is "juese_7" and its bone is "juese7". Both
  // runs go from 1 to 26.
  for (const std::string& skin : Numbered("juese_", 1, 26)) EXPECT_NE(figure->FindSkin(skin), nullptr) << skin;
  for (const std::string& bone : Numbered("juese", 1, 26)) {
    // The index is tested before it is cast, because -1 as a size_t would point far outside the
    // array. A bone's parent is itself an index into the same array, so the check goes from the
    // bone to its parent's entry and reads the name there.
    const int index = figure->FindBoneIndex(bone);
    ASSERT_GE(index, 0) << bone;
    EXPECT_EQ(figure->bones[static_cast<size_t>(figure->bones[static_cast<size_t>(index)].parent)].name, "arm") << bone;
  }
  // These are exact keys in the figure's data, with their leading digits and, in "3fall down", a
  // space. A duration of 0 would mean an animation with no time to play.
  for (const char* a : {"1idle", "2elongation", "3fall down", "4walk", "zhuan", "kan_idle", "kan_idle2"}) {
    const Gs::FigureAnimation* anim = figure->FindAnimation(a);
    ASSERT_NE(anim, nullptr) << a;
    EXPECT_GT(anim->duration, 0) << a;
  }
  EXPECT_EQ(asset->Build(atlas), figure) << "one data object per atlas, shared";
}

// There are two checks of different reach. Each table must hold the listed keys with non-empty
// values, and then the full key sets must agree, so a key added to one language alone fails even
// when it is not in the list.
TEST_F(ContentPackages, EveryLanguageTableHasEveryKey) {
  const std::vector<std::string> gameKeys = {"shop",     "heros",     "enableCherry", "disableCherry", "guideTitle",
                                             "guidePlay", "cutTips",  "stickTips",    "share",         "gameover",
                                             "score",    "bestScore", "earn",         "videoTitle",    "videoWatch",
                                             "videoClose", "privacyTitle", "privacyBody", "privacyDelete",
                                             "privacyDeleted", "privacyClose"};
  std::map<std::string, std::set<std::string>> keysOf;
  for (const char* table : {"ChineseSimplified", "French", "English"}) {
    auto t = VoGameFrameworkHelper::CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", table, false);
    ASSERT_NE(t, nullptr) << table;
    for (const auto& row : t->DataObjDic()) {
      // The ID is copied into a string of its own, because the sets are compared after each table
      // has gone out of scope.
      keysOf[table].insert(std::string(row->ID()));
      EXPECT_FALSE(row->GetValue("LanguageValue").empty()) << table << " " << row->ID();
    }
    for (const std::string& k : gameKeys) EXPECT_TRUE(keysOf[table].count(k)) << table << " lacks " << k;
  }
  // Chinese is the reference for the other two. Comparing sets leaves the order of the rows free,
  // so the tables may be sorted differently.
  EXPECT_EQ(keysOf["French"], keysOf["ChineseSimplified"]);
  EXPECT_EQ(keysOf["English"], keysOf["ChineseSimplified"]);
  // The templates' text draws in the packed font.
  EXPECT_NE(Mgr()->LoadObject<Gs::Font>("uitemplate", "uitemplate", "GameFont", false), nullptr);
}

// A node the view of a template names, with what it must carry.
struct NodeCase {
  // A path from the template's root with slashes between the names, without the root's own name.
  const char* path;
  // Checked both ways: false means the node must not carry an Image, not that it is left open.
  bool image;
  // The node's own switch, without regard to its parents. "SubGuideView/Menu/RealStickGuideBtn" is
  // listed as active although SubGuideView above it is not.
  bool active;
};

// Each template is built without its view, so its nodes can be checked while the view's type is
// unknown to the registry. The tree is compared with the table, then the normal way of
// instantiating is tried and expected to fail. A renamed or moved node in a template has to be
// changed in this table as well.
TEST_F(ContentPackages, TemplatesInstantiateWithTheNodesTheirViewsName) {
  GapstrideTest::LogCapture log;  // the refused view attachments below log their errors
  struct Case {
    std::string name;
    std::string view;  // empty: the template names no view
    std::vector<NodeCase> nodes;
  };
  // The first two entries list no nodes, so for them just the root, the view name and the
  // stretching are checked. ShopItem and CurveRoot have an empty view name, which skips the
  // stretching and the attachment checks.
  const std::vector<Case> cases = {
      {"MainGameWindow", "MainGameWindow", {}},
      {"PopupWindow", "PopupWindow", {}},
      {"BgView", "BgView", {{"BgImg", true, true}, {"BgDecoration1", true, true}, {"BgDecoration2", true, true}}},
      {"HomeView",
       "HomeView",
       {{"LogoImg", true, true},
        {"PlayBtn", true, true},
        {"CherryShopBtn", true, true},
        {"HeroShopBtn", true, true},
        {"PrivacyBtn", true, false},  // the view shows it before its first frame
        {"GuideBtn", true, true},
        {"MusicBtn", true, true},
        {"SlashBtn", true, true},
        {"SlashBtn/NewIcon", true, true},
        {"SlashBtn/NewText", true, true},
        {"SubGuideView", true, false},  // the tutorial menu starts closed
        {"SubGuideView/Menu/RealStickGuideBtn", true, true},
        {"SubGuideView/Menu/RealSlashGuideBtn", true, true}}},
      {"MaskView", "MaskView", {{"Mask", true, true}}},
      {"CutModePlayView",
       "CutModePlayView",
       {{"FgImg1", true, true},
        {"PlayMove/Platform1", true, true},  // only the first platform stands at start
        {"PlayMove/Platform2", true, false},
        {"PlayMove/Platform3/Cherry", true, false},
        {"PlayMove/Platform3/huichen1", false, false},
        {"PlayMove/Watermelon1/Sub1", true, false},
        {"PlayMove/Watermelon2/xigua", false, true},
        {"PlayMove/Watermelon2/xigua/2/Drops", false, true},
        {"PlayMove/Watermelon1/xiguachuxian1", false, false},
        {"PlayMove/RotateCharacter/JumpRotate", false, true},
        {"PlayMove/RotateCharacter/Hero", false, true},
        {"PlayMove/RotateCharacter/RotateSetPovitHelper", false, true},
        {"PlayMove/HandFollower/Stick1", true, true},
        {"PlayMove/HandFollower/StickShadow", true, false},
        {"SucCountBg/CompleteCountText", false, true},
        {"CherryCountBg/CherryCountText", false, true},
        {"TipsText", false, false},
        {"PerfectText", true, false},
        {"WhiteMask", true, true}}},
      {"PlayView",
       "PlayView",
       {{"FgImg1", true, true},
        {"FgImg2", true, true},
        {"FgImg3", true, true},
        {"PlayMove", false, true},
        {"PlayMove/Platform1", true, true},  // only the first platform stands at start
        {"PlayMove/Platform2", true, false},
        {"PlayMove/Platform3", true, false},
        {"PlayMove/Platform1/RedArea", true, true},
        {"PlayMove/Platform2/RedArea/ExtraAddText", true, false},
        {"PlayMove/Stick1", true, true},
        {"PlayMove/Stick2", true, true},
        {"PlayMove/Cherry", true, false},
        {"PlayMove/Cherry/CherryEffect", true, false},
        {"PlayMove/Hero", false, true},
        {"SucCountBg", true, false},  // shown when a run starts
        {"SucCountBg/CompleteCountText", false, true},
        {"CherryCountBg", true, true},
        {"CherryCountBg/CherryCountText", false, true},
        {"TipsText", false, false},
        {"PerfectText", true, false},
        {"MaxStickLength", true, true},  // layout guides the view hides
        {"PerfectLength", true, true},
        {"PlatformHalfSizeX", true, true}}},
      {"FailView",
       "FailView",
       {{"FailBG", true, true},
        {"NeedHideRoot", false, true},
        {"NeedHideRoot/FailText", false, true},
        {"NeedHideRoot/ScorePanel/NowScoreTitleText", false, true},
        {"NeedHideRoot/ScorePanel/NowScoreText", false, true},
        {"NeedHideRoot/ScorePanel/BestScoreTitleText", false, true},
        {"NeedHideRoot/ScorePanel/BestScoreText", false, true},
        {"NeedHideRoot/WatchVideoBtn", true, true},  // the view shows one of these two
        {"NeedHideRoot/WatchVideoBtn/WatchVideoText", false, true},
        {"NeedHideRoot/ShareBtn", true, true},
        {"NeedHideRoot/ShareBtn/ShareText", false, true},
        {"NeedHideRoot/AfterWatch", true, false},
        {"NeedHideRoot/AfterWatch/CountText", false, true},
        {"NeedHideRoot/HomeBtn", true, true},
        {"NeedHideRoot/RestartBtn", true, true},
        {"NeedHideRoot/LeaderboardBtn", true, true},
        {"NeedHideRoot/RateBtn", true, true},
        {"TempWhiteMask", true, false},
        {"Mask", true, true}}},
      {"HeroShopView",
       "HeroShopView",
       {{"EmptyBtn", true, true},
        {"NeedHide", true, true},
        {"NeedHide/TitleText", false, true},
        {"NeedHide/CherryBadge/CherryCountText", false, true},
        {"NeedHide/CloseBtn", true, true},
        {"NeedHide/Scroll", true, true},
        {"NeedHide/Scroll/Content", false, true},
        {"Mask", true, true}}},
      {"ShopItem", "", {{"HeroIcon", true, false}, {"CherryIcon", true, true}, {"PriceText", false, true}}},
      {"CherryShopView",
       "CherryShopView",
       {{"EmptyBtn", true, true},
        {"NeedHide", true, true},
        {"NeedHide/TitleText", false, true},
        {"NeedHide/CloseBtn", true, true},
        {"NeedHide/CanCreateCherryBtn", true, true},
        {"NeedHide/CanCreateCherryBtn/CanCreateCherryText", false, true},
        {"NeedHide/CanCreateCherryBtn/Switch", true, true}}},
      {"GuideView",
       "GuideView",
       {{"Bg", true, true},
        {"PlayMove", false, true},
        {"PlayMove/Platform1/RedArea", true, false},
        {"PlayMove/Platform2/RedArea", true, false},
        {"PlayMove/Platform3/RedArea", true, false},
        {"PlayMove/Stick1", true, true},
        {"PlayMove/Stick2", true, true},
        {"PlayMove/Cherry", true, false},
        {"PlayMove/Cherry/CherryEffect", true, false},
        {"PlayMove/Hero", false, true},
        {"TopMask", true, true},
        {"ButtomMask", true, true},
        {"Title/TitleText", false, true},
        {"PerfectGo", true, false},
        {"PlayBtn", true, true},
        {"PlayBtn/PlayText", false, true},
        {"ClickHand", false, false}}},
      {"CurveRoot", "", {{"loop", false, true}, {"faster", false, true}, {"movein", false, true}, {"zhengdang", false, true}}},
  };
  for (const Case& c : cases) {
    auto t = Template(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    // A template without a view gives null here, which is turned into an empty string so that both
    // kinds can be compared with the table.
    EXPECT_EQ(t->view() ? t->view()->type : "", c.view) << c.name;
    std::string error;
    Gs::GameObject* root = t->InstantiateWithoutView(canvas->transform(), &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->name, c.name);
    for (const NodeCase& n : c.nodes) {
      // Find has to reach switched-off nodes too: "PlayMove/Platform2" must be found and then turn
      // out to be inactive.
      Gs::Transform* node = root->transform()->Find(n.path);
      ASSERT_NE(node, nullptr) << c.name << "/" << n.path;
      EXPECT_EQ(node->gameObject()->GetComponent<Gs::Image>() != nullptr, n.image) << c.name << "/" << n.path;
      EXPECT_EQ(node->gameObject()->activeSelf(), n.active) << c.name << "/" << n.path;
    }
    // Full-screen views and windows fill their parent.
    if (!c.view.empty()) {
      // The anchors sit on the parent's opposite corners, so the size follows the parent and
      // sizeDelta is what is added to it. Zero therefore means exactly the parent's size.
      EXPECT_EQ(root->transform()->anchorMin, Gs::Vector2(0, 0)) << c.name;
      EXPECT_EQ(root->transform()->anchorMax, Gs::Vector2(1, 1)) << c.name;
      EXPECT_EQ(root->transform()->sizeDelta, Gs::Vector2(0, 0)) << c.name;
    }
    // Until the game registers its view types, attaching the view is a load error.
    if (!c.view.empty() && !Gs::ComponentRegistry::IsRegistered(c.view)) {
      EXPECT_EQ(t->Instantiate(canvas->transform(), &error), nullptr) << c.name;
      EXPECT_NE(error.find("\"" + c.view + "\" on \"" + c.name + "\" is not a registered component type"),
                std::string::npos)
          << error;
    }
    // Destroyed at once, because no engine step follows here that could do it later. Otherwise the
    // trees of all cases would pile up under the canvas.
    Gs::Object::DestroyImmediate(root);
  }
}

// Five templates are built one after another, each destroyed before the next. The values are
// compared exactly, because the views start their movements and fades from them: a changed number
// in a template would show as a jump.
TEST_F(ContentPackages, TemplatesStartInTheStatesTheirViewsExpect) {
  std::string error;
  Gs::GameObject* home = Template("HomeView")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(home, nullptr) << error;
  Gs::Transform* h = home->transform();
  // The two tutorial buttons sit where closing the menu leaves them: (-50, 0), scale 0.
  for (const char* b : {"SubGuideView/Menu/RealStickGuideBtn", "SubGuideView/Menu/RealSlashGuideBtn"}) {
    EXPECT_EQ(h->Find(b)->anchoredPosition, Gs::Vector2(-50, 0)) << b;
    EXPECT_EQ(h->Find(b)->localScale, Gs::Vector3(0, 0, 0)) << b;
  }
  // Screen adaptation multiplies the children's y: they are placed from the centre.
  for (int i = 0; i < h->childCount(); ++i) {
    Gs::Transform* child = h->GetChild(i);
    if (child->gameObject()->name == "SubGuideView") continue;
    EXPECT_EQ(child->anchorMin, Gs::Vector2(0.5f, 0.5f)) << child->gameObject()->name;
    EXPECT_EQ(child->anchorMax, Gs::Vector2(0.5f, 0.5f)) << child->gameObject()->name;
  }
  // The sound button starts showing sound on; the logo shows the main atlas's logo at its size.
  auto mainAtlas = Atlas("GameMainAtlas");
  EXPECT_EQ(h->Find("MusicBtn")->gameObject()->GetComponent<Gs::Image>()->sprite->name, "yinxiaokai");
  Gs::Image* logo = h->Find("LogoImg")->gameObject()->GetComponent<Gs::Image>();
  EXPECT_EQ(logo->sprite->name, "stick1");
  EXPECT_EQ(h->Find("LogoImg")->sizeDelta, mainAtlas->GetSprite("stick1")->rect().size());
  Gs::Object::DestroyImmediate(home);

  // The mask starts clear and lets taps through until its view makes it a pointer target.
  Gs::GameObject* mask = Template("MaskView")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(mask, nullptr) << error;
  Gs::GameObject* m = mask->transform()->Find("Mask")->gameObject();
  ASSERT_NE(m->GetComponent<Gs::CanvasGroup>(), nullptr);
  EXPECT_EQ(m->GetComponent<Gs::CanvasGroup>()->alpha, 0);
  EXPECT_FALSE(m->GetComponent<Gs::Image>()->raycastTarget);
  Gs::Object::DestroyImmediate(mask);

  // The background starts on theme 1: both decorations at their native size in the top corners.
  Gs::GameObject* bg = Template("BgView")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(bg, nullptr) << error;
  auto bgAtlas = Atlas("GameBgAtlas");
  Gs::Transform* d1 = bg->transform()->Find("BgDecoration1");
  Gs::Transform* d2 = bg->transform()->Find("BgDecoration2");
  EXPECT_EQ(d1->sizeDelta, bgAtlas->GetSprite("Bg_1_1")->rect().size());
  // Anchor and pivot name the same corner, so a position is the offset of the picture's corner
  // from the screen's corner, whatever the picture's size. y = 1 is the top; x = 0 is left for the
  // first decoration and x = 1 is right for the second.
  EXPECT_EQ(d1->anchorMin, Gs::Vector2(0, 1));
  EXPECT_EQ(d1->pivot, Gs::Vector2(0, 1));
  EXPECT_EQ(d2->anchorMin, Gs::Vector2(1, 1));
  EXPECT_EQ(d2->pivot, Gs::Vector2(1, 1));
  EXPECT_FALSE(bg->transform()->Find("BgImg")->gameObject()->GetComponent<Gs::Image>()->raycastTarget);
  Gs::Object::DestroyImmediate(bg);

  // The run: the layer at its home place with the hero on the first, wide
  // platform; the sticks folded away; the fail screen's flash and mask clear
  // and letting taps through until the view uses them.
  Gs::GameObject* play = Template("PlayView")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(play, nullptr) << error;
  Gs::Transform* p = play->transform();
  EXPECT_EQ(p->Find("PlayMove")->anchoredPosition, Gs::Vector2(0, -122));
  EXPECT_EQ(p->Find("PlayMove/Platform1")->sizeDelta, Gs::Vector2(277, 674));
  EXPECT_EQ(p->Find("PlayMove/Platform1")->pivot, Gs::Vector2(0.5f, 0));
  // The hero's y equals the platform's height of 674, and the platform's pivot is at its foot. A
  // change to the platform's height has to move the hero too, or he floats or sinks.
  EXPECT_EQ(p->Find("PlayMove/Hero")->anchoredPosition, Gs::Vector2(0, 674));
  EXPECT_EQ(p->Find("PlayMove/Hero")->localScale, Gs::Vector3(0.55f, 0.55f, 1));
  EXPECT_EQ(p->Find("PlayMove/Stick1")->sizeDelta, Gs::Vector2(0, 0));
  EXPECT_EQ(p->Find("PlayMove/Stick1")->pivot, Gs::Vector2(0.5f, 0)) << "a stick grows up from its foot";
  EXPECT_EQ(p->Find("PlayMove/Cherry")->sizeDelta.x, 66);
  EXPECT_TRUE(play->GetComponent<Gs::Image>()->raycastTarget) << "the whole screen takes the finger";
  Gs::Object::DestroyImmediate(play);
  Gs::GameObject* fail = Template("FailView")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(fail, nullptr) << error;
  Gs::Transform* f = fail->transform();
  EXPECT_EQ(f->Find("Mask")->gameObject()->GetComponent<Gs::CanvasGroup>()->alpha, 0);
  EXPECT_FALSE(f->Find("Mask")->gameObject()->GetComponent<Gs::Image>()->raycastTarget);
  // The two covers are clear by different means: Mask through its CanvasGroup's alpha,
  // TempWhiteMask through the alpha of its Image's colour. Code that fades them in has to drive
  // the matching value.
  EXPECT_EQ(f->Find("TempWhiteMask")->gameObject()->GetComponent<Gs::Image>()->color.a, 0);
  EXPECT_TRUE(f->Find("FailBG")->gameObject()->GetComponent<Gs::Image>()->raycastTarget) << "the run below gets no taps";
  Gs::Object::DestroyImmediate(fail);
}

// The curves are sampled over their whole length and judged by shape, not by their keys, so they
// may be retuned as long as the properties below hold.
TEST_F(ContentPackages, CurvesHaveTheShapesTheirUsesNeed) {
  std::string error;
  Gs::GameObject* root = Template("CurveRoot")->InstantiateWithoutView(canvas->transform(), &error);
  ASSERT_NE(root, nullptr) << error;
  // Gives the curve over 0 to 1, whatever its length: with a last key at 2 seconds, 0.5 reads the
  // curve at 1 second. The function keeps a plain pointer to the component, so it must not be
  // called after the root is destroyed. A fatal assertion cannot be used in a lambda that returns
  // a value, hence the flat zero curve when the component is not there.
  auto curve = [&](const char* name) -> std::function<float(float)> {
    CurveMono* c = root->transform()->Find(name)->gameObject()->GetComponent<CurveMono>();
    EXPECT_NE(c, nullptr) << name;
    if (!c) return [](float) { return 0.0f; };
    const float last = c->LastKeyTime();
    EXPECT_GT(last, 0) << name;
    return [c, last](float u) { return c->curve.Evaluate(u * last); };
  };
  auto samples = [](const std::function<float(float)>& f) {
    std::vector<float> v;
    // The end is included, giving 201 samples: index 0 is the start, 100 the middle and 200
    // exactly the end.
    for (int i = 0; i <= 200; ++i) v.push_back(f(static_cast<float>(i) / 200));
    return v;
  };
  // "loop" restarts every cycle (endless bobbing and pulses), so it must end
  // where it starts, at 0, and peak at 1 between.
  const auto loop = samples(curve("loop"));
  EXPECT_NEAR(loop.front(), 0, 1e-4);
  EXPECT_NEAR(loop.back(), 0, 1e-4);
  EXPECT_NEAR(*std::max_element(loop.begin(), loop.end()), 1, 1e-3);
  EXPECT_GE(*std::min_element(loop.begin(), loop.end()), -1e-4);
  // "faster": the stick's fall into a bridge speeds up and lands exactly.
  const auto faster = samples(curve("faster"));
  EXPECT_NEAR(faster.front(), 0, 1e-4);
  EXPECT_NEAR(faster.back(), 1, 1e-4);
  EXPECT_TRUE(std::is_sorted(faster.begin(), faster.end()));
  // Each step must be at least as large as the one before, less a small allowance for rounding.
  // For a curve u * u the first two steps are 0.000025 and 0.000075, so it passes, while one that
  // slows down before landing fails. Two earlier samples are needed, so it starts at 2.
  for (size_t i = 2; i < faster.size(); ++i) EXPECT_GE(faster[i] - faster[i - 1], faster[i - 1] - faster[i - 2] - 1e-5) << i;
  // "movein": a slide in that decelerates, may overshoot a little, and settles at 1.
  const auto movein = samples(curve("movein"));
  EXPECT_NEAR(movein.front(), 0, 1e-4);
  EXPECT_NEAR(movein.back(), 1, 1e-4);
  // Index 100 is half the time. A steady slide would be at 0.5 there, so more than 0.75 means that
  // the early part is the fast one.
  EXPECT_GT(movein[100], 0.75f);
  EXPECT_LT(*std::max_element(movein.begin(), movein.end()), 1.1f);
  EXPECT_GE(*std::min_element(movein.begin(), movein.end()), -1e-4);
  // "zhengdang": a wobble around its end value 1 that dies down.
  const auto wobble = samples(curve("zhengdang"));
  EXPECT_NEAR(wobble.front(), 0, 1e-4);
  EXPECT_NEAR(wobble.back(), 1, 1e-4);
  int crossings = 0;
  // The product is negative when two neighbouring samples lie on opposite sides of 1: 0.9 and 1.2
  // give -0.1 * 0.2 = -0.02, which counts as one crossing. A sample exactly on 1 gives 0 and does
  // not count.
  for (size_t i = 1; i < wobble.size(); ++i) crossings += (wobble[i - 1] - 1) * (wobble[i] - 1) < 0;
  EXPECT_GE(crossings, 4);
  // The largest swing away from 1 after the first rise, in the first and the second half.
  float early = 0, late = 0;
  // The first 40 samples, a fifth of the time, are left out: the curve starts at 0, a distance of
  // 1 from its end value, and would hide the real swings. Samples 40 to 99 go to the early half
  // and 100 to 200 to the late one.
  for (size_t i = 40; i < wobble.size(); ++i) {
    float& widest = i < 100 ? early : late;
    widest = std::max(widest, std::abs(wobble[i] - 1));
  }
  EXPECT_LT(late, early) << "the swings shrink";
  Gs::Object::DestroyImmediate(root);
}

// Reads the files as they lie on disk, without the asset manager, since the loader would already
// have undone the scrambling.
TEST_F(ContentPackages, TheFourPackagesAreScrambledAndStayUnder40MB) {
  uintmax_t total = 0;
  for (const char* name : {"spriteatlas/spriteatlas.ab", "uitemplate/uitemplate.ab", "csv/csv.ab", "music/clip.ab"}) {
    const fs::path path = kAbLocal / name;
    ASSERT_TRUE(fs::exists(path)) << name;
    total += fs::file_size(path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_FALSE(bytes[0] == 'P' && bytes[1] == 'K') << name << " is stored scrambled";
    // Works on the bytes in place. "PK" are the first two bytes of a zip archive, so their absence
    // before this call and their presence after it show that the head was scrambled and comes back
    // correctly.
    Gs::BundleScramble::ApplyHead(bytes);
    EXPECT_TRUE(bytes[0] == 'P' && bytes[1] == 'K') << name << " is a zip archive under its scrambled head";
  }
  // 40 << 20 is 41,943,040 bytes, for the four packages together. The manifest bundle is not
  // counted.
  EXPECT_LT(total, uintmax_t{40} << 20) << total << " bytes";
}

}  // namespace
