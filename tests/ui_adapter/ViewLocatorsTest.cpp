// The view locators: names, kept templates, copies, window managers,
// promises and progress, and addressable instances given back.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addressables/Addressables.h"
#include "addressables/AddressablesRuntime.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/UITemplate.h"
#include "framework/core/BuiltInResources.h"
#include "helper/asset/AssetManager.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"
#include "mvvm/views/UIView.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowContainer.h"
#include "tests/addressables/PackFixture.h"
#include "tests/framework/LogCapture.h"
#include "ui_adapter/views/AddressableSelfCleanup.h"
#include "ui_adapter/views/AssetBundleViewLocator.h"
#include "ui_adapter/views/ProgressBar.h"
#include "ui_adapter/views/ResourcesViewLocator.h"
#include "ui_adapter/views/VoAddressableUIViewLocator.h"

namespace {

namespace AA = Gs::AddressableAssets;
using GapstrideTest::PackFixture;
using GapstrideTest::StepUntil;
using Mvvm::IProgressResult;
using Mvvm::NotFoundException;
using UIAdapter::AssetBundleViewLocator;
using UIAdapter::ResourcesViewLocator;
using UIAdapter::VoAddressableUIViewLocator;

// The Awake count tells whether a view was ever active: 0 for a copy made from a deactivated
// template, 1 for an instance that came up active and was deactivated afterwards.
struct ShopView : Mvvm::UIView {
  int awakes = 0;
  void Awake() override { ++awakes; }
};
// Registered as a component but used in no template, so asking for it tests the case where the
// template loads and the wanted component is missing.
struct OtherView : Mvvm::UIView {};
struct ShopWindow : Mvvm::Window {};

// Atomic, so a decoder may count from a thread other than the test's.
std::atomic<int> templateDecodes{0};

// The root is called "ShopRoot" while the asset is "ShopView", so a copy's name shows whether it
// was taken from the template or from the root node.
constexpr const char* kShopView =
    R"({"name":"ShopRoot","components":[{"type":"ShopView"}],"children":[{"name":"Title"}]})";
constexpr const char* kShopWindow = R"({"name":"ShopWindow","components":[{"type":"ShopWindow"}]})";
constexpr const char* kBare = R"({"name":"Bare","children":[{"name":"Nothing"}]})";

// Game objects of the scene with that name, live and not on their way out.
int CountNamed(const std::string& name) {
  int n = 0;
  // Destroy takes effect in a later step, so objects already marked for it are left out. The tests
  // can then check for leftovers in the same frame.
  for (Gs::GameObject* go : Gs::Engine::Current()->AllGameObjects()) n += go->name == name && !go->IsDestroyRequested();
  return n;
}

class LocatorTest : public ::testing::Test {
 protected:
  LocatorTest() : pack("uiadapter_views") {}
  void SetUp() override {
    // Templates name their components by string, so the types must be registered before a template
    // is instantiated.
    Gs::ComponentRegistry::Register<ShopView>("ShopView");
    Gs::ComponentRegistry::Register<OtherView>("OtherView");
    Gs::ComponentRegistry::Register<ShopWindow>("ShopWindow");
    // Templates of this tag count their decodes, so a test sees how often a bundle object was loaded.
    Gs::AssetDecoders::Register<Gs::UITemplate>("countedtemplate", [](const Gs::AssetData& data) {
      ++templateDecodes;
      return Gs::UITemplate::Parse(data.name, data.Text());
    });
    // The counter is shared by the whole file and has to start from zero in each test.
    templateDecodes = 0;
    size_t shop = pack.Bundle("shop/shop.ab");
    pack.Asset(shop, "ShopView", "countedtemplate", "shop/ShopView.json", kShopView);
    pack.Asset(shop, "ShopWindow", "uitemplate", "shop/ShopWindow.json", kShopWindow);
    pack.Asset(shop, "Bare", "uitemplate", "shop/Bare.json", kBare);
    pack.Asset(shop, "Broken", "countedtemplate", "shop/Broken.json", "{not json");
    size_t ui = pack.Bundle("ui/ui.ab");
    // The same templates again in a second bundle, under other asset names: the address
    // "ui/ShopView" leads to the asset "AShopView". They use the plain tag and do not touch the
    // decode counter.
    pack.Asset(ui, "AShopView", "uitemplate", "ui/AShopView.json", kShopView);
    pack.Asset(ui, "AShopWindow", "uitemplate", "ui/AShopWindow.json", kShopWindow);
    pack.Addressable("ui/ShopView", "ui/ui.ab", "AShopView");
    pack.Addressable("ui/ShopWindow", "ui/ui.ab", "AShopWindow");
    ASSERT_TRUE(pack.Pack().ok);
  }
  // Registrations and the resource root are static and would outlive the fixture, so they are
  // undone here.
  void TearDown() override {
    Gs::AssetDecoders::Unregister<Gs::UITemplate>("countedtemplate");
    for (const char* n : {"ShopView", "OtherView", "ShopWindow"}) Gs::ComponentRegistry::Unregister(n);
    VoGameFramework::Core::BuiltInResources::SetRootPath({});
  }

