// The bundle layer: manifest, dependency-first group loads in both reporting
// modes, the global registry, cached asset access, disposal and bad bundles.
#include <gtest/gtest.h>

#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleScramble.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/bundle/ABInfo.h"
#include "framework/bundle/ABManifestLoader.h"
#include "framework/bundle/AssetBundleMgr.h"
#include "framework/bundle/PathTools.h"
#include "framework/csv/CSVTable.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"

// libzip converts archive time stamps with mktime; with TZ unset glibc then
// rewrites its time zone name on every call, under a lock of its own that the
// thread checker cannot see. Archives opened on two loader threads at once
// would otherwise read as a race inside the C library.
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }

namespace {

using namespace VoGameFramework::AssetHelper;
using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
using Gs::TextAsset;

// Packs small bundles on disk, loads them by group through coroutines on a stepped engine, and
// checks the reports, the registry, the cached assets and the log. A test first writes its pack,
// then damages files if it needs to, and only then starts loads, because the manifest and bundles
// are read from that directory. Groups keep their own loaders, while ABInfo's AllLoadBundle is
// shared by all of them. These strings begin the expected log lines, which are mostly compared
// whole, so any change of wording in the bundle layer shows up here.
const std::string kMgr = "VoGameFramework::AssetHelper::AssetBundleMgr";
const std::string kMulti = "VoGameFramework::AssetHelper::MultiABMgr";
const std::string kSingle = "VoGameFramework::AssetHelper::SingleABLoader";
const std::string kLoader = "VoGameFramework::AssetHelper::AssetLoader";
const std::string kManifest = "VoGameFramework::AssetHelper::ABManifestLoader";

// Runs routines for the bundle layer (the asset manager's part in the game).
class Runner : public Gs::Component {};

// Members are destroyed in reverse order, so the engine goes before the pack and the log capture
// goes last, after everything that might still log.
class BundleMgrTest : public ::testing::Test {
 protected:
  BundleMgrTest() : pack("bundlemgr") {}

  // a/a.ab needs b/b.ab and c/c.ab; b/b.ab needs c/c.ab; d/d.ab stands alone.
  void PackChain() {
    // Bundle returns the index that Asset needs, so each bundle is declared before its assets.
    size_t c = pack.Bundle("c/c.ab");
    pack.Asset(c, "C", "text", "c.txt", "cee");
    size_t b = pack.Bundle("b/b.ab", {"c/c.ab"});
    pack.Asset(b, "B", "text", "b.txt", "bee");
    size_t a = pack.Bundle("a/a.ab", {"b/b.ab", "c/c.ab"});
    pack.Asset(a, "A", "text", "a.txt", "ay");
    pack.Asset(a, "Table", "csv", "t.csv", "ID,V\n1,one\n2,two\n");
    size_t a2 = pack.Bundle("a/second.ab");
    pack.Asset(a2, "S", "text", "s.txt", "ess");
    size_t d = pack.Bundle("d/d.ab");
    pack.Asset(d, "D", "text", "d.txt", "dee");
    auto r = pack.Pack();
    // A failed ASSERT here returns from PackChain only; the calling test would still run on.
    ASSERT_TRUE(r.ok) << r.error;
  }

