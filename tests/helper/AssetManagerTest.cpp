// The asset manager, GameDef, the CSV bundle loader and the addressable preload pass.
#include <gtest/gtest.h>

#include "addressables/Addressables.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "framework/bundle/PathTools.h"
#include "framework/core/VoGFHelper.h"
#include "helper/asset/AddressableManager.h"
#include "helper/asset/AssetManager.h"
#include "helper/asset/GameDef.h"
#include "helper/csv/CSVDataHelper.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"

// libzip converts archive time stamps with mktime; with TZ unset glibc then
// rewrites its time zone name on every call, under a lock of its own that the
// thread checker cannot see. Archives opened on two loader threads at once
// would otherwise read as a race inside the C library.
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }

namespace {

using namespace VoGameFrameworkHelper;
using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
namespace AA = Gs::AddressableAssets;

// A sprite atlas decoder standing in for the drawing module's (no pixels).
std::shared_ptr<Gs::SpriteAtlas> FakeAtlas(const Gs::AssetData& data) {
  auto desc = nlohmann::json::parse(data.Text());
  auto atlas = std::make_shared<Gs::SpriteAtlas>();
  atlas->name = desc.at("name");
  for (const auto& page : desc.at("pages")) {
    // The page only has to be in the bundle; its bytes are not decoded, which is why the three
    // letters "png" can serve as an image in SetUp.
    if (!data.Companion(page.at("file").get<std::string>())) throw std::runtime_error("page missing");
    for (const auto& s : page.at("sprites")) {
      auto sprite = std::make_shared<Gs::Sprite>();
      sprite->name = s.at("name");
      atlas->sprites[sprite->name] = sprite;
    }
  }
  return atlas;
}

class AssetManagerTest : public ::testing::Test {
 protected:
  AssetManagerTest() : pack("assetmgr") {}
  void SetUp() override {
    // The decoder is registered under the type string that the atlas entry below carries, and
    // before any test loads the bundle. The registry is reached through static calls, so TearDown
    // takes the decoder out again.
    Gs::AssetDecoders::Register<Gs::SpriteAtlas>("spriteatlas", FakeAtlas);
    size_t atlas = pack.Bundle("spriteatlas/spriteatlas.ab");
    pack.File("atlas/main.png", "png");
    pack.File("atlas/GameMainAtlas.atlas.json",
              R"({"name":"GameMainAtlas","pages":[{"file":"main.png","width":8,"height":8,
                  "sprites":[{"name":"hero","x":0,"y":0,"w":4,"h":4}]}]})");
    // The entry is added by hand, through the index that Bundle returned, because the file is
    // already written. It gives only type and file; the tests ask for the atlas as GameMainAtlas.
    pack.list["bundles"][atlas]["assets"].push_back({{"type", "spriteatlas"}, {"file", "atlas/GameMainAtlas.atlas.json"}});
    size_t common = pack.Bundle("common/common.ab");
    pack.Asset(common, "Shared", "text", "shared.txt", "shared");
    // csv.ab depends on common.ab, so one LoadAssetBundle request for it makes two reports. The
    // tests that wait for csv count on both.
    size_t csv = pack.Bundle("csv/csv.ab", {"common/common.ab"});
    pack.Asset(csv, "English", "csv", "English.csv", "ID,LanguageValue\nshop,Shop\nscore,Score\n");
    // The header has two columns, but the rows have four and two fields. The loader must refuse
    // the whole table rather than return a part of it.
    pack.Asset(csv, "Broken", "csv", "Broken.csv", "ID,V\n1,a,b,c\n2,b\n");
    size_t ui = pack.Bundle("uitemplate/uitemplate.ab");
    pack.Asset(ui, "CurveRoot", "uitemplate", "CurveRoot.json", R"({"name":"CurveRoot","children":[{"name":"loop"}]})");
    ASSERT_TRUE(pack.Pack().ok);
    // The play mode is static and one test below changes it, so it is set here and put back in
    // TearDown.
    AssetManager::CurPlayMode = PlayMode::UseExistingBuild;
  }
  void TearDown() override {
    Gs::AssetDecoders::Unregister<Gs::SpriteAtlas>("spriteatlas");
    AssetManager::CurPlayMode = PlayMode::UseExistingBuild;
  }
  AssetManager* Mgr() { return AssetManager::Instance(); }

  // Members are destroyed in reverse order: the engine goes first, then the pack, and the log
  // capture last, so it still catches what the other two write while they shut down.
  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

