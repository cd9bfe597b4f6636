/*
 * Checks the life of windows under their managers, mostly by comparing the exact order of state
 * changes. The fixture turns on the broadcast of window states and writes each change to a
 * journal, which a test empties after each step it looks at. A manager keeps its windows as a
 * stack in which the current one is activated, and a container is both a window in the global
 * manager and a manager of its own windows. Removing, hiding or covering a window therefore also
 * changes the state of its neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/contexts/GlobalSetting.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"
#include "mvvm/views/Window.h"
#include "mvvm/views/WindowContainer.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {

// Counts the OnCreate calls and keeps the title it was given, to show that creation happens once
// and gets the caller's bundle.
struct TestWindow : Window {
  int creates = 0;
  std::string createdWith;
  void OnCreate(const WindowBundle& bundle) override {
    ++creates;
    // A bundle without a title leaves createdWith empty. A title that is not a std::string would
    // make any_cast throw.
    if (auto it = bundle.find("title"); it != bundle.end()) createdWith = std::any_cast<std::string>(it->second);
  }
};

// A scene with a global window manager; every broadcast state change lands in `journal`.
struct WindowScene : ::testing::Test {
  Gs::Engine engine;
  GlobalWindowManager* global = nullptr;
  std::vector<std::string> journal;

  // The setting and the subscription belong to the context of this test's engine, so they have to
  // be made anew for each test.
  void SetUp() override {
    global = Gs::GameObject::Create("GlobalWindowManager")->AddComponent<GlobalWindowManager>();
    GlobalSetting::Current().enableWindowStateBroadcast = true;
    Context::GetApplicationContext()->WindowStateBroadcast().Add([this](const WindowStateEventArgs& e) {
      journal.push_back(e.window->name() + ":" + WindowStateName(e.newState));
    });
  }
  // Sets only the parent transform. A window meant for a container must also be given that
  // container as its manager.
  TestWindow* MakeWindow(const std::string& name, Gs::Transform* parent = nullptr) {
    auto* go = Gs::GameObject::Create(name, parent ? parent : global->transform());
    return go->AddComponent<TestWindow>();
  }
  // Returns the journal and empties it, so the next check sees only what happened since this call.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(WindowScene, ShowHideAndDismissRunInStackOrder) {
  TestWindow* a = MakeWindow("A");
  TestWindow* b = MakeWindow("B");
  a->Show();
  EXPECT_EQ(Take(), (V{"A:Created", "A:Visible", "A:Activated"}));
  b->Show();
  // The new window is created before the old one is passivated, and the old one is passivated
  // before the new one becomes visible.
  EXPECT_EQ(Take(), (V{"B:Created", "A:Passivated", "B:Visible", "B:Activated"}));
  EXPECT_EQ(global->Current(), b);
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);

  b->Hide();
  EXPECT_EQ(Take(), (V{"B:Passivated", "B:Hidden", "A:Activated"}));
  EXPECT_FALSE(b->gameObject()->activeSelf());
  b->Show();
  EXPECT_EQ(Take(), (V{"A:Passivated", "B:Visible", "B:Activated"}));
  a->Show();  // back on top, and drawn in front
  // A was covered but never hidden, so it goes straight to Activated with no Visible before it.
  EXPECT_EQ(Take(), (V{"B:Passivated", "A:Activated"}));
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);

  EXPECT_EQ(b->creates, 1);  // shown twice, created once
  a->Dismiss();
  EXPECT_EQ(Take(), (V{"A:Passivated", "A:Hidden", "A:Dismissed", "B:Activated"}));
  EXPECT_EQ(global->Count(), 1);
  // The manager lets the window go at once, as the count above shows. The object itself is looked
  // for only after a frame has passed.
  engine.Step();
  EXPECT_EQ(global->Count(), 1);
  EXPECT_EQ(Gs::GameObject::Find("A"), nullptr);
}

TEST_F(WindowScene, ADismissedWindowStaysDismissed) {
  GsTest::LogCapture log;
  TestWindow* a = MakeWindow("A");
  a->Create(WindowBundle{{"title", std::string("hello")}});
  a->Create();  // once only
  EXPECT_EQ(a->creates, 1);
  EXPECT_EQ(a->createdWith, "hello");
  a->Show();
  a->Dismiss();
  // Throws away the changes of the first show and dismissal, so that the empty journal below
  // speaks for the second pair alone. No frame may be stepped in between, because the window's
  // object would then be gone.
  Take();
  a->Show();
  a->Dismiss();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(log.Contains("Window \"A\" was dismissed and cannot be shown again."));
}

TEST_F(WindowScene, InteractableFollowsActivationAndTheRaycastSetting) {
  struct Case {
    bool useBlocksRaycasts;
  };
  for (Case c : {Case{false}, Case{true}}) {
    GlobalSetting::Current().useBlocksRaycastsInsteadOfInteractable = c.useBlocksRaycasts;
    TestWindow* below = MakeWindow("Below");
    TestWindow* above = MakeWindow("Above");
    below->Show();
    above->Show();
    auto* group = below->GetComponent<Gs::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(below->Interactable());
    EXPECT_TRUE(above->Interactable());
    // Only the flag the setting names is switched off.
    EXPECT_EQ(group->blocksRaycasts, !c.useBlocksRaycasts);
    // With the setting off, the covered window has interactable false and blocksRaycasts true.
    // With it on, the two values are swapped.
    EXPECT_EQ(group->interactable, c.useBlocksRaycasts);
    // Empties the manager and lets a frame pass, so the second case starts without the windows of
    // the first.
    global->Clear();
    EXPECT_EQ(global->Count(), 0);
    engine.Step();
  }
}

TEST_F(WindowScene, AContainerActivatesItsWindowsOnlyWhileItIsActivated) {
  WindowContainer* main = WindowContainer::Create("Main");
  EXPECT_EQ(main->transform()->parent(), global->transform());
  EXPECT_EQ(main->WindowManager(), global);
  EXPECT_EQ(main->transform()->anchorMax, (Gs::Vector2{1, 1}));
  TestWindow* inner = MakeWindow("Inner", main->transform());
  // The manager is set before Show, because Show works through the window's manager.
  inner->SetWindowManager(main);
  inner->Show();
  EXPECT_TRUE(inner->Shown());
  EXPECT_FALSE(inner->Activated());  // the container is not shown yet
  Take();

  main->Show();
  // Activation runs from the outside in: first the container, then its current window. Inner was
  // already visible, so only its activation is new.
  EXPECT_EQ(Take(), (V{"Main:Visible", "Main:Activated", "Inner:Activated"}));
  TestWindow* popup = MakeWindow("Popup");
  popup->Show();
  EXPECT_EQ(Take(), (V{"Popup:Created", "Main:Passivated", "Inner:Passivated", "Popup:Visible", "Popup:Activated"}));
  popup->Dismiss();
  EXPECT_EQ(Take(), (V{"Popup:Passivated", "Popup:Hidden", "Popup:Dismissed", "Main:Activated", "Inner:Activated"}));

  main->Dismiss();
  // Both are passivated first, then the container is hidden and dismissed, and only after that its
  // inner window.
  EXPECT_EQ(Take(), (V{"Main:Passivated", "Inner:Passivated", "Main:Hidden", "Main:Dismissed", "Inner:Hidden",
                       "Inner:Dismissed"}));
  engine.Step();
  EXPECT_EQ(global->Count(), 0);
  EXPECT_EQ(Gs::GameObject::Find("Main"), nullptr);
}

TEST_F(WindowScene, MovingAWindowToAnotherManagerTakesItOutOfTheFirst) {
  GsTest::LogCapture log;
  WindowContainer* main = WindowContainer::Create("Main");
  main->Show();
  TestWindow* w = MakeWindow("W");
  w->Show();
  EXPECT_TRUE(global->Contains(w));
  Take();
  main->Show(w);  // the container takes it
  EXPECT_FALSE(global->Contains(w));
  EXPECT_TRUE(main->Contains(w));
  EXPECT_EQ(main->Current(), w);
  // W was on top of the global stack. Once it has moved into the container, Main is the current
  // window there and is activated again, which lets W be activated inside it.
  EXPECT_EQ(global->Current(), main);
  EXPECT_TRUE(main->Activated());
  EXPECT_TRUE(w->Activated());
  main->Show(main);  // refused
  EXPECT_FALSE(main->Contains(main));
  EXPECT_TRUE(log.Contains("Window container \"Main\" cannot hold itself."));
}

TEST_F(WindowScene, ADestroyedWindowLeavesAndTheOneBelowActivatesNextFrame) {
  TestWindow* a = MakeWindow("A");
  TestWindow* b = MakeWindow("B");
  a->Show();
  b->Show();
  Take();
  Gs::Object::Destroy(b->gameObject());
  // The first frame carries out the destruction and takes B off the stack without any broadcast. A
  // is activated by the second frame, not by the removal itself.
  engine.Step();
  EXPECT_EQ(global->Count(), 1);
  EXPECT_TRUE(Take().empty());  // no transitions for a window being torn down
  engine.Step();
  EXPECT_EQ(Take(), (V{"A:Activated"}));
}

TEST_F(WindowScene, BroadcastOnlyWhenTheSettingIsOn) {
  GlobalSetting::Current().enableWindowStateBroadcast = false;
  TestWindow* a = MakeWindow("A");
  std::vector<std::string> own;
  // The window's own event does not depend on the setting, which governs only the broadcast on the
  // context.
  a->StateChanged().Add([&](const WindowStateEventArgs& e) { own.push_back(WindowStateName(e.newState)); });
  a->Show();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(own, (V{"Created", "Visible", "Activated"}));
}

// Does not use the fixture, since that would put a global manager into the scene.
TEST(WindowManager, WithoutAGlobalManagerContainersAndShowFail) {
  Gs::Engine engine;
  auto* w = Gs::GameObject::Create("W")->AddComponent<TestWindow>();
  try {
    WindowContainer::Create("Main");
    FAIL() << "no GlobalWindowManager in the scene";
  } catch (const NotFoundException& e) {
    EXPECT_STREQ(e.what(), "Not found the GlobalWindowManager.");
  }
  EXPECT_THROW(w->Show(), NotFoundException);
  // Show has to fail before it changes any state, so the window still counts as not shown.
  EXPECT_FALSE(w->Shown());
}