  AssetBundleMgr* Mgr() { return AssetBundleMgr::Instance(); }
  Runner* runner() {
    // Made on first use, so that a test without pack loads creates no game object. The pointer is
    // not owned by the fixture.
    if (!runnerPtr) runnerPtr = Gs::GameObject::Create("Runner")->AddComponent<Runner>();
    return runnerPtr;
  }
  // Starts a pack load recording each report.
  void Pack(const std::string& group, const std::string& cell, std::vector<std::string>& reports, bool ex = false) {
    // The vector is captured by reference and must outlive every load that can still report,
    // including later loads answered through this same handler.
    auto record = [&reports](const std::string& name) { reports.push_back(name); };
    runner()->StartCoroutine(ex ? Mgr()->LoadAssetBundlePackEx(group, cell, record) : Mgr()->LoadAssetBundlePack(group, cell, record));
  }
  bool Settle(const std::function<bool()>& done) { return StepUntil(engine, done); }
  // Steps a few frames so that loads that could still happen would.
  void Quiet() {
    // Used where nothing is expected to happen, so there is no condition to wait for. The yield
    // gives loader threads a chance to finish work that the next frame would pick up.
    for (int i = 0; i < 30; ++i) {
      engine.Step();
      std::this_thread::yield();
    }
  }

  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
  Runner* runnerPtr = nullptr;
};

TEST(PathToolsTest, DescramblesTheHeadOrTheWholeArrayWithTheBundleKey) {
  ASSERT_TRUE(Gs::BundleScramble::SetKey("abcdefghijklmnopqrstuvwxyz!"));
  // Zero bytes come out as the key itself, which makes the expected values easy to read.
  std::vector<uint8_t> ten(10, 0);
  PathTools::DecryptAB(ten);
  EXPECT_EQ(ten, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
  std::vector<uint8_t> long51(51, 0);
  PathTools::DecryptAB(long51);
  // The key has 27 characters, so index 27 starts it again with 'a'. Index 50 stays 0 because it
  // lies beyond the head.
  EXPECT_EQ(long51[27], 'a');
  EXPECT_EQ(long51[50], 0);
  // Applying the same step twice restores the input, so one function serves both directions.
  PathTools::DecryptAB(long51);
  EXPECT_EQ(long51, std::vector<uint8_t>(51, 0));
  std::vector<uint8_t> full(60, 0);
  PathTools::DecryptFull(full);
  // The whole-array form goes on past the head: 59 % 27 = 5, which gives 'f'.
  EXPECT_EQ(full[59], 'a' + 59 % 27);
  std::vector<uint8_t> empty;
  EXPECT_TRUE(PathTools::DecryptAB(empty).empty());
  // The key is shared by the whole process; left in place, it would affect later tests that read
  // bundles.
  Gs::BundleScramble::ResetKey();
  EXPECT_EQ(PathTools::GetBuildABName(), "ab_local");
}

TEST_F(BundleMgrTest, SingleHandlerModeReportsEveryBundleDependenciesFirst) {
  PackChain();
  std::vector<std::string> reports;
  Pack("a", "a.ab", reports);
  // One request gives three reports, because this mode also announces the dependencies. c/c.ab
  // comes first since both others need it.
  ASSERT_TRUE(Settle([&] { return reports.size() == 3; }));
  EXPECT_EQ(reports, (std::vector<std::string>{"c/c.ab", "b/b.ab", "a/a.ab"}));
  // A second bundle of the same group reports through the group's first handler.
  std::vector<std::string> other;
  Pack("a", "second.ab", other);
  ASSERT_TRUE(Settle([&] { return reports.size() == 4; }));
  EXPECT_EQ(reports.back(), "a/second.ab");
  // The handler passed with the second request is never called; its report went to the first
  // vector.
  EXPECT_TRUE(other.empty());
  // The group recorded the graph, each name once.
  const MultiABMgr& group = *Mgr()->Groups().at("a");
  // c/c.ab is reached twice, directly from a/a.ab and through b/b.ab, yet each name is recorded
  // once.
  EXPECT_EQ(group.Relations().at("c/c.ab").GetAllReference(), (std::vector<std::string>{"a/a.ab", "b/b.ab"}));
  EXPECT_EQ(group.Relations().at("a/a.ab").GetAllDependence(), (std::vector<std::string>{"c/c.ab", "b/b.ab"}));
  // The four are the chain of three and a/second.ab.
  EXPECT_EQ(ABInfo::Instance()->AllLoadBundle.size(), 4u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(BundleMgrTest, PerBundleModeReportsOnlyRequestedBundles) {
  PackChain();
  std::vector<std::string> first, second, late;
  Pack("a", "a.ab", first, true);
  Pack("a", "second.ab", second, true);
  ASSERT_TRUE(Settle([&] { return first.size() == 1 && second.size() == 1; }));
  // The wait ended as soon as both reports were in; the extra frames would expose a late report
  // for a dependency.
  Quiet();
  EXPECT_EQ(first, std::vector<std::string>{"a/a.ab"});
  EXPECT_EQ(second, std::vector<std::string>{"a/second.ab"});
  EXPECT_EQ(Mgr()->Groups().at("a")->Loaders().size(), 4u) << "the dependencies were loaded all the same";
  // A later request for a loaded bundle reports again, through the first handler registered for it.
  Pack("a", "a.ab", late, true);
  // The second report lands in the first vector, so a handler stays registered after its bundle
  // has been reported.
  ASSERT_TRUE(Settle([&] { return first.size() == 2; }));
  EXPECT_TRUE(late.empty());
}

TEST_F(BundleMgrTest, ABundleAnotherGroupLoadedIsNotLoadedAgainNorReported) {
  PackChain();
  std::vector<std::string> groupA, groupC;
  Pack("a", "a.ab", groupA);
  ASSERT_TRUE(Settle([&] { return groupA.size() == 3; }));
  // Kept so that the check below can compare identity: the entry must be the same loader, not a
  // new one under the same name.
  auto loaderInA = ABInfo::Instance()->AllLoadBundle.at("c/c.ab");
  // Group and cell are joined into the bundle name c/c.ab, which group a has already loaded as a
  // dependency.
  Pack("c", "c.ab", groupC);
  Quiet();
  EXPECT_TRUE(groupC.empty());
  EXPECT_EQ(ABInfo::Instance()->AllLoadBundle.at("c/c.ab"), loaderInA);
  // The request creates the group all the same, but leaves it without a loader.
  EXPECT_TRUE(Mgr()->Groups().at("c")->Loaders().empty());
  // The group that did not load it has no access to it.
  log.Clear();
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("c", "c.ab", "C", false), nullptr);
  // Compared before the next lookup, which could add a line of its own.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{kMulti + "/LoadAsset()/找不到AsetBunder包，无法加载资源，请检查！ abName=c/c.ab assetName=C"});
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("a", "c.ab", "C", false), nullptr) << "a/c.ab is not c/c.ab";
  // Unlike LoadResource, this lookup is not limited to the loaders of the named group.
  EXPECT_NE(Mgr()->GetSingleABLoader("c", "c.ab"), nullptr) << "found across groups";
}

TEST_F(BundleMgrTest, CacheHandsOutOneObjectOfOneType) {
  PackChain();
  std::vector<std::string> reports;
  Pack("a", "a.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 3; }));
  auto first = Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "ay");
  auto loader = Mgr()->GetSingleABLoader("a", "a.ab")->Loader();
  // Once cached, the bundle is not asked again: even with the bundle's bytes gone, the cache answers.
  loader->CurrentAssetBundle()->Unload(false);
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", true), first);
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", false), first) << "the cache answers whatever ifCache says";
  log.Clear();
  // The cached object is found but has another type, so the result is null without a log line. The
  // next test shows that the same mistake on an uncached asset is logged.
  EXPECT_EQ(Mgr()->LoadResource<VoGameFramework::CSV::CSVTable>("a", "a.ab", "A", true), nullptr) << "cached as another type";
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(BundleMgrTest, UncachedLoadsDecodeAnewAndMissesAreLogged) {
  PackChain();
  std::vector<std::string> reports;
  Pack("a", "a.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 3; }));
  auto t1 = Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", false);
  auto t2 = Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", false);
  ASSERT_NE(t1, nullptr);
  // Without the cache each call builds its own object, so the two pointers differ though they come
  // from the same asset.
  EXPECT_NE(t1, t2);
  auto table = Mgr()->LoadResource<VoGameFramework::CSV::CSVTable>("a", "a.ab", "Table", false);
  ASSERT_NE(table, nullptr);
  // Rows are looked up by their ID column, so "2" selects the line "2,two".
  EXPECT_EQ((*table)["2"]->GetValue("V"), "two");
  log.Clear();
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("a", "a.ab", "Nothing", true), nullptr);
  // Asset A was loaded above without caching, so this call goes to the bundle and logs the
  // mismatch.
  EXPECT_EQ(Mgr()->LoadResource<VoGameFramework::CSV::CSVTable>("a", "a.ab", "A", true), nullptr) << "an asset of the wrong type";
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("zzz", "z.ab", "A", true), nullptr);
  // Three calls give four lines: an unknown group is logged once by the loader lookup and again by
  // LoadResource.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{kLoader + "/LoadResource<T>()/参数 tmpTResources==null, 请检查！Nothing",
                                                    kLoader + "/LoadResource<T>()/参数 tmpTResources==null, 请检查！A",
                                                    kMgr + "GetSingleABLoader == null, 请检查！zzz/z.ab",
                                                    kMgr + "/LoadResource，无法加载（AB包中）资源,请检查！fileName=zzz"}));
}

