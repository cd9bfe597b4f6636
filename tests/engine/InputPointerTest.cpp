// Pointer dispatch through the event system: synthetic events in the input
// queue, a canvas at scale 1 (1125 x 2436), and recorders that log every
// event they receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {

using namespace Gs;

// Recorders dereference this without a check, so it has to point at a live vector whenever an
// event can reach one. The fixture aims it at its own log, and the drag test swaps in one vector
// per case.
std::vector<std::string>* gLog = nullptr;

// Takes part in press, click and hover but implements no drag interface, so a drag that begins
// over it has to look further up the parents for a handler.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }

 private:
  // Entries read "object:event", such as "A:down", so one shared log shows the order of events
  // across several objects.
  void Note(const char* what) { gLog->push_back(gameObject()->name + ":" + what); }
};

// Has no down handler, which makes the event system look for the click handler when it decides
// what was pressed.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { gLog->push_back(gameObject()->name + ":click"); }
};

// OnDrag logs nothing, so an expected log needs no entry per move, just the start and the end of
// the drag.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { gLog->push_back(gameObject()->name + ":begindrag"); }
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override { gLog->push_back(gameObject()->name + ":enddrag"); }
};

class InputPointerTest : public ::testing::Test {
 protected:
  // The members are already built when SetUp runs, so the engine exists before the canvas is
  // created.
  void SetUp() override {
    gLog = &log;
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    root = canvasGo->transform();
  }
  // Runs before the fixture's members are destroyed, so the global does not go on pointing at a
  // dead log.
  void TearDown() override { gLog = nullptr; }