TEST_F(AssetManagerTest, StartUpPackagesReportByRelativeName) {
  std::vector<std::string> atlasReports, csvReports, exReports;
  Mgr()->LoadAssetBundle("spriteatlas", "spriteatlas", [&](const std::string& n) { atlasReports.push_back(n); });
  Mgr()->LoadAssetBundle("csv", "csv", [&](const std::string& n) { csvReports.push_back(n); });
  Mgr()->LoadAssetBundleEX("uitemplate", "uitemplate", [&](const std::string& n) { exReports.push_back(n); });
  // Four reports in all: one for the atlas, two for csv with its dependency, one for uitemplate.
  ASSERT_TRUE(StepUntil(engine, [&] { return atlasReports.size() + csvReports.size() + exReports.size() == 4; }));
  // The csv request reports its dependency first, under the dependency's own name.
  EXPECT_EQ(csvReports, (std::vector<std::string>{"common/common.ab", "csv/csv.ab"}));
  EXPECT_EQ(atlasReports, std::vector<std::string>{"spriteatlas/spriteatlas.ab"});
  EXPECT_EQ(exReports, std::vector<std::string>{"uitemplate/uitemplate.ab"});

  // Objects, sprites and templates by name.
  auto atlas = Mgr()->LoadObject<Gs::SpriteAtlas>("spriteatlas", "spriteatlas", "GameMainAtlas", false, ".spriteatlas", false);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name, "GameMainAtlas");
  EXPECT_NE(Mgr()->LoadSpriteFromSpriteAtlas("spriteatlas", "spriteatlas", "GameMainAtlas", "hero", false), nullptr);
  // A sprite name the atlas lacks gives null, and the check at the end of this test shows that it
  // logs no error either.
  EXPECT_EQ(Mgr()->LoadSpriteFromSpriteAtlas("spriteatlas", "spriteatlas", "GameMainAtlas", "villain", false), nullptr);
  // This variant returns something even for "x", which the atlas does not hold, so its result does
  // not tell whether a sprite exists.
  EXPECT_NE(Mgr()->LoadSpriteFromSpriteAtlasByAssetBundleTest("spriteatlas", "spriteatlas", "GameMainAtlas", "x", false), nullptr);
  // The template is stored as CurveRoot.json yet is found when asked for with .prefab: in this
  // play mode the asset is matched by name and not by that extension.
  auto curveRoot = Mgr()->LoadObject<Gs::UITemplate>("uitemplate", "uitemplate", "CurveRoot", false, ".prefab");
  ASSERT_NE(curveRoot, nullptr);
  Gs::GameObject* instance = curveRoot->Instantiate();
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(instance->transform()->Find("loop"), nullptr);
  // The main asset counts as one of its own sub-assets, so the same name works in both places.
  EXPECT_NE(Mgr()->LoadObjectFromAssetBundleSubAssets<Gs::SpriteAtlas>("spriteatlas", "spriteatlas", "GameMainAtlas", "GameMainAtlas", false),
            nullptr);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AssetManagerTest, CsvTablesComeFromTheirBundle) {
  std::vector<std::string> reports;
  Mgr()->LoadAssetBundle("csv", "csv", [&](const std::string& n) { reports.push_back(n); });
  // LoadFromAssetBundle below returns its table at once, with no frames stepped for it, so the
  // bundle and its dependency have to be in memory first.
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.size() == 2; }));
  auto table = CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", "English", false);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Name(), "csv/csv/English");
  // Rows are found by their ID field and values by column heading.
  EXPECT_EQ((*table)["shop"]->GetValue("LanguageValue"), "Shop");
  // Cleared so that the comparison below sees exactly the errors of the broken table, a single
  // one.
  log.Clear();
  EXPECT_EQ(CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", "Broken", false), nullptr);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Index was outside the bounds of the array."});
  log.Clear();
  EXPECT_EQ(CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", "French", false), nullptr);
  EXPECT_EQ(log.Errors().size(), 1u) << "the bundle layer logs the miss";
}