TEST_F(BundleMgrTest, DisposalUnloadsTheGroupAndItsDependencies) {
  PackChain();
  std::vector<std::string> reports;
  Pack("a", "a.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 3; }));
  auto kept = Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", true);
  Mgr()->DisposeAllAssets("a", false);
  // The registry is empty although only group a was named, so the dependencies b/b.ab and c/c.ab
  // were removed with it.
  EXPECT_TRUE(ABInfo::Instance()->AllLoadBundle.empty());
  EXPECT_FALSE(Mgr()->Groups().contains("a"));
  EXPECT_EQ(kept->text(), "ay") << "objects stay without unloadAllLoadedObjects";

  // A later pack load of the group starts from scratch.
  Pack("a", "a.ab", reports);
  // The vector still holds the first three reports, so six in total means three new ones; the next
  // check looks at those alone.
  ASSERT_TRUE(Settle([&] { return reports.size() == 6; }));
  EXPECT_EQ(std::vector<std::string>(reports.begin() + 3, reports.end()), (std::vector<std::string>{"c/c.ab", "b/b.ab", "a/a.ab"}));
  auto emptied = Mgr()->LoadResource<TextAsset>("a", "a.ab", "A", true);
  Mgr()->DisposeAllAssets("a", true);
  // The pointer stays usable after disposal, but the object behind it is marked unloaded and has
  // lost its text.
  EXPECT_TRUE(emptied->IsUnloaded());
  EXPECT_TRUE(emptied->text().empty());

  log.Clear();
  // The group is already gone, so a second disposal only logs an error.
  Mgr()->DisposeAllAssets("a", true);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{kMgr + "/DisposeAllAssets()/找不到场景名称，无法释放资源，请检查！fileName=a"});
}

