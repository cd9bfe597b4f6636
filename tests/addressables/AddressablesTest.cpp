// The addressable asset system: load by address and label, locations,
// download sizes and downloads, reference-counted release, instances.
#include <gtest/gtest.h>

#include "addressables/Addressables.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/UITemplate.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"

namespace {

namespace AA = Gs::AddressableAssets;
using AA::Addressables;
using AA::AsyncOperationStatus;
using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
using Gs::TextAsset;

// An empty component named in the View template, so that a test can see whether the template's
// components were built.
class Marker : public Gs::Component {};

// Packs the same small content for each test: loc.ab, which depends on common.ab, and far.ab in
// the remote folder. The engine is declared last and is therefore destroyed first, while the pack
// and the log still exist.
class AddressablesTest : public ::testing::Test {
 protected:
  AddressablesTest() : pack("addressables") {}
  void SetUp() override {
    Addressables::SetCachePath(pack.base / "cache");
    Addressables::SetRemoteLoadPath(pack.remote);
    Gs::ComponentRegistry::Register<Marker>("Marker");
    size_t common = pack.Bundle("loc/common.ab");
    pack.Asset(common, "shared", "text", "loc/shared.txt", "shared");
    size_t loc = pack.Bundle("loc/loc.ab", {"loc/common.ab"});
    pack.Asset(loc, "ui_default", "xml", "loc/default/ui.xml", "<default/>");
    pack.Asset(loc, "ui_fr", "xml", "loc/fr/ui.xml", "<fr/>");
    pack.Asset(loc, "View", "uitemplate", "ui/View.json", R"({"name":"View","components":[{"type":"Marker"}],"children":[{"name":"Child"}]})");
    size_t far = pack.Bundle("remote/far.ab", {}, true);
    // The 5000 characters are counted again after the remote bundle has been downloaded and
    // loaded.
    pack.Asset(far, "far", "text", "far.txt", std::string(5000, 'f'));
    pack.Addressable("loc/default/ui", "loc/loc.ab", "ui_default", {"loc"});
    pack.Addressable("loc/fr/ui", "loc/loc.ab", "ui_fr", {"loc"});
    // Carries no label, so a lookup by "loc" finds the two texts but not this template, although
    // all three are in the same bundle.
    pack.Addressable("ui/View", "loc/loc.ab", "View");
    pack.Addressable("far", "remote/far.ab", "far", {"remote"});
    auto r = pack.Pack();
    // A fatal failure in SetUp keeps the test body from running on content that was not packed.
    ASSERT_TRUE(r.ok) << r.error;
  }
  // The paths and the component registry are set through static calls and would outlast the
  // fixture, so they are reset for the next test.
  void TearDown() override {
    Gs::ComponentRegistry::Unregister("Marker");
    Addressables::SetCachePath({});
    Addressables::SetRemoteLoadPath({});
  }
  template <class T>
  bool Done(const AA::AsyncOperationHandle<T>& h) {
    // Operations move on as the engine steps; the result is false if the handle is still not done
    // when StepUntil gives up.
    return StepUntil(engine, [&] { return h.IsDone(); });
  }

  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

TEST_F(AddressablesTest, LoadsByAddressOverFramesAndReleasesBundles) {
  auto handle = Addressables::LoadAssetAsync<TextAsset>("loc/fr/ui");
  EXPECT_FALSE(handle.IsDone()) << "operations finish in a later frame";
  EXPECT_TRUE(handle.IsValid());
  bool completed = false;
  handle.Completed([&](const auto& h) { completed = h.Status() == AsyncOperationStatus::Succeeded; });
  ASSERT_TRUE(Done(handle));
  EXPECT_TRUE(completed);
  // Holding our own pointer keeps the object alive past the release, so the test can still ask it
  // whether its content was unloaded.
  std::shared_ptr<TextAsset> text = handle.Result();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "<fr/>");
  EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0f);

  // A second load shares the bundle; the last release unloads it with its objects.
  auto again = Addressables::LoadAssetAsync<TextAsset>("loc/default/ui");
  // Finishes the operation on the spot, without the test stepping the engine.
  again.WaitForCompletion();
  ASSERT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
  Addressables::Release(handle);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(text->IsUnloaded()) << "the other handle still needs the bundle";
  Addressables::Release(again);
  EXPECT_TRUE(text->IsUnloaded());
  // Releasing the same handle twice must do no more than leave a message in the log.
  Addressables::Release(again);
  EXPECT_TRUE(log.Has("Addressables: release of a handle that is not valid"));
}