  void LoadShopBundle() {
    bool loaded = false;
    VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle(
        "shop", "shop", [&](const std::string& n) { loaded = n == "shop/shop.ab"; });
    ASSERT_TRUE(StepUntil(engine, [&] { return loaded; }));
  }
  Mvvm::GlobalWindowManager* AddGlobalWindowManager() {
    return Gs::GameObject::Create("GlobalWindowManager")->AddComponent<Mvvm::GlobalWindowManager>();
  }
  // Instances the addressables runtime still has on its books. The tests use it to see that an
  // instance was released and not merely destroyed.
  static size_t TrackedInstances() { return AA::AddressablesRuntime::Get().instances.size(); }

  GapstrideTest::LogCapture log;
  PackFixture pack;
  Gs::Engine engine;
};

// ---- bundles ----

TEST_F(LocatorTest, BundleViewsAreCopiesOfOneKeptTemplate) {
  LoadShopBundle();
  AssetBundleViewLocator locator;
  // The folder names the bundle and the last part the object. The extension is cut off, so this
  // request and the next share the template kept under "Shop/ShopView".
  ShopView* first = locator.LoadView<ShopView>("Shop/ShopView.prefab");
  ShopView* second = locator.LoadView<ShopView>("Shop/ShopView");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(templateDecodes, 1) << "the bundle object is loaded once";
  for (ShopView* v : {first, second}) {
    EXPECT_EQ(v->gameObject()->name, "ShopView") << "named after the template";
    EXPECT_FALSE(v->gameObject()->activeSelf()) << "copies of the deactivated template";
    EXPECT_EQ(v->awakes, 0);
    EXPECT_EQ(v->transform()->parent(), nullptr);
    EXPECT_NE(v->transform()->Find("Title"), nullptr);
  }
  // Awake runs at the first activation, so a view's setup does not happen while the locator is
  // still handing it out.
  first->gameObject()->SetActive(true);
  EXPECT_EQ(first->awakes, 1);

  // While one copy lives the template stays; once none does, the next request loads it again.
  Gs::Object::Destroy(first->gameObject());
  engine.Step();
  // The second copy is still alive and keeps the template, so the count of decodes stays at 1
  // although the first copy is gone.
  ASSERT_NE(locator.LoadView<ShopView>("Shop/ShopView"), nullptr);
  EXPECT_EQ(templateDecodes, 1);
  for (Gs::GameObject* go : Gs::Engine::Current()->AllGameObjects()) {
    if (go->name == "ShopView") Gs::Object::Destroy(go);
  }
  engine.Step();
  // The map holds weak references: the entry stays under its normalized name but no longer leads
  // to a template. A lookup must check for that, not just for the key.
  EXPECT_TRUE(locator.templates.at("Shop/ShopView").expired());
  ASSERT_NE(locator.LoadView<ShopView>("Shop/ShopView"), nullptr);
  EXPECT_EQ(templateDecodes, 2);
}

TEST_F(LocatorTest, BundleNamesAndMisses) {
  LoadShopBundle();
  AssetBundleViewLocator locator;
  // The folder is read in lower case; empty parts are dropped; the object name is kept as written.
  EXPECT_NE(locator.LoadView<ShopView>("SHOP/ShopView"), nullptr);
  // Everything from the first dot on is dropped, so ".x.y" goes as a whole, and the empty parts
  // around the slashes do not count.
  EXPECT_NE(locator.LoadView<ShopView>("/shop//ShopView.x.y"), nullptr);
  EXPECT_NE(locator.GetOjectFromAssetBundle("Shop/Bare/extra"), nullptr) << "parts after the object are ignored";
  log.Clear();
  struct Case {
    const char* name;
    bool bundleLogs;  // the bundle layer logs the miss
  };
  // A name needs two parts to reach the bundle layer. "ShopView", "", "/" and ".prefab" give fewer
  // and end quietly in the locator. "Hero" is a bundle that was not loaded, "Missing" an unknown
  // object and "Broken" one that does not decode, and the bundle layer logs those.
  for (Case c : {Case{"Shop/Missing", true}, Case{"ShopView", false}, Case{"", false}, Case{"/", false},
                 Case{".prefab", false}, Case{"Hero/ShopView", true}, Case{"Shop/Broken", true}}) {
    log.Clear();
    EXPECT_EQ(locator.LoadView<ShopView>(c.name), nullptr) << c.name;
    EXPECT_EQ(!log.Lines().empty(), c.bundleLogs) << c.name;
  }
  // A template without the component gives none and leaves no copy behind.
  const int before = CountNamed("Bare");
  // To look for the component the locator has to make a copy first, so it must destroy that copy
  // again when the component is not there.
  EXPECT_EQ(locator.LoadView<ShopView>("Shop/Bare"), nullptr);
  EXPECT_EQ(CountNamed("Bare"), before);
  EXPECT_EQ(locator.LoadView<OtherView>("Shop/ShopView"), nullptr);
}

TEST_F(LocatorTest, BundleAsyncLoadsSettleAtOnce) {
  LoadShopBundle();
  AssetBundleViewLocator locator;
  // The bundle is already loaded, so nothing is left to wait for and the result is finished
  // without an engine step.
  auto view = locator.LoadViewAsync<ShopView>("Shop/ShopView.prefab");
  ASSERT_TRUE(view->IsDone());
  ASSERT_NE(view->Result().Get(), nullptr);
  EXPECT_FLOAT_EQ(view->Progress(), 1);
  EXPECT_FALSE(view->Result()->gameObject()->activeSelf());

  struct Case {
    const char* name;
    const char* message;  // the normalized name
  };
  // The message is the name after normalizing, so "ShopView.prefab" is reported as "ShopView". The
  // last case finds its template but not the component, and fails in the same way as a missing
  // one.
  for (Case c : {Case{"Shop/Missing.prefab", "Shop/Missing"}, Case{"ShopView.prefab", "ShopView"}, Case{"", ""},
                 Case{"Shop/Bare", "Shop/Bare"}}) {
    auto failed = locator.LoadViewAsync<ShopView>(c.name);
    ASSERT_TRUE(failed->IsDone()) << c.name;
    EXPECT_EQ(failed->Result().Get(), nullptr);
    EXPECT_EQ(failed->ExceptionMessage(), c.message);
    EXPECT_FLOAT_EQ(failed->Progress(), 1) << "progress 1 is reported before a failure too";
    try {
      // Rethrowing the stored exception is the way to check its type; the message alone would not
      // show it.
      std::rethrow_exception(failed->Exception());
    } catch (const NotFoundException&) {
    } catch (...) {
      ADD_FAILURE() << "not a not-found error: " << c.name;
    }
  }
  EXPECT_EQ(CountNamed("Bare"), 0) << "the copy without the component was destroyed";
}

TEST_F(LocatorTest, BundleWindowsGetTheirManager) {
  LoadShopBundle();
  AssetBundleViewLocator locator;
  // Without a container argument LoadWindow looks for the global manager, and none exists yet. The
  // same call succeeds below once it has been added.
  EXPECT_THROW(locator.LoadWindow<ShopWindow>("Shop/ShopWindow"), NotFoundException);
  Mvvm::GlobalWindowManager* global = AddGlobalWindowManager();
  ShopWindow* w = locator.LoadWindow<ShopWindow>("Shop/ShopWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->WindowManager(), global);
  Mvvm::WindowContainer* main = Mvvm::WindowContainer::Create("Main");
  auto inMain = locator.LoadWindowAsync<ShopWindow>(main, "Shop/ShopWindow");
  ASSERT_TRUE(inMain->IsDone());
  EXPECT_EQ(inMain->Result()->WindowManager(), main);
  // A view load given a container hands a window that container as well.
  auto asView = locator.LoadViewAsync<ShopWindow>("Shop/ShopWindow", main);
  ASSERT_NE(asView->Result().Get(), nullptr);
  EXPECT_EQ(asView->Result()->WindowManager(), main);
  // LoadViewAsync without a container does not fall back to the global manager, although one
  // exists here. The window is left without a manager and can still be shown.
  auto plain = locator.LoadViewAsync<ShopWindow>("Shop/ShopWindow");
  EXPECT_EQ(plain->Result()->WindowManager(), nullptr);
  plain->Result()->Show();
  EXPECT_TRUE(plain->Result()->Activated());
}

// ---- built-in resources ----

TEST_F(LocatorTest, ResourceViewsLoadAtOnceOrInTheNextFrame) {
  const std::filesystem::path root = pack.base / "resources";
  std::filesystem::create_directories(root / "Shop");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // locator reads it.
  std::ofstream(root / "Shop/ShopView.json") << kShopView;
  std::ofstream(root / "Shop/Broken.json") << "[1, 2";
  VoGameFramework::Core::BuiltInResources::SetRootPath(root);
  ResourcesViewLocator locator;

  ShopView* now = locator.LoadView<ShopView>("Shop/ShopView.prefab");
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->gameObject()->name, "ShopView");
  EXPECT_FALSE(now->gameObject()->activeSelf());
  EXPECT_EQ(locator.LoadView<ShopView>("Shop/Missing"), nullptr);
  log.Clear();
  EXPECT_EQ(locator.LoadView<ShopView>("Shop/Broken"), nullptr);
  // A missing file gives null as well; the log entry is what sets a file that does not parse
  // apart.
  EXPECT_EQ(log.Errors().size(), 1u) << "a template file that does not parse is reported";

  // Kept: the asynchronous form settles at once.
  auto kept = locator.LoadViewAsync<ShopView>("Shop/ShopView");
  ASSERT_TRUE(kept->IsDone());
  EXPECT_NE(kept->Result().Get(), nullptr);

  // Not kept: read in the next frame.
  Gs::Object::Destroy(now->gameObject());
  // Both copies have to go, since one living copy is enough to keep the template and the load
  // below would then settle at once.
  Gs::Object::Destroy(kept->Result()->gameObject());
  engine.Step();
  ASSERT_TRUE(locator.templates.at("Shop/ShopView").expired());
  auto later = locator.LoadViewAsync<ShopView>("Shop/ShopView");
  auto missing = locator.LoadViewAsync<ShopView>("Shop/Missing.prefab");
  std::vector<float> progress;
  // Attached after the load was started, so it hears just the final 1; the starting 0 is read from
  // Progress.
  later->Callbackable().OnProgressCallback([&](const float& p) { progress.push_back(p); });
  EXPECT_FALSE(later->IsDone());
  EXPECT_FLOAT_EQ(later->Progress(), 0);
  // One step completes both requests, the one that succeeds and the one whose file is missing.
  engine.Step();
  ASSERT_TRUE(later->IsDone());
  EXPECT_NE(later->Result().Get(), nullptr);
  EXPECT_EQ(progress, std::vector<float>{1.0f});
  ASSERT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->ExceptionMessage(), "Shop/Missing");
}