TEST_F(BundleMgrTest, BadBundlesGiveTheirErrorLinesAndNoReport) {
  PackChain();
  const std::string root = PathTools::GetStreamingAssetsPath();
  // d/d.ab truncated, b/b.ab unscrambled, c/c.ab garbage: each read as its own group.
  std::vector<uint8_t> d = PackFixture::Read(pack.out / "d/d.ab");
  // A zip archive keeps its directory at the end, so the first third of the file cannot be opened
  // as one.
  PackFixture::Write(pack.out / "d/d.ab", std::vector<uint8_t>(d.begin(), d.begin() + static_cast<long>(d.size() / 3)));
  std::vector<uint8_t> b = PackFixture::Read(pack.out / "b/b.ab");
  // Scrambling is its own inverse, so this writes a plain archive. The loader then applies the key
  // once more and spoils the head.
  Gs::BundleScramble::ApplyHead(b);
  PackFixture::Write(pack.out / "b/b.ab", b);
  PackFixture::Write(pack.out / "c/c.ab", std::vector<uint8_t>(5000, 0x5A));
  std::filesystem::remove(pack.out / "a/second.ab");

  std::vector<std::string> reports;
  for (auto [group, cell] : {std::pair{"d", "d.ab"}, std::pair{"b", "b.ab"}, std::pair{"c", "c.ab"}, std::pair{"a", "second.ab"}}) {
    Pack(group, cell, reports);
  }
  // Four requests give four lines, even though group b also needs the broken c/c.ab.
  ASSERT_TRUE(Settle([&] { return log.Errors().size() == 4; }));
  Quiet();
  EXPECT_TRUE(reports.empty());
  std::vector<std::string> errors = log.Errors();
  // The reads finish in no fixed order, so both lists are sorted before they are compared.
  std::sort(errors.begin(), errors.end());
  const std::string bad = kSingle + "/LoadAssetBundleLocal() 下载出错，请检查！ AssetBundle URL: " + root;
  // Beside the fixed line, what the reader found.
  const std::string notZip = " (not a bundle archive: Not a zip archive)";
  std::vector<std::string> expected = {bad + "/b/b.ab" + notZip, bad + "/c/c.ab" + notZip, bad + "/d/d.ab" + notZip,
                                       "Cannot read file: No such file or directory " + root + "/a/second.ab"};
  std::sort(expected.begin(), expected.end());
  // c/c.ab is read once: group b takes it as a dependency first, so group c leaves it alone.
  EXPECT_EQ(errors, expected);
  // The synchronous path says the same in its own words.
  log.Clear();
  // Built directly, without a group or the registry, and with no handler to report to.
  SingleABLoader sync("d/d.ab", nullptr);
  sync.LoadAssetBundleLocalSync();
  EXPECT_FALSE(sync.IsLoaded());
  EXPECT_EQ(log.Errors(), std::vector<std::string>{kSingle + "/LoadAssetBundleLocalSyncByInternal() 下载出错，请检查！ AssetBundle URL: " + root + "/d/d.ab" + notZip});
  log.Clear();
  // After a failed load there is no asset loader. Both calls must cope with that: the load returns
  // null, and each writes its own error line.
  EXPECT_EQ(sync.LoadResource<TextAsset>("D", false), nullptr);
  sync.Dispose();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{kSingle + "/LoadResource()/ 参数_AssetLoader==null  ,请检查！D",
                                                    kSingle + "/Dispose()/参数 _AssetLoader==Null , 请检查！"}));
}