  // A box centred at `centre` (canvas units, from the bottom-left) with an image.
  GameObject* Box(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    Transform* p = parent ? parent : root;
    GameObject* go = GameObject::Create(name, p);
    Transform* t = go->transform();
    t->anchorMin = t->anchorMax = {0, 0};
    // The position is in canvas units even under a parent: a box at {300, 500} inside a panel
    // centred at {500, 500} is hit by a pointer at {300, 500}.
    t->SetPosition({centre.x, centre.y, 0});
    t->sizeDelta = size;
    go->AddComponent<Image>();
    return go;
  }
  // The listener keeps the raw pointer to the counter, so the counter must outlive any tap that
  // can reach the button.
  Button* MakeButton(const std::string& name, Vector2 centre, int* clicks) {
    GameObject* go = Box(name, centre, {200, 100});
    auto* b = go->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Both events are queued before the single Step, so press, release and click are handled within
  // one frame.
  void Tap(Vector2 p) {
    events.queue().TouchDown(0, p);
    events.queue().TouchUp(0, p);
    engine.Step();
  }

  // Must stay declared before events, whose initializer takes a reference to it. Destruction runs
  // the other way round, so the event system goes first.
  Engine engine;
  EventSystem events{engine};
  Transform* root = nullptr;
  std::vector<std::string> log;
};

TEST_F(InputPointerTest, TransparentBlockerSwallowsTapsUntilItStopsBlocking) {
  int clicks = 0;
  MakeButton("Play", {500, 500}, &clicks);
  // Half of 1125 x 2436 is {562.5, 1218}, so the box covers the whole canvas. It is created after
  // the button and therefore lies over it.
  GameObject* blocker = Box("Blocker", {562.5f, 1218}, {1125, 2436});
  blocker->GetComponent<Image>()->color = Color(1, 1, 1, 0);  // alpha does not matter
  engine.Step();
  Tap({500, 500});
  EXPECT_EQ(clicks, 0);

  // No extra Step follows: the frame inside Tap must already honour the new group and let the tap
  // through to the button.
  blocker->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputPointerTest, PressOnOneReleaseOnAnotherClicksNothing) {
  Box("A", {300, 500}, {200, 100})->AddComponent<Recorder>();
  Box("B", {800, 500}, {200, 100})->AddComponent<Recorder>();
  engine.Step();
  events.queue().TouchDown(0, {300, 500});
  events.queue().TouchMove(0, {800, 500});
  events.queue().TouchUp(0, {800, 500});
  engine.Step();
  // The queue is worked through in order, so the move produces A:exit and B:enter before the
  // release. The up still goes to A, which took the press, and there is no click because the
  // release is over B. B:exit comes last because a lifted finger no longer hovers over anything.
  std::vector<std::string> expected = {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(InputPointerTest, InvisibleGroupStillClicksAndNonInteractableGroupStopsOnClick) {
  int clicks = 0;
  Button* b = MakeButton("Play", {500, 500}, &clicks);
  // Sits beside the button on the same object, so a click that arrives is logged even when the
  // button does not act on it.
  b->gameObject()->AddComponent<Recorder>();
  auto* group = b->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  engine.Step();
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);

  // Stops the button from acting but leaves the object a hit target: the count stays at 1 while
  // the recorder still logs the click.
  group->interactable = false;
  log.clear();
  Tap({500, 500});
  EXPECT_EQ(clicks, 1) << "onClick must not run through a non-interactable group";
  EXPECT_NE(std::find(log.begin(), log.end(), "Play:click"), log.end()) << "the tap is still caught";
}

TEST_F(InputPointerTest, DownGoesToTheFirstHandlerUpTheParentsAndUpFollowsThePress) {
  GameObject* panel = Box("Panel", {500, 500}, {400, 400});
  panel->AddComponent<Recorder>();
  // The icon is the topmost hit at {500, 500}. With its own recorder disabled, the press has to
  // climb to the panel.
  GameObject* icon = Box("Icon", {500, 500}, {100, 100}, panel->transform());
  auto* disabled = icon->AddComponent<Recorder>();
  disabled->SetEnabled(false);  // a disabled handler does not count
  engine.Step();
  events.queue().TouchDown(0, {500, 500});
  events.queue().TouchMove(0, {1000, 2000});  // leaves everything
  events.queue().TouchUp(0, {1000, 2000});
  engine.Step();
  // The panel spans 300 to 700 both ways, so {1000, 2000} is outside it and the exit comes with
  // the move. The up still reaches the panel as the pressed object, without a click, and the
  // release adds no second exit.
  std::vector<std::string> expected = {"Panel:enter", "Panel:down", "Panel:exit", "Panel:up"};
  EXPECT_EQ(log, expected);
}

// The topmost box takes the hit, and handlers are looked for on it and its parents, not on the
// sibling behind it. Under therefore does not even get an enter.
TEST_F(InputPointerTest, OnlyTheTopmostTargetIsHitEvenWithoutAHandler) {
  Box("Under", {500, 500}, {200, 200})->AddComponent<Recorder>();
  Box("Over", {500, 500}, {200, 200});  // drawn later, no handler
  engine.Step();
  Tap({500, 500});
  EXPECT_TRUE(log.empty());
}

TEST_F(InputPointerTest, PressedObjectFallsBackToTheClickHandler) {
  Box("Item", {500, 500}, {200, 200})->AddComponent<ClickOnly>();
  engine.Step();
  // Down and up are split over two frames so that the pointer's state can be read while the press
  // is held.
  events.queue().TouchDown(0, {500, 500});
  engine.Step();
  const PointerEventData* data = events.PointerData(0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->pointerPress.Get(), GameObject::Find("Item"));
  events.queue().TouchUp(0, {500, 500});
  engine.Step();
  EXPECT_EQ(log, std::vector<std::string>{"Item:click"});
}

TEST_F(InputPointerTest, DragThresholdDecidesBetweenClickAndDrag) {
  struct Case {
    bool dragHandler;
    float move;
    bool clicks;
  } cases[] = {
      {true, 5, true},     // under 10 px: still a click
      {true, 15, false},   // a drag starts on the parent: the button's press ends
      {false, 60, true},   // no drag handler: moving within the button still clicks
  };
  for (const Case& c : cases) {
    // Each case gets its own engine and event system, so no objects or pointer state carry over
    // from the case before.
    Engine e;
    EventSystem es(e);
    std::vector<std::string> caseLog;
    gLog = &caseLog;
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    // The list has no image, so the item is what the touch hits. The list gets the drag only
    // through the search up the parents.
    GameObject* list = GameObject::Create("List", canvasGo->transform());
    list->transform()->anchorMin = list->transform()->anchorMax = {0, 0};
    list->transform()->SetPosition({500, 500, 0});
    list->transform()->sizeDelta = {600, 600};
    if (c.dragHandler) list->AddComponent<DragRecorder>();
    GameObject* item = GameObject::Create("Item", list->transform());
    // At 300 wide and centred under the touch, the item reaches 150 units to each side. The
    // longest move, 60, therefore still ends on it, and the lack of a click in the 15 unit case is
    // due to the drag and not to leaving the item.
    item->transform()->sizeDelta = {300, 200};
    item->AddComponent<Image>();
    item->AddComponent<Recorder>();
    e.Step();
    es.queue().TouchDown(0, {500, 500});
    es.queue().TouchMove(0, {500 + c.move, 500});
    es.queue().TouchUp(0, {500 + c.move, 500});
    e.Step();
    bool clicked = std::find(caseLog.begin(), caseLog.end(), "Item:click") != caseLog.end();
    EXPECT_EQ(clicked, c.clicks) << "move " << c.move << " drag handler " << c.dragHandler;
    if (c.dragHandler && !c.clicks) {
      // The item gets its up without a click, and before the list hears that the drag ended. The
      // exit is last because the finger stays over the item until it lifts.
      std::vector<std::string> expected = {"Item:enter", "Item:down", "List:begindrag", "Item:up", "List:enddrag",
                                           "Item:exit"};
      EXPECT_EQ(caseLog, expected);
    }
  }
  // The last case's vector died with the loop, so the global goes back to the fixture's log.
  gLog = &log;
}

TEST_F(InputPointerTest, MouseHoverSendsExitAndEnterUpToTheCommonAncestor) {
  GameObject* panel = Box("Panel", {500, 500}, {800, 400});
  panel->AddComponent<Recorder>();
  Box("A", {300, 500}, {200, 100}, panel->transform())->AddComponent<Recorder>();
  Box("B", {700, 500}, {200, 100}, panel->transform())->AddComponent<Recorder>();
  engine.Step();
  // Three moves in one frame must each be handled; keeping just the last position would lose the
  // hover over A and B.
  events.queue().MouseMove({300, 500});
  events.queue().MouseMove({700, 500});
  events.queue().MouseMove({1100, 2400});
  engine.Step();
  // Leaving everything exits what is hovered, in the order it was entered.
  std::vector<std::string> expected = {"A:enter", "Panel:enter", "A:exit", "B:enter", "Panel:exit", "B:exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(InputPointerTest, ButtonsClickOnlyForThePrimaryButtonAndOnlyOnRelease) {
  int clicks = 0;
  MakeButton("Play", {500, 500}, &clicks);
  engine.Step();
  events.queue().MouseDown({500, 500}, PointerButton::Right);
  events.queue().MouseUp({500, 500}, PointerButton::Right);
  engine.Step();
  EXPECT_EQ(clicks, 0);
  // Without a button argument the press counts as the primary one. Down and up go into separate
  // frames here, so a click fired on the press would show up in the check between them.
  events.queue().MouseDown({500, 500});
  engine.Step();
  EXPECT_EQ(clicks, 0) << "never on down";
  events.queue().MouseUp({500, 500});
  engine.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputPointerTest, SpaceBarIsAFingerAtTheLastPointerPosition) {
  int clicks = 0;
  MakeButton("Play", {300, 300}, &clicks);
  // Placed at the canvas centre, away from Play, so the log shows where a press without any
  // earlier pointer lands.
  GameObject* other = Box("Other", {562.5f, 1218}, {100, 100});
  other->AddComponent<Recorder>();
  engine.Step();
  // Before any pointer, the finger lands at the window centre.
  events.queue().KeyDown(KeyCode::Space);
  engine.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  events.queue().KeyDown(KeyCode::Space, true);  // key repeat is not a new press
  engine.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The down flag lasts for one frame, while the held state stays true until the key is released.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  events.queue().KeyUp(KeyCode::Space);
  engine.Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Other:exit follows the click, as with a lifted finger; a mouse would go on hovering there.
  std::vector<std::string> expected = {"Other:enter", "Other:down", "Other:up", "Other:click", "Other:exit"};
  EXPECT_EQ(log, expected);

  // The mouse move sets the last pointer position, so the next press of the key lands on Play and
  // not at the centre.
  events.queue().MouseMove({300, 300});
  events.queue().KeyDown(KeyCode::Space);
  events.queue().KeyUp(KeyCode::Space);
  engine.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputPointerTest, CancelledPressEndsWithoutAClick) {
  Box("A", {500, 500}, {200, 100})->AddComponent<Recorder>();
  engine.Step();
  events.queue().TouchDown(0, {500, 500});
  events.queue().TouchCancel(0);
  engine.Step();
  // The cancel happens over the object that was pressed, where an ordinary release would have
  // clicked. The up is still sent, so the object does not stay pressed.
  std::vector<std::string> expected = {"A:enter", "A:down", "A:up", "A:exit"};
  EXPECT_EQ(log, expected);

  log.clear();
  events.queue().MouseDown({500, 500});
  events.queue().CancelAll();  // the window lost focus mid-press
  events.queue().MouseUp({500, 500});  // arrives later: no second up, no click
  engine.Step();
  expected = {"A:enter", "A:down", "A:up", "A:exit"};
  EXPECT_EQ(log, expected);
}

TEST_F(InputPointerTest, HandlerMayDestroyItsObjectDuringTheClick) {
  GameObject* go = Box("Once", {500, 500}, {200, 100});
  auto* b = go->AddComponent<Button>();
  // Destroys the button while its own click is still being dispatched, so the event system must
  // not use the object once the listener returns.
  b->onClick.AddListener([go] { Object::DestroyImmediate(go); });
  engine.Step();
  Tap({500, 500});
  // One more frame runs with whatever the pointer remembers of the destroyed object.
  engine.Step();
  EXPECT_EQ(GameObject::Find("Once"), nullptr);
  Tap({500, 500});  // nothing left to hit, nothing dangling
}

TEST_F(InputPointerTest, ButtonTintFollowsTheStatesWithATenthOfASecondFade) {
  int clicks = 0;
  Button* b = MakeButton("Play", {500, 500}, &clicks);
  auto* img = b->GetComponent<Image>();
  engine.Step();
  EXPECT_FLOAT_EQ(img->canvasRendererColor().r, 1.0f);
  events.queue().TouchDown(0, {500, 500});
  engine.Step();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  float midway = img->canvasRendererColor().r;
  EXPECT_GT(midway, 200.0f / 255);  // still fading
  // Six frames at 1/60 s make up the 0.1 s fade, on top of the frame that handled the press.
  engine.StepFrames(6);  // 0.1 s at 60 fps
  EXPECT_NEAR(img->canvasRendererColor().r, 200.0f / 255, 1e-4);
  events.queue().TouchUp(0, {500, 500});
  // The first of the seven frames handles the release, which leaves six for the fade back to
  // white.
  engine.StepFrames(7);
  EXPECT_NEAR(img->canvasRendererColor().r, 1.0f, 1e-4);
  b->interactable = false;
  engine.StepFrames(8);
  EXPECT_NEAR(img->canvasRendererColor().r, 200.0f / 255, 1e-4);
  // Pressed and disabled share the same red of 200/255, so the alpha is what tells the two tints
  // apart.
  EXPECT_NEAR(img->canvasRendererColor().a, 128.0f / 255, 1e-4);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1) << "the press while interactable clicked once; the disabled tap does nothing";
}

}  // namespace
