/*
 * Checks how views and windows are loaded by name, at once or over several frames, through a small
 * locator that builds objects in memory. A name is cut at its first dot, the matching template
 * fills a new object, and the wanted component is looked up on it. The synchronous calls give null
 * when this fails, while the asynchronous ones settle with an exception that carries the view's
 * name. Window loading also hands the window its manager, so it needs either a manager passed in
 * or a global one in the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "mvvm/async/Executors.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"
#include "mvvm/views/UIView.h"
#include "mvvm/views/UIViewLocatorBase.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowContainer.h"

using namespace Mvvm;

namespace {

struct ShopView : UIView {};
struct OtherView : UIView {};
struct ShopWindow : Window {};

// A locator whose templates are builders by name; the asynchronous form takes two frames.
class BuilderLocator : public UIViewLocatorBase {
 public:
  std::map<std::string, std::function<void(Gs::GameObject*)>> templates;
  int loads = 0;

 protected:
  // Builds a new object on each call, so two loads of one name never share an instance. Null means
  // that there is no template or that the template did not add the wanted component.
  Gs::Component* DoLoadView(const std::string& name, const ViewType& type, IWindowManager* windowManager) override {
    ++loads;
    auto it = templates.find(Normalize(name));
    if (it == templates.end()) return nullptr;
    Gs::Transform* parent = nullptr;
    // A null manager or one that is not a container fails the cast, and the instance is then
    // created without a parent.
    if (auto* container = dynamic_cast<WindowContainer*>(windowManager)) parent = container->transform();
    Gs::GameObject* instance = Gs::GameObject::Create(it->first, parent);
    it->second(instance);
    Gs::Component* view = type.FindOn(instance);
    // The half-built object is removed right away, so a failed load leaves nothing behind in the
    // scene.
    if (!view) Gs::Object::DestroyImmediate(instance);
    return view;
  }
  void DoLoad(ComponentPromise promise, const std::string& name, const ViewType& type,
              IWindowManager* windowManager) override {
    Executors::RunOnCoroutine(Run(promise, name, type, windowManager));
  }

 private:
  // Name and type are taken by value because the routine goes on after DoLoad has returned, when
  // references to the caller's arguments could dangle. The manager stays a plain pointer and has
  // to outlive the load.
  Gs::Routine Run(ComponentPromise promise, std::string name, ViewType type, IWindowManager* windowManager) {
    promise->UpdateProgress(0);
    co_yield nullptr;
    promise->UpdateProgress(0.5f);
    co_yield nullptr;
    Gs::Component* view = DoLoadView(name, type, windowManager);
    promise->UpdateProgress(1);
    if (!view) {
      // The exception carries the normalized name, so a request for "Missing.prefab" reports
      // "Missing".
      promise->SetException(std::make_exception_ptr(NotFoundException(Normalize(name))));
      co_return;
    }
    promise->SetResult(Gs::Ref<Gs::Component>(view));
  }
};

struct LocatorScene : ::testing::Test {
  Gs::Engine engine;
  BuilderLocator locator;
  void SetUp() override {
    locator.templates["ShopView"] = [](Gs::GameObject* go) { go->AddComponent<ShopView>(); };
    locator.templates["ShopWindow"] = [](Gs::GameObject* go) { go->AddComponent<ShopWindow>(); };
    // Creates an object with no view at all, for the case where a template exists but even UIView
    // is not found.
    locator.templates["Bare"] = [](Gs::GameObject*) {};
  }
};

}  // namespace

TEST(UIViewLocatorBase, NormalizeCutsAtTheFirstDot) {
  struct Case {
    const char* name;
    const char* normalized;
  };
  // Only the first dot counts, so "ui.shop.prefab" becomes "ui" and not "ui.shop". A slash is
  // kept, and a name that starts with a dot becomes empty.
  for (Case c : {Case{"ShopView", "ShopView"}, Case{"ShopView.prefab", "ShopView"}, Case{"ui.shop.prefab", "ui"},
                 Case{"Shop/ShopView.prefab", "Shop/ShopView"}, Case{".hidden", ""}, Case{"", ""}}) {
    EXPECT_EQ(UIViewLocatorBase::Normalize(c.name), c.normalized) << c.name;
  }
}

TEST_F(LocatorScene, LoadViewGivesANewInstanceOrNone) {
  ShopView* first = locator.LoadView<ShopView>("ShopView.prefab");
  ShopView* second = locator.LoadView<ShopView>("ShopView");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(locator.LoadView<OtherView>("ShopView"), nullptr);  // the template lacks the component
  EXPECT_EQ(locator.LoadView<ShopView>("Missing"), nullptr);
}

TEST_F(LocatorScene, LoadWindowGivesTheWindowItsManager) {
  EXPECT_THROW(locator.LoadWindow<ShopWindow>("ShopWindow"), NotFoundException);  // no global manager yet
  auto* global = Gs::GameObject::Create("GlobalWindowManager")->AddComponent<GlobalWindowManager>();
  EXPECT_EQ(locator.GetDefaultWindowManager(), global);
  ShopWindow* w = locator.LoadWindow<ShopWindow>("ShopWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->WindowManager(), global);
  EXPECT_FALSE(w->Shown());  // loading does not show

  WindowContainer* main = WindowContainer::Create("Main");
  // A manager passed in takes the place of the global one, and as a container it also becomes the
  // parent of the new window.
  ShopWindow* inMain = locator.LoadWindow<ShopWindow>(main, "ShopWindow");
  ASSERT_NE(inMain, nullptr);
  EXPECT_EQ(inMain->WindowManager(), main);
  EXPECT_EQ(inMain->transform()->parent(), main->transform());
}

TEST_F(LocatorScene, LoadViewAsyncReportsProgressAndSettlesOnce) {
  auto result = locator.LoadViewAsync<ShopView>("ShopView");
  std::vector<float> progress;
  int settled = 0;
  result->Callbackable().OnProgressCallback([&](const float& p) { progress.push_back(p); });
  result->Callbackable().OnCallback([&](IProgressResult<float, Gs::Ref<ShopView>>&) { ++settled; });
  EXPECT_FALSE(result->IsDone());
  // Covers the two yields of the loading routine: 0.5 is reported after the first, 1 and the
  // result after the second.
  engine.StepFrames(3);
  ASSERT_TRUE(result->IsDone());
  EXPECT_EQ(settled, 1);
  EXPECT_NE(result->Result().Get(), nullptr);
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));  // 0 was reported before anyone listened
}

TEST_F(LocatorScene, AsyncFailuresNameTheView) {
  // Asking for UIView works for any view; asking for OtherView on a ShopView template does not.
  auto missing = locator.LoadViewAsync<UIView>("Missing.prefab");
  // The template is found here and its object built, but it has no OtherView, so this fails in the
  // same way as a missing template.
  auto wrongType = locator.LoadViewAsync<OtherView>("ShopView");
  auto bare = locator.LoadViewAsync<UIView>("Bare");
  engine.StepFrames(3);
  ASSERT_TRUE(missing->IsDone() && wrongType->IsDone() && bare->IsDone());
  EXPECT_EQ(missing->ExceptionMessage(), "Missing");
  EXPECT_EQ(wrongType->ExceptionMessage(), "ShopView");
  EXPECT_EQ(bare->ExceptionMessage(), "Bare");
  // Reading the result of a failed load gives an empty reference and does not throw.
  EXPECT_EQ(missing->Result().Get(), nullptr);
}

TEST_F(LocatorScene, ARoutineWaitsForAnAsyncWindow) {
  auto* global = Gs::GameObject::Create("GlobalWindowManager")->AddComponent<GlobalWindowManager>();
  struct Host : Gs::Component {};
  auto* host = Gs::GameObject::Create("Host")->AddComponent<Host>();
  Gs::Ref<ShopWindow> shown;
  // The routine gets what it needs as parameters, because captures would live in the lambda object
  // and not in the coroutine's frame. Both referenced objects outlive the frames stepped below.
  auto open = [](BuilderLocator& l, Gs::Ref<ShopWindow>& out) -> Gs::Routine {
    auto result = l.LoadWindowAsync<ShopWindow>("ShopWindow");
    // Yielding the result suspends the routine until the load has settled, so Result can be read
    // on the next line.
    co_yield result;
    out = result->Result();
    // The reference is empty if the load failed, hence the test before Show.
    if (ShopWindow* w = out.Get()) w->Show();
  };
  host->StartCoroutine(open(locator, shown));
  engine.StepFrames(4);
  ASSERT_NE(shown.Get(), nullptr);
  EXPECT_EQ(shown->WindowManager(), global);
  EXPECT_TRUE(shown->Activated());
  EXPECT_EQ(global->Current(), shown.Get());
}