TEST_F(AssetManagerTest, EncipheredCsvFilesUseTheBundleDescrambling) {
  Mgr();  // installs the content decryption
  std::string plain = "ID,V\n1,secret\n2,b\n";
  std::vector<uint8_t> bytes(plain.begin(), plain.end());
  // Descrambling plain text makes the scrambled file. This works because the operation undoes
  // itself: the loader applies it a second time and gets the text back.
  VoGameFramework::AssetHelper::PathTools::DecryptFull(bytes);
  PackFixture::Write(pack.base / "enc/Enc.csv", bytes);
  auto table = CSVDataHelper::Instance()->Load("Enc", (pack.base / "enc").string(), true);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)["1"]->GetValue("V"), "secret");
  // The hook is installed through a static function and would otherwise outlast this test in the
  // same process.
  CSVDataHelper::SetContentDecryption(nullptr);
}

TEST_F(AssetManagerTest, DevelopmentModeReportsAtOnceAndLoadsNothing) {
  // Set before the first request, since the mode decides whether a request reaches the bundle
  // layer at all.
  AssetManager::CurPlayMode = PlayMode::UseAssetDatabase;
  std::vector<std::string> reports;
  Mgr()->LoadAssetBundle("csv", "csv", [&](const std::string& n) { reports.push_back(n); });
  EXPECT_EQ(reports, std::vector<std::string>{"csv/csv.ab"}) << "before LoadAssetBundle returns";
  // A null callback is accepted in this mode.
  Mgr()->LoadAssetBundle("csv", "csv", nullptr);
  Mgr()->LoadAssetBundleEX("music", "clip", [&](const std::string& n) { reports.push_back(n); });
  EXPECT_EQ(reports.back(), "music/clip.ab");
  // A report here does not mean that content is there: csv was reported above, yet its table comes
  // back null.
  EXPECT_EQ(Mgr()->LoadObject<Gs::TextAsset>("csv", "csv", "English", false, ".csv"), nullptr);
  EXPECT_EQ(Mgr()->LoadSpriteFromSpriteAtlas("spriteatlas", "spriteatlas", "GameMainAtlas", "hero", false), nullptr);
  // With the last argument true, both folder names stay in the path, localization/fr. The sprite
  // and atlas paths below hold the folder spriteatlas once.
  EXPECT_EQ(AssetManager::AssetDatabaseObjectPath("localization", "fr", "ui", ".asset", true), "Assets/GameRes/localization/fr/ui.asset");
  EXPECT_EQ(AssetManager::AssetDatabaseSpritePath("spriteatlas", "spriteatlas", "Main"), "Assets/GameRes/spriteatlas/Main.png");
  EXPECT_EQ(AssetManager::AssetDatabaseAtlasPath("spriteatlas", "GameMainAtlas"), "Assets/GameRes/spriteatlas/GameMainAtlas.spriteatlas");
  // A few frames give any postponed work the chance to run before the check that the bundle layer
  // was not created.
  engine.StepFrames(3);
  EXPECT_FALSE(VoGameFramework::AssetHelper::AssetBundleMgr::HasInstance()) << "the bundle layer was never asked";
}

TEST_F(AssetManagerTest, SingleLoadersLoadAtOnceOrAsRoutines) {
  std::vector<std::string> reports;
  // With false the bundle is loaded, and its callback called, before the function returns.
  auto sync = Mgr()->LoadSingleABLoader("common/common.ab", [&](const std::string& n) { reports.push_back("sync " + n); }, false);
  EXPECT_TRUE(sync->IsLoaded());
  // With true the load is spread over frames, so the loader comes back unfinished and its
  // resources may be asked for only after the report.
  auto async = Mgr()->LoadSingleABLoader("csv/csv.ab", [&](const std::string& n) { reports.push_back("async " + n); }, true);
  EXPECT_FALSE(async->IsLoaded());
  ASSERT_TRUE(StepUntil(engine, [&] { return reports.size() == 2; }));
  // Two reports for two loaders: unlike LoadAssetBundle, a single loader does not report the
  // common.ab that csv.ab depends on.
  EXPECT_EQ(reports, (std::vector<std::string>{"sync common/common.ab", "async csv/csv.ab"}));
  EXPECT_EQ(async->LoadResource<Gs::TextAsset>("English", false)->text().substr(0, 2), "ID");
}