TEST_F(LocatorTest, ALocatorGoneBeforeItsLoadFailsIt) {
  const std::filesystem::path root = pack.base / "resources";
  std::filesystem::create_directories(root);
  std::ofstream(root / "ShopView.json") << kShopView;
  VoGameFramework::Core::BuiltInResources::SetRootPath(root);
  auto locator = std::make_unique<ResourcesViewLocator>();
  auto result = locator->LoadViewAsync<ShopView>("ShopView");
  // The template file exists, so the locator's absence is the one reason to fail. The result is
  // held by the caller and still has to settle, with the view's name as its message; otherwise a
  // waiting caller would hang.
  locator.reset();
  engine.Step();
  ASSERT_TRUE(result->IsDone());
  EXPECT_EQ(result->ExceptionMessage(), "ShopView");
}

// ---- addressables ----

TEST_F(LocatorTest, AddressableViewsNeedAWindowManager) {
  VoAddressableUIViewLocator locator;
  try {
    locator.LoadView<ShopView>("ui/ShopView");
    ADD_FAILURE() << "no exception";
  } catch (const NotFoundException& e) {
    EXPECT_STREQ(e.what(), "GlobalWindowManager");
  }
  // The asynchronous form does not throw. It returns a result that has already failed, with the
  // same message.
  auto result = locator.LoadViewAsync<ShopView>("ui/ShopView");
  ASSERT_TRUE(result->IsDone());
  EXPECT_EQ(result->ExceptionMessage(), "GlobalWindowManager");
  EXPECT_EQ(CountNamed("ShopRoot"), 0) << "nothing was instantiated";
}