TEST_F(BundleMgrTest, AFailedBundleLeavesTheRegistryWhenItsGroupIsDisposed) {
  PackChain();
  // The intact bytes are saved first, so that the bundle can be repaired below.
  std::vector<uint8_t> good = PackFixture::Read(pack.out / "d/d.ab");
  PackFixture::Write(pack.out / "d/d.ab", {1, 2, 3});
  std::vector<std::string> reports;
  Pack("d", "d.ab", reports);
  ASSERT_TRUE(Settle([&] { return log.Errors().size() == 1; }));
  Mgr()->DisposeAllAssets("d", false);
  // A failed bundle stays registered until its group is disposed. If the entry survived that, the
  // second request would be taken as already loaded and would never report.
  EXPECT_FALSE(ABInfo::Instance()->AllLoadBundle.contains("d/d.ab"));
  PackFixture::Write(pack.out / "d/d.ab", good);
  Pack("d", "d.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 1; }));
  EXPECT_EQ(Mgr()->LoadResource<TextAsset>("d", "d.ab", "D", false)->text(), "dee");
}

TEST_F(BundleMgrTest, WithoutManifestPackLoadsWaitAndSaySo) {
  PackChain();
  // ab_local is the manifest bundle; the others stay intact, so a missing report can only come
  // from the missing manifest.
  std::filesystem::remove(pack.out / "ab_local");
  std::vector<std::string> reports;
  Pack("a", "a.ab", reports);
  Quiet();
  EXPECT_TRUE(reports.empty());
  const std::string manifest = PathTools::GetStreamingAssetsPath() + "/ab_local";
  EXPECT_TRUE(log.Has(kManifest + "/LoadMainifestFileLocal()/下载出错，请检查！ _StrManifestPath=" + manifest +
                      " (cannot read " + manifest + ": No such file or directory)"));
  // The getter returns null and logs that loading has not finished; it does not wait.
  EXPECT_EQ(ABManifestLoader::GetInstance()->GetABManifest(), nullptr);
  EXPECT_TRUE(log.Has(kManifest + "/GetABManifest()/_IsLoadFinish==false , Manifest没有加载完毕，请检查！"));
}

TEST_F(BundleMgrTest, AManifestBundleWithoutItsManifestEndsPackLoads) {
  PackChain();
  // A manifest bundle holding the wrong asset.
  Gs::AssetBundleWriter w("ab_local");
  ASSERT_TRUE(w.AddAsset(Gs::AssetBundleWriter::MakeAsset("Other", "text", "o.txt", "x")));
  PackFixture::Write(pack.out / "ab_local", w.Finish().value());
  std::vector<std::string> reports;
  // The empty group name is logged but does not end the routine, which goes on to the manifest
  // check and logs there too.
  Pack("", "a.ab", reports);
  Quiet();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{kMgr + "/LoadAssetBundlePack()/fileName Or abName is null ,请检查！",
                                                    kMgr + "/LoadAssetBundlePack()/_ManifestObj is null ,请先确保加载Manifest清单文件！"}));
  // Looked up on its own because this line is not among the errors, which hold exactly the two
  // above.
  EXPECT_TRUE(log.Has(kManifest + "/GetABManifest()/_ManifestObj==null ! 请检查"));
}