struct ScreenCase {
  int w, h;
  ScreenType type;
  bool fullScreen;
};

TEST(GameDefTest, ClassifiesTheScreenAndSizesTheCanvas) {
  // The three screens differ in height over width: 2340 / 1080 is about 2.17 for a full screen,
  // 2048 / 1536 about 1.33 for a pad and 1920 / 1080 about 1.78 for a normal one.
  for (ScreenCase c : {ScreenCase{1080, 2340, ScreenType::FullScreen, true}, ScreenCase{1536, 2048, ScreenType::PAD, false},
                       ScreenCase{1080, 1920, ScreenType::Normal, false}}) {
    GapstrideTest::LogCapture log;
    // Each case has its own engine, sized before Instance() is called, so that the values belong
    // to this screen and not to the one before.
    Gs::Engine engine;
    engine.SetScreenSize(c.w, c.h);
    GameDef* def = GameDef::Instance();
    EXPECT_EQ(def->DeviceScreen, c.type) << c.w << "x" << c.h;
    EXPECT_EQ(def->IsFullScreen, c.fullScreen);
    EXPECT_EQ(def->ResolutionWidth, 1125);
    EXPECT_EQ(def->ResolutionHeight, 2436);
    EXPECT_FLOAT_EQ(def->CanvasSize.y, 2436);
    // The canvas height stays at 2436 and the width follows the screen's shape: 1536 x 2048 gives
    // 1536 * 2436 / 2048 = 1827, and so a ScreenScale of 1827 / 1125 = 1.624.
    EXPECT_NEAR(def->CanvasSize.x, c.w * 2436.0 / c.h, 1e-2);
    EXPECT_NEAR(def->VisibleWidth, c.w * 2436.0 / c.h, 1e-2);
    EXPECT_NEAR(def->ScreenScale, def->VisibleWidth / 1125.0, 1e-5);
    EXPECT_TRUE(log.Has("Screen w " + std::to_string(c.w) + " h " + std::to_string(c.h)));
    EXPECT_TRUE(log.Has("Resolution Screen w 1125 h 2436"));
  }
  GapstrideTest::LogCapture log;
  Gs::Engine engine;
  engine.SetScreenSize(1080, 2340);
  GameDef::Instance();
  // The text is matched digit for digit, so it also fixes how floats are printed. The exact
  // quotient is about 0.99938462; the last digits here come from single precision.
  EXPECT_TRUE(log.Has("width:1124.3077, height:2436 sc:0.99938464")) << "about (1124.3, 2436)";
  GameDef::DebugLog("Tag", "text");
  auto lines = log.Messages(Gs::LogType::Log);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with(" Tag : text"));
  // The time itself cannot be known, so only its length is checked: 19 characters of stamp and 11
  // of " Tag : text" make 30.
  EXPECT_EQ(lines.back().size(), std::string("yyyy-MM-dd HH:mm:ss Tag : text").size());
}

// The preload pass over remote content.
class AddressableManagerTest : public ::testing::Test {
 protected:
  AddressableManagerTest() : pack("addrmgr") {}
  void SetUp() override {
    // A static switch, as are the two paths below; TearDown resets all three so that later tests
    // start without them.
    VoGameFramework::Core::VoGFHelper::ShowLog = true;
    AA::Addressables::SetCachePath(pack.base / "cache");
    AA::Addressables::SetRemoteLoadPath(pack.remote);
    // Three remote bundles, each with 1000 copies of its own letter and a key of its own: key_a
    // leads to asset a in remote/a.ab. The last argument of Bundle marks them as remote.
    for (const char* name : {"a", "b", "c"}) {
      std::string bundle = std::string("remote/") + name + ".ab";
      size_t b = pack.Bundle(bundle, {}, true);
      pack.Asset(b, name, "text", std::string(name) + ".txt", std::string(1000, name[0]));
      pack.Addressable(std::string("key_") + name, bundle, name);
    }
    // Not marked as remote, so key_local has nothing to download and measures 0.
    size_t local = pack.Bundle("local/l.ab");
    pack.Asset(local, "l", "text", "l.txt", "local");
    pack.Addressable("key_local", "local/l.ab", "l");
    ASSERT_TRUE(pack.Pack().ok);
  }
  void TearDown() override {
    VoGameFramework::Core::VoGFHelper::ShowLog = false;
    AA::Addressables::SetCachePath({});
    AA::Addressables::SetRemoteLoadPath({});
  }
  // The lines of the manager's tag, without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const std::string& m : log.Messages(Gs::LogType::Log)) {
      size_t at = m.find("AddressableManager : ");
      // The tag is 21 characters long: 18 for the name and 3 for " : ". What follows it is the
      // message.
      if (at != std::string::npos) out.push_back(m.substr(at + 21));
    }
    return out;
  }
  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