TEST_F(AddressablesTest, FailuresCompleteTheOperationWithTheirReason) {
  auto unknown = Addressables::LoadAssetAsync<TextAsset>("nothing/here");
  auto wrongType = Addressables::LoadAssetAsync<Gs::UITemplate>("loc/fr/ui");
  // Removes the dependency and not loc.ab, which holds the asset itself, to show that a
  // dependency's failure reaches the load that needs it.
  std::filesystem::remove(pack.out / "loc/common.ab");
  auto brokenDependency = Addressables::LoadAssetAsync<TextAsset>("loc/default/ui");
  ASSERT_TRUE(Done(unknown) && Done(wrongType) && Done(brokenDependency));
  EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(unknown.OperationException(), "InvalidKeyException: no addressable location for the key 'nothing/here'");
  EXPECT_EQ(wrongType.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(brokenDependency.Status(), AsyncOperationStatus::Failed);
  // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
  // message is left open.
  EXPECT_EQ(brokenDependency.OperationException().rfind("cannot read bundle loc/common.ab", 0), 0u) << brokenDependency.OperationException();
  EXPECT_EQ(brokenDependency.Result(), nullptr);
}

TEST_F(AddressablesTest, LocationsByKeyAndLabelMergeAndFilter) {
  auto byLabel = Addressables::LoadResourceLocationsAsync({"loc"}, AA::MergeMode::Union);
  auto union2 = Addressables::LoadResourceLocationsAsync({"loc/fr/ui", "ui/View"}, AA::MergeMode::Union);
  // The label gives loc/default/ui and loc/fr/ui, the address gives loc/fr/ui alone, so their
  // intersection is that one location.
  auto inter = Addressables::LoadResourceLocationsAsync({"loc", "loc/fr/ui"}, AA::MergeMode::Intersection);
  // The union holds three locations; asking for TextAsset drops ui/View and leaves two.
  auto typed = Addressables::LoadResourceLocationsAsync<TextAsset>({"loc", "ui/View"}, AA::MergeMode::Union);
  ASSERT_TRUE(Done(byLabel) && Done(union2) && Done(inter) && Done(typed));
  auto keys = [](const std::vector<AA::ResourceLocation>& ls) {
    std::vector<std::string> out;
    for (const auto& l : ls) out.push_back(l.PrimaryKey);
    return out;
  };
  EXPECT_EQ(keys(byLabel.Result()), (std::vector<std::string>{"loc/default/ui", "loc/fr/ui"}));
  // InternalId is the asset's path as packed, which differs from the address it is loaded by.
  EXPECT_EQ(byLabel.Result()[1].InternalId, "loc/fr/ui.xml");
  EXPECT_EQ(keys(union2.Result()), (std::vector<std::string>{"loc/fr/ui", "ui/View"}));
  EXPECT_EQ(keys(inter.Result()), std::vector<std::string>{"loc/fr/ui"});
  EXPECT_EQ(keys(typed.Result()), (std::vector<std::string>{"loc/default/ui", "loc/fr/ui"})) << "the template is not a TextAsset";

  std::vector<std::string> seen;
  auto all = Addressables::LoadAssetsAsync<TextAsset>(byLabel.Result(), [&](const std::shared_ptr<TextAsset>& t) {
    seen.push_back(std::string(t->text()));
  });
  ASSERT_TRUE(Done(all));
  EXPECT_EQ(all.Result().size(), 2u);
  // Sorted first, so the check does not depend on the order in which the assets arrive.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"<default/>", "<fr/>"}));
  Addressables::Release(all);
}

TEST_F(AddressablesTest, RemoteContentIsMeasuredDownloadedAndCached) {
  const auto size = static_cast<int64_t>(PackFixture::Read(pack.remote / "remote/far.ab").size());
  auto local = Addressables::GetDownloadSizeAsync("loc/fr/ui");
  // "far" and "remote" lead to the same bundle and "loc" is local and adds nothing, so the
  // expected total is the size of one file.
  auto remote = Addressables::GetDownloadSizeAsync(std::vector<std::string>{"far", "remote", "loc"});
  auto unknown = Addressables::GetDownloadSizeAsync("nothing");
  ASSERT_TRUE(Done(local) && Done(remote) && Done(unknown));
  EXPECT_EQ(local.Result(), 0);
  EXPECT_EQ(remote.Result(), size) << "a bundle counts once";
  EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);

  auto download = Addressables::DownloadDependenciesAsync("far", false);
  // Read before the engine has stepped, so no progress may show yet.
  float progressBefore = download.PercentComplete();
  ASSERT_TRUE(Done(download));
  EXPECT_EQ(progressBefore, 0.0f);
  EXPECT_EQ(download.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FLOAT_EQ(download.PercentComplete(), 1.0f);
  EXPECT_TRUE(download.IsValid()) << "not released automatically";
  Addressables::Release(download);

  auto after = Addressables::GetDownloadSizeAsync("far");
  ASSERT_TRUE(Done(after));
  EXPECT_EQ(after.Result(), 0);
  // Loading no longer needs the remote folder.
  std::filesystem::remove_all(pack.remote);
  // With the remote folder gone, success here can only come from the cached copy.
  auto far = Addressables::LoadAssetAsync<TextAsset>("far");
  ASSERT_TRUE(Done(far));
  ASSERT_EQ(far.Status(), AsyncOperationStatus::Succeeded) << far.OperationException();
  EXPECT_EQ(far.Result()->text().size(), 5000u);

  // The same call with true: the handle releases itself on completion, so the test must not
  // release it again.
  auto autoReleased = Addressables::DownloadDependenciesAsync("far", true);
  ASSERT_TRUE(Done(autoReleased));
  EXPECT_FALSE(autoReleased.IsValid());
}

TEST_F(AddressablesTest, ADownloadThatDoesNotMatchTheCatalogFails) {
  std::vector<uint8_t> bytes = PackFixture::Read(pack.remote / "remote/far.ab");
  // Flipping one bit leaves the file's length unchanged, so only a check of the content can notice
  // the difference.
  bytes[100] ^= 1;
  PackFixture::Write(pack.remote / "remote/far.ab", bytes);
  auto download = Addressables::DownloadDependenciesAsync("far");
  ASSERT_TRUE(Done(download));
  EXPECT_EQ(download.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(download.OperationException(), "RemoteProviderException: cannot download remote/far.ab: content differs from the catalog");
  auto size = Addressables::GetDownloadSizeAsync("far");
  ASSERT_TRUE(Done(size));
  EXPECT_GT(size.Result(), 0) << "nothing was cached";
  // Loading a remote asset downloads it on the way, and fails the same.
  auto load = Addressables::LoadAssetAsync<TextAsset>("far");
  ASSERT_TRUE(Done(load));
  EXPECT_EQ(load.Status(), AsyncOperationStatus::Failed);
}

TEST_F(AddressablesTest, InstancesAreBuiltUnderTheirParentAndReleased) {
  Gs::GameObject* parent = Gs::GameObject::Create("Windows");
  auto handle = Addressables::InstantiateAsync("ui/View", parent->transform());
  float first = handle.PercentComplete();
  ASSERT_TRUE(Done(handle));
  EXPECT_EQ(first, 0.0f);
  ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.OperationException();
  // The result refers to the object without keeping it alive: once the instance is destroyed it
  // tests as empty, which is checked further down.
  Gs::GameObject* view = handle.Result().Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->transform()->parent(), parent->transform());
  EXPECT_NE(view->GetComponent<Marker>(), nullptr);
  EXPECT_TRUE(Addressables::ReleaseInstance(view));
  EXPECT_FALSE(handle.IsValid());
  // The destruction is checked only after a step, whereas the handle is already invalid right
  // after the release.
  engine.Step();
  EXPECT_FALSE(handle.Result()) << "the instance is destroyed";
  Gs::GameObject* plain = Gs::GameObject::Create("Plain");
  // An object that did not come from InstantiateAsync is refused with false.
  EXPECT_FALSE(Addressables::ReleaseInstance(plain));

  // The plain release leaves the object alone.
  auto second = Addressables::InstantiateAsync("ui/View");
  second.WaitForCompletion();
  ASSERT_NE(second.Result().Get(), nullptr);
  // Unlike ReleaseInstance above, this gives up the handle only; the step that follows shows that
  // the object survives.
  Addressables::Release(second.Result().Get());
  EXPECT_FALSE(second.IsValid());
  engine.Step();
  EXPECT_NE(second.Result().Get(), nullptr);

  // The address exists but leads to a text, so the failure comes from the asset's type and not
  // from an unknown key.
  auto notATemplate = Addressables::InstantiateAsync("loc/fr/ui");
  notATemplate.WaitForCompletion();
  EXPECT_EQ(notATemplate.Status(), AsyncOperationStatus::Failed);
}

TEST_F(AddressablesTest, RoutinesWaitForOperations) {
  struct Host : Gs::Component {};
  Host* host = Gs::GameObject::Create("Host")->AddComponent<Host>();
  std::string got;
  // The string is passed as a parameter, not captured: the coroutine keeps its parameters, but the
  // lambda is a temporary that is gone once this statement ends, and captures would go with it.
  // The string itself outlives the stepping below.
  host->StartCoroutine([](std::string& out) -> Gs::Routine {
    auto h = Addressables::LoadAssetAsync<TextAsset>("loc/default/ui");
    // Suspends the routine until the load is done, so Result can be read on the next line.
    co_yield h.Wait();
    out = std::string(h.Result()->text());
    // Comes after the copy into out, because the text may be unloaded with its bundle once the
    // handle is released.
    Addressables::Release(h);
  }(got));
  ASSERT_TRUE(StepUntil(engine, [&] { return !got.empty(); }));
  EXPECT_EQ(got, "<default/>");
}

TEST_F(AddressablesTest, AMissingCatalogFailsEveryOperation) {
  // Deleted after packing but before the first operation, so the load and the size query both meet
  // a catalog that cannot be read.
  std::filesystem::remove(pack.out / "catalog.json");
  auto h = Addressables::LoadAssetAsync<TextAsset>("loc/fr/ui");
  auto s = Addressables::GetDownloadSizeAsync("far");
  ASSERT_TRUE(Done(h) && Done(s));
  EXPECT_EQ(h.OperationException().rfind("catalog: cannot read ", 0), 0u) << h.OperationException();
  EXPECT_EQ(s.Status(), AsyncOperationStatus::Failed);
}

}  // namespace