TEST_F(BundleMgrTest, SubAssetsAndDisposingALoaderTwice) {
  PackChain();
  SingleABLoader loader("a/a.ab", nullptr);
  loader.LoadAssetBundleLocalSync();
  ASSERT_TRUE(loader.IsLoaded());
  auto a = loader.LoadResourceFromAssetBundleSubAsset<TextAsset>("A", "A", true);
  ASSERT_NE(a, nullptr);
  // The bundle has no asset called Other, so only the cache can have answered, using the second
  // argument as its key.
  EXPECT_EQ(loader.LoadResourceFromAssetBundleSubAsset<TextAsset>("Other", "A", true), a) << "cached under the object name";
  log.Clear();
  EXPECT_EQ(loader.LoadResourceFromAssetBundleSubAsset<TextAsset>("Missing", "X", false), nullptr);
  EXPECT_EQ(loader.LoadResourceFromAssetBundleSubAsset<TextAsset>("Table", "Y", false), nullptr);
  // "null 1" names a missing asset and "null 2" a missing object. A missing asset gives both
  // lines, while Table exists and gives only the second. They are ordinary log messages, not
  // errors.
  EXPECT_EQ(log.Messages(Gs::LogType::Log),
            (std::vector<std::string>{kLoader + "/LoadResourceFromSubAsset null 1, 请检查: Missing",
                                      kLoader + "/LoadResourceFromSubAsset null 2, 请检查: X",
                                      kLoader + "/LoadResourceFromSubAsset null 2, 请检查: Y"}));
  loader.DisposeALL();
  log.Clear();
  // The first call released the asset loader, so the second finds none and logs an error instead
  // of failing.
  loader.DisposeALL();
  EXPECT_EQ(log.Errors(), std::vector<std::string>{kSingle + "/DisposeALL()/参数 _AssetLoader==Null , 请检查！"});
}

// Many groups reading at once on the pool, for the thread checker.
using BundleConcurrentTest = BundleMgrTest;

TEST_F(BundleConcurrentTest, GroupsLoadTogether) {
  for (int i = 0; i < 12; ++i) {
    size_t b = pack.Bundle("g" + std::to_string(i) + "/x.ab");
    // Lengths run from 20000 to 20011 and the letters from 'a' to 'l', so the size check below
    // would notice texts swapped between groups.
    pack.Asset(b, "T", "text", "t" + std::to_string(i) + ".txt", std::string(20000 + i, static_cast<char>('a' + i)));
  }
  ASSERT_TRUE(pack.Pack().ok);
  std::vector<std::string> reports;
  for (int i = 0; i < 12; ++i) Pack("g" + std::to_string(i), "x.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 12; }));
  for (int i = 0; i < 12; ++i) {
    auto t = Mgr()->LoadResource<TextAsset>("g" + std::to_string(i), "x.ab", "T", false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text().size(), static_cast<size_t>(20000 + i));
  }
}

TEST_F(BundleConcurrentTest, RequestsDuringAReadShareIt) {
  PackChain();
  std::vector<std::string> reports;
  // All three requests start before this test steps a frame, so the later ones meet a read that
  // has not been completed.
  for (int i = 0; i < 3; ++i) Pack("d", "d.ab", reports);
  ASSERT_TRUE(Settle([&] { return reports.size() == 3; }));
  // Extra frames would reveal a fourth report or a second read of the bundle.
  Quiet();
  EXPECT_EQ(reports, (std::vector<std::string>(3, "d/d.ab"))) << "each request reports once";
  // Three requests leave a single loader, so the file was not loaded again for each of them.
  EXPECT_EQ(Mgr()->Groups().at("d")->Loaders().size(), 1u);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