TEST_F(AddressableManagerTest, AnEmptyListHasNothingToDo) {
  bool finished = false;
  AddressableManager* m = AddressableManager::Instance();
  // Set after Instance() but before the first frame. The pass does its work while frames are
  // stepped, so the callback is in place in time.
  m->FinishCallback = [&](const auto&, const auto&) { finished = true; };
  engine.StepFrames(5);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"CheckPreload 检查指定列表 更新", "指定列表 无更新"}));
  // With an empty list the finish callback is not called, so a caller must not wait for it.
  EXPECT_FALSE(finished);
}

TEST_F(AddressableManagerTest, DownloadsKeysWithContentAndReportsFailures) {
  // key_c's remote file is corrupt: its download fails the content check.
  std::vector<uint8_t> c = PackFixture::Read(pack.remote / "remote/c.ab");
  // Flipping all the bits of one byte is sure to change the content but keeps the file's length,
  // so the measured size still holds and only the content check can fail.
  c[c.size() / 2] ^= 0xFF;
  PackFixture::Write(pack.remote / "remote/c.ab", c);
  AddressableManager* m = AddressableManager::Instance();
  m->AddCheckAssetKeys({"key_local", "key_a", "key_c"});
  std::vector<std::string> need, failed;
  bool finished = false;
  m->FinishCallback = [&](const std::vector<std::string>& n, const std::vector<std::string>& f) {
    need = n;
    failed = f;
    finished = true;
  };
  ASSERT_TRUE(StepUntil(engine, [&] { return finished; }));
  // key_local is missing because its size is 0: only keys with something to download are passed on
  // as needed.
  EXPECT_EQ(need, (std::vector<std::string>{"key_a", "key_c"}));
  EXPECT_EQ(failed, std::vector<std::string>{"key_c"});
  // The count includes failed downloads: key_a succeeded and key_c failed, which makes 2.
  EXPECT_EQ(m->downLoadCompleteCount, 2);
  const auto size = static_cast<int64_t>(PackFixture::Read(pack.remote / "remote/a.ab").size());
  EXPECT_EQ(m->downLoadTotalSize, size + static_cast<int64_t>(c.size()));
  // The total above covers both files, but only the bytes of key_a, which arrived whole, count as
  // downloaded.
  EXPECT_FLOAT_EQ(m->curDownLoadSize, static_cast<float>(size));
  std::vector<std::string> lines = Lines();
  // Lines that begin this way are dropped, so the comparison does not depend on how many of them
  // were written.
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("共 "); });
  // The order is part of the check: all sizes in list order, then their total, then each key's
  // result, then the end. A failed key does not keep the pass from finishing.
  EXPECT_EQ(lines, (std::vector<std::string>{"CheckPreload 检查指定列表 更新", "key_local 获取下载内容大小：0",
                                             "key_a 获取下载内容大小：" + std::to_string(size),
                                             "key_c 获取下载内容大小：" + std::to_string(c.size()),
                                             "获取指定列表 下载内容总大小：" + std::to_string(m->downLoadTotalSize),
                                             "指定列表 key_a 下载完成", "指定列表 key_c 下载失败", "指定列表 执行完成"}));
  // Downloaded content is not counted again.
  bool measured = false;
  AA::Addressables::GetDownloadSizeAsync("key_a").Completed([&](const auto& h) {
    EXPECT_EQ(h.Result(), 0);
    measured = true;
  });
  // Without this wait the test could end before the callback ran, and the size check inside it
  // would be skipped unnoticed.
  ASSERT_TRUE(StepUntil(engine, [&] { return measured; }));
}