TEST_F(LocatorTest, AddressableViewsAreTrackedInstancesGivenBackOnDestroy) {
  Mvvm::GlobalWindowManager* global = AddGlobalWindowManager();
  VoAddressableUIViewLocator locator;
  // WaitForCompletion-style loading: the view is there when the call returns, with no engine step
  // in between.
  ShopView* view = locator.LoadView<ShopView>("ui/ShopView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->transform()->parent(), nullptr) << "the global manager's views go to the scene root";
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_EQ(view->awakes, 1) << "the instance came up active, then was deactivated";
  EXPECT_NE(view->GetComponent<UIAdapter::AddressableHandleSelfCleanup>(), nullptr);
  EXPECT_EQ(TrackedInstances(), 1u);

  Mvvm::WindowContainer* main = Mvvm::WindowContainer::Create("Main");
  // The container passed in is used twice: as the parent of the new instance and as the window's
  // manager.
  ShopWindow* window = locator.LoadWindow<ShopWindow>(main, "ui/ShopWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->transform()->parent(), main->transform());
  EXPECT_EQ(window->WindowManager(), main);
  ShopWindow* top = locator.LoadWindow<ShopWindow>("ui/ShopWindow");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->WindowManager(), global);
  EXPECT_EQ(TrackedInstances(), 3u);

  Gs::Object::Destroy(view->gameObject());
  Gs::Object::Destroy(window->gameObject());
  engine.Step();
  // Three instances were tracked, and destroying the view and the first window leaves the one
  // under the global manager. The cleanup component does the release, so whoever destroys a view
  // need not know that it came from an address.
  EXPECT_EQ(TrackedInstances(), 1u);
  EXPECT_TRUE(log.Messages(Gs::LogType::Warning).empty());
}

TEST_F(LocatorTest, AddressableMissesGiveTheInstanceBackAtOnce) {
  AddGlobalWindowManager();
  VoAddressableUIViewLocator locator;
  EXPECT_EQ(locator.LoadView<OtherView>("ui/ShopView"), nullptr);
  // Checked before a step: the release happens inside LoadView and does not wait for the game
  // object's destruction.
  EXPECT_EQ(TrackedInstances(), 0u);
  EXPECT_EQ(locator.LoadView<ShopView>("ui/Missing"), nullptr);
  engine.Step();
  EXPECT_EQ(CountNamed("ShopRoot"), 0);
  EXPECT_EQ(TrackedInstances(), 0u);
  EXPECT_TRUE(log.Errors().empty());
  // Only the missing address is logged. A template that loads without the wanted component gives
  // null and no message.
  EXPECT_EQ(log.Messages(Gs::LogType::Warning).size(), 1u) << "the failed instantiation, with its address";
  EXPECT_TRUE(log.HasEnding("\"ui/Missing\": InvalidKeyException: no addressable location for the key 'ui/Missing'"));
  log.Clear();

  auto wrongType = locator.LoadViewAsync<OtherView>("ui/ShopView");
  auto missing = locator.LoadViewAsync<ShopView>("ui/Missing");
  int settled = 0;
  wrongType->Callbackable().OnCallback([&](IProgressResult<float, Gs::Ref<OtherView>>&) { ++settled; });
  ASSERT_TRUE(StepUntil(engine, [&] { return wrongType->IsDone() && missing->IsDone(); }));
  // Extra frames, so that a second completion of the same result would be counted.
  engine.StepFrames(5);
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(wrongType->ExceptionMessage(), "ui/ShopView");
  // A failed instantiation passes on its own message, which contains the address; a missing
  // component gives the bare address, as checked above.
  EXPECT_NE(missing->ExceptionMessage().find("ui/Missing"), std::string::npos) << missing->ExceptionMessage();
  try {
    std::rethrow_exception(wrongType->Exception());
  } catch (const NotFoundException&) {
  } catch (...) {
    ADD_FAILURE() << "not a not-found error";
  }
  EXPECT_EQ(TrackedInstances(), 0u);
  EXPECT_EQ(CountNamed("ShopRoot"), 0);
  // The asynchronous form reports failures through its result alone, so a warning in the log would
  // be a second report and counts as a failure here.
  for (auto& w : log.Messages(Gs::LogType::Warning)) ADD_FAILURE() << w;
}

TEST_F(LocatorTest, AddressableProgressStartsAtZeroAndEndsAtOneBeforeTheView) {
  AddGlobalWindowManager();
  VoAddressableUIViewLocator locator;
  auto result = locator.LoadWindowAsync<ShopWindow>("ui/ShopWindow");
  std::vector<float> progress;
  bool oneBeforeResult = false;
  result->Callbackable().OnProgressCallback([&](const float& p) { progress.push_back(p); });
  result->Callbackable().OnCallback([&](IProgressResult<float, Gs::Ref<ShopWindow>>& r) {
    // Looks at the state at the moment the result arrives: the last progress heard must already be
    // 1 and the view must be readable.
    oneBeforeResult = !progress.empty() && progress.back() == 1.0f && r.Result().Get() != nullptr;
  });
  EXPECT_FLOAT_EQ(result->Progress(), 0) << "reported when the load starts";
  EXPECT_FALSE(result->IsDone());
  ASSERT_TRUE(StepUntil(engine, [&] { return result->IsDone(); }));
  EXPECT_TRUE(oneBeforeResult);
  // Progress may repeat a value but must not go back. How many values arrive depends on the
  // loading time, so the count is not checked.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
  ASSERT_NE(result->Result().Get(), nullptr);
  EXPECT_FALSE(result->Result()->gameObject()->activeSelf());
  EXPECT_NE(result->Result()->WindowManager(), nullptr);
}

TEST_F(LocatorTest, AddressableProgressPollsEveryFiftiethOfASecondOfRealTime) {
  AddGlobalWindowManager();
  VoAddressableUIViewLocator locator;
  // Loading a bundle takes real time on the loader thread; time scale 0 must not stop the polls.
  Gs::Time::SetTimeScale(0);
  auto result = locator.LoadViewAsync<ShopView>("ui/ShopView");
  // Polls that waited in scaled time would stand still at scale 0, and the result would not finish
  // before the wait gives up.
  ASSERT_TRUE(StepUntil(
      engine, [&] { return result->IsDone(); }, 100000));
  EXPECT_NE(result->Result().Get(), nullptr);
  Gs::Time::SetTimeScale(1);
}

TEST_F(LocatorTest, InstanceCleanupDestroysAndReleases) {
  auto handle = AA::Addressables::InstantiateAsync("ui/ShopView");
  Gs::GameObject* instance = handle.WaitForCompletion().Get();
  ASSERT_NE(instance, nullptr);
  // This component is added to an instance made directly through Addressables. It gets no handle
  // and has to release by the instance itself.
  instance->AddComponent<UIAdapter::AddressableInstanceSelfCleanup>();
  EXPECT_EQ(TrackedInstances(), 1u);
  Gs::Object::Destroy(instance);
  engine.Step();
  EXPECT_EQ(TrackedInstances(), 0u);
  // Releasing the instance also makes the caller's handle invalid, so it must not be used or
  // released after the destruction.
  EXPECT_FALSE(handle.IsValid());
  // Instances still alive when the engine goes are left to it.
  AddGlobalWindowManager();
  // One instance of each cleanup kind is left alive on purpose. The fixture destroys the engine
  // after the test body, and the cleanup must get through that shutdown.
  VoAddressableUIViewLocator locator;
  ASSERT_NE(locator.LoadView<ShopView>("ui/ShopView"), nullptr);
  auto kept = AA::Addressables::InstantiateAsync("ui/ShopView");
  ASSERT_NE(kept.WaitForCompletion().Get(), nullptr);
  kept.Result()->AddComponent<UIAdapter::AddressableInstanceSelfCleanup>();
}

// ---- the progress bar ----

TEST(ProgressBarTest, SettersNotifyByNameOnChange) {
  UIAdapter::ProgressBar bar;
  std::vector<std::string> names;
  bar.PropertyChanged().Add([&](const Mvvm::PropertyChangedEventArgs& e) { names.push_back(e.propertyName); });
  // Each setter is called twice with the same value, and the second call must be silent. The first
  // calls notify because the values differ from a new bar's, so three names arrive in the order of
  // the calls.
  bar.SetProgress(0.5f);
  bar.SetProgress(0.5f);
  bar.SetTip("Loading");
  bar.SetTip("Loading");
  bar.SetEnable(true);
  bar.SetEnable(true);
  EXPECT_EQ(names, (std::vector<std::string>{"Progress", "Tip", "Enable"}));
  EXPECT_FLOAT_EQ(bar.Progress(), 0.5f);
  EXPECT_EQ(bar.Tip(), "Loading");
  EXPECT_TRUE(bar.Enable());
}

}  // namespace