TEST_F(AddressableManagerTest, CheckAndUpdateReportEachKey) {
  AddressableManager* m = AddressableManager::Instance();
  engine.Step();
  // Drops what the manager logged in its first frame, before the two calls under test.
  log.Clear();
  std::vector<std::pair<std::string, int64_t>> sizes;
  m->CheckAssets({"key_b", "nokey"}, [&](const std::string& k, int64_t s) { sizes.emplace_back(k, s); });
  ASSERT_TRUE(StepUntil(engine, [&] { return sizes.size() == 2; }));
  // Sorted because the order in which the keys report is not part of the check.
  std::sort(sizes.begin(), sizes.end());
  const auto size = static_cast<int64_t>(PackFixture::Read(pack.remote / "remote/b.ab").size());
  // An unknown key reports 0, the same number as content already downloaded; only the log line
  // checked next tells them apart.
  EXPECT_EQ(sizes, (std::vector<std::pair<std::string, int64_t>>{{"key_b", size}, {"nokey", 0}}));
  EXPECT_TRUE(std::find(Lines().begin(), Lines().end(), "CheckAssets Failed nokey 0") != Lines().end());
  std::vector<std::pair<std::string, bool>> done;
  m->UpdateAssets({"key_b", "nokey"}, [&](const std::string& k, bool ok) { done.emplace_back(k, ok); });
  ASSERT_TRUE(StepUntil(engine, [&] { return done.size() == 2; }));
  std::sort(done.begin(), done.end());
  // UpdateAssets does tell them apart: the unknown key comes back false.
  EXPECT_EQ(done, (std::vector<std::pair<std::string, bool>>{{"key_b", true}, {"nokey", false}}));
  auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "UpdateAssets key_b 下载完成"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "UpdateAssets nokey 下载失败"), lines.end());
}

TEST_F(AddressableManagerTest, CsvTablesByAddress) {
  size_t t = pack.Bundle("tables/t.ab");
  pack.Asset(t, "Lang", "csv", "Lang.csv", "ID,V\nk,v\nk2,v2\n");
  pack.Asset(t, "Bad", "csv", "Bad.csv", "ID,V\n1,a,b\n2,c\n");
  pack.Addressable("tables/Lang", "tables/t.ab", "Lang");
  pack.Addressable("tables/Bad", "tables/t.ab", "Bad");
  // SetUp has already packed once; the bundle and addresses added above need a second pass before
  // they can be loaded.
  ASSERT_TRUE(pack.Pack().ok);
  // The call returns a handle at once. Result() is read only after frames have been stepped and
  // the status is Succeeded.
  auto handle = CSVDataHelper::Instance()->LoadFromAddressable("tables/Lang");
  ASSERT_TRUE(StepUntil(engine, [&] { return handle.IsDone(); }));
  ASSERT_EQ(handle.Status(), AA::AsyncOperationStatus::Succeeded);
  EXPECT_EQ(handle.Result()->Name(), "tables/Lang");
  EXPECT_EQ((*handle.Result())["k2"]->GetValue("V"), "v2");
  auto bad = CSVDataHelper::Instance()->LoadFromAddressable("tables/Bad");
  auto missing = CSVDataHelper::Instance()->LoadFromAddressable("tables/None");
  // Finishes this one operation without stepping the engine, while the broken table is waited for
  // frame by frame.
  missing.WaitForCompletion();
  ASSERT_TRUE(StepUntil(engine, [&] { return bad.IsDone(); }));
  EXPECT_EQ(bad.Status(), AA::AsyncOperationStatus::Failed);
  // By address, the parse error is carried by the handle; the bundle path above returns null and
  // logs the same text.
  EXPECT_EQ(bad.OperationException(), "Index was outside the bounds of the array.");
  EXPECT_EQ(missing.Status(), AA::AsyncOperationStatus::Failed);
  // The message names the address that was not found.
  EXPECT_NE(missing.OperationException().find("tables/None"), std::string::npos);
}

}  // namespace
