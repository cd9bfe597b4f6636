// The button listener: registration, the press/release/exit cycle of the
// press animation, the click sound, selection and cancel, driven through the
// event system with synthetic touches and mouse moves on a canvas at scale 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "helper/audio/AudioHelper.h"
#include "helper/input/EventTriggerListener.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::EventTriggerListener;
using VoGameFrameworkHelper::EventTriggerType;

// These tests queue synthetic touches, mouse moves and keys, step the engine frame by frame, then
// compare the button's scale, the listener's state and the recorded callbacks with what each
// gesture should give. The fixture builds one button on a canvas, and Register hooks a callback to
// it that writes into a vector owned by the test. Queued input does nothing until the engine
// steps, so checks follow a step. Frame counts stand for time at 60 frames a second: 8 frames
// outlast the 0.1 s press and 4 the 0.05 s release.
constexpr Gs::Vector2 kOn{500, 500};
// Lies 400 right of and 1000 above kOn, well clear of the button, which covers 360 by 240 once its
// 300 by 200 size is scaled by 1.2.
constexpr Gs::Vector2 kOff{900, 1500};

// Compares with a tolerance of 1e-5, since a tween ends on a computed float. That is still fine
// enough to tell 0.0001 from 0, which the threshold cases need.
void ExpectScale(Gs::Vector3 actual, Gs::Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Members are built in the order they are declared and destroyed in reverse, so the log capture is
// there before the engine starts and outlives it, and the event system goes before the engine it
// refers to.
class EventTriggerListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gs::GameObject* canvasGo = Gs::GameObject::Create("Canvas");
    canvasGo->AddComponent<Gs::Canvas>();
    button = Gs::GameObject::Create("Btn", canvasGo->transform());
    Gs::Transform* t = button->transform();
    // With both anchors on one corner nothing stretches, so sizeDelta below is the plain size of
    // the button.
    t->anchorMin = t->anchorMax = {0, 0};
    t->SetPosition({kOn.x, kOn.y, 0});
    t->sizeDelta = {300, 200};
    // A resting scale other than 1 shows whether the animation works from the button's own scale
    // or from a fixed one.
    t->localScale = {1.2f, 1.2f, 1};
    button->AddComponent<Gs::Image>();
    engine.Step();
  }
  // The click sound's channels (the clip is not in any loaded bundle, which
  // is fine: the helper still makes the channel it would play on).
  size_t ClickSounds() const {
    // HasInstance is asked first, so a test where no sound was played counts 0 without going
    // through Instance.
    return AudioHelper::HasInstance() ? AudioHelper::Instance()->effectChannels().size() : 0;
  }
  // The callback keeps a reference to calls, so the vector must outlive the input the test sends.
  // An anim of 1 turns the press animation on and 0 leaves it off; the zero vector asks for the
  // button's current scale as the resting one.
  EventTriggerListener* Register(std::vector<std::string>& calls, int anim,
                                 EventTriggerType type = EventTriggerType::OnClick) {
    EventTriggerListener::RigisterButtonEvent(
        button, [&calls, this](Gs::GameObject* g) { calls.push_back(g == button ? "ok" : "wrong object"); }, anim, true,
        {0, 0, 0}, type);
    return button->GetComponent<EventTriggerListener>();
  }
  Gs::Vector3 Scale() const { return button->transform()->localScale; }
  bool Tweening() const { return Gs::DOTween::IsTweening(button->transform()); }

  GsTest::LogCapture log;
  Gs::Engine engine;
  Gs::EventSystem events{engine};
  Gs::GameObject* button = nullptr;
};

TEST_F(EventTriggerListenerTest, NoButtonNoListener) {
  // A null button must be accepted without a crash and without a listener being made; the search
  // with true covers inactive objects too.
  EventTriggerListener::RigisterButtonEvent(nullptr, [](Gs::GameObject*) {});
  EXPECT_TRUE(Gs::Object::FindObjectsOfType<EventTriggerListener>(true).empty());
  EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
}

TEST_F(EventTriggerListenerTest, EachKindGoesToItsOwnCallbackOnOneListener) {
  struct Case {
    EventTriggerType type;
    // A pointer to member lets one loop check that each kind filled its own field.
    VoGameFrameworkHelper::eventFunc EventTriggerListener::*field;
  };
  const Case cases[] = {
      {EventTriggerType::OnClick, &EventTriggerListener::onClick},
      {EventTriggerType::OnDown, &EventTriggerListener::onDown},
      {EventTriggerType::OnEnter, &EventTriggerListener::onEnter},
      {EventTriggerType::OnExit, &EventTriggerListener::onExit},
      {EventTriggerType::OnUp, &EventTriggerListener::onUp},
      {EventTriggerType::OnSelect, &EventTriggerListener::onSelect},
      {EventTriggerType::OnUpdateSelect, &EventTriggerListener::onUpdateSelect},
  };
  std::vector<std::string> calls;
  for (const Case& c : cases) Register(calls, 0, c.type);
  // OnNormal has no callback field to fill; registering it must still reuse the listener, so eight
  // registrations leave one component.
  Register(calls, 0, EventTriggerType::OnNormal);
  ASSERT_EQ(button->GetComponents<EventTriggerListener>().size(), 1u);
  EventTriggerListener* l = button->GetComponent<EventTriggerListener>();
  for (const Case& c : cases) EXPECT_TRUE(static_cast<bool>(l->*c.field)) << static_cast<int>(c.type);
  EXPECT_FALSE(l->onCancel) << "cancel cannot be registered";
}

TEST_F(EventTriggerListenerTest, SecondClickHandlerReplacesTheFirstAndTheSoundComesFirst) {
  std::vector<std::string> first;
  Register(first, 0);
  std::vector<std::string> order;
  EventTriggerListener::RigisterButtonEvent(
      button,
      [&](Gs::GameObject* g) {
        order.push_back(g == button ? "handler" : "wrong object");
        // The channels are counted inside the handler: 1 here means the click sound had its
        // channel before the handler ran.
        order.push_back("sounds:" + std::to_string(ClickSounds()));
      },
      0);
  events.queue().TouchDown(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  // The first handler was replaced, not chained, so its vector stays empty.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(order, (std::vector<std::string>{"handler", "sounds:1"}));
  EXPECT_TRUE(AudioHelper::Instance()->IsCached("musicclipbutton"));

  // The sound can be switched off per button.
  button->GetComponent<EventTriggerListener>()->SetBtClickClip(false);
  order.clear();
  events.queue().TouchDown(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"handler", "sounds:0"})) << "the last one was swept, none new";
}

TEST_F(EventTriggerListenerTest, ClickWithoutAHandlerPlaysNoSound) {
  std::vector<std::string> calls;
  EventTriggerListener* l = Register(calls, 0, EventTriggerType::OnDown);
  // The sound flag is on, so the silence checked below comes from the missing click handler and
  // not from the flag.
  ASSERT_TRUE(l->ifPlayClickClip);
  events.queue().TouchDown(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(ClickSounds(), 0u);
  EXPECT_FALSE(AudioHelper::HasInstance() && AudioHelper::Instance()->IsCached("musicclipbutton"));
}

TEST_F(EventTriggerListenerTest, HeldButtonShrinksFromItsOwnScaleAndGrowsBackOnRelease) {
  std::vector<std::string> calls;
  EventTriggerListener* l = Register(calls, 1);
  ExpectScale(l->curSc, {1.2f, 1.2f, 1}, "the zero vector takes the button's scale");

  events.queue().TouchDown(0, kOn);
  // The pressed scale is the resting one less 0.05 on each axis, a subtraction and not a factor:
  // 1.2 gives 1.15 and 1 gives 0.95.
  engine.StepFrames(8);  // past 0.1 s
  EXPECT_EQ(l->btType(), EventTriggerType::OnDown);
  ExpectScale(Scale(), {1.15f, 1.15f, 0.95f}, "pressed");

  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(l->btType(), EventTriggerType::OnExit) << "a touch exits on release, after the up";
  engine.StepFrames(4);  // past 0.05 s
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "released");
  EXPECT_FALSE(Tweening());

  // Half a second in the exit state brings back the resting state.
  engine.StepFrames(30);
  EXPECT_EQ(l->btType(), EventTriggerType::OnNormal);
  EXPECT_FLOAT_EQ(l->resetTime(), 0);
}

TEST_F(EventTriggerListenerTest, SlideOffReleasesOnExitAndAnExitAfterTheUpDoesNotAgain) {
  std::vector<std::string> calls;
  EventTriggerListener* l = Register(calls, 1);
  events.queue().TouchDown(0, kOn);
  engine.StepFrames(8);
  events.queue().TouchMove(0, kOff);
  engine.Step();
  EXPECT_EQ(l->btType(), EventTriggerType::OnExit);
  // One frame is about 0.017 s, so the 0.05 s release is still under way here.
  EXPECT_TRUE(Tweening()) << "the exit runs the release animation";
  // Coming back onto the button does not press it again: after the click the scale settles at 1.2
  // and not at 1.15.
  events.queue().TouchMove(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"ok"})) << "back on the button, the release clicks";
  engine.StepFrames(4);
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "back at rest");

  // With a mouse the exit comes on its own, after the up: no second release.
  events.queue().MouseMove(kOn);
  events.queue().MouseDown(kOn);
  events.queue().MouseUp(kOn);
  // The mouse still rests on the button after the release, so the state stays at OnUp, and 5
  // frames are enough for the release animation to end.
  engine.StepFrames(5);
  EXPECT_EQ(l->btType(), EventTriggerType::OnUp);
  ASSERT_FALSE(Tweening());
  events.queue().MouseMove(kOff);
  engine.Step();
  EXPECT_EQ(l->btType(), EventTriggerType::OnExit);
  // The state follows the late exit, but no tween starts, because the up has already released the
  // button. In the slide above the exit came first and did the releasing.
  EXPECT_FALSE(Tweening());
}

TEST_F(EventTriggerListenerTest, FingerThatSlidesOffIsResetHalfASecondLater) {
  std::vector<std::string> calls;
  EventTriggerListener* l = Register(calls, 1);
  events.queue().TouchDown(0, kOn);
  engine.StepFrames(8);
  events.queue().TouchMove(0, kOff);
  engine.Step();
  button->transform()->localScale = {3, 3, 3};  // whatever happened meanwhile
  // 20 frames are 0.33 s; the 12 further down bring it to 32 frames, 0.53 s, just past the half
  // second.
  engine.StepFrames(20);
  EXPECT_EQ(l->btType(), EventTriggerType::OnExit) << "a third of a second is not enough";
  engine.StepFrames(12);
  EXPECT_EQ(l->btType(), EventTriggerType::OnNormal);
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "hard reset");
}

TEST_F(EventTriggerListenerTest, WithoutThePressAnimationTheScaleIsLeftAlone) {
  std::vector<std::string> calls;
  EventTriggerListener* l = Register(calls, 0);
  events.queue().TouchDown(0, kOn);
  engine.StepFrames(8);
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "down");
  events.queue().TouchMove(0, kOff);
  engine.Step();
  events.queue().TouchUp(0, kOff);
  // 40 frames are 0.67 s, enough for the exit timer to have fired if it were running. The finger
  // had left before it was lifted, so the up is the last event and the state stays there.
  engine.StepFrames(40);
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "up and exit");
  EXPECT_FALSE(Tweening());
  EXPECT_EQ(l->btType(), EventTriggerType::OnUp) << "the exit timer runs only with the animation";
  EXPECT_TRUE(calls.empty()) << "released off the button: no click";
}

TEST_F(EventTriggerListenerTest, GivenRestingScaleAndTheZeroThreshold) {
  // The cutoff is on the squared length and lies between the two small cases, 1e-12 and 1e-8.
  // Below it the given scale is taken as not given and the button's own is used.
  struct Case {
    Gs::Vector3 given;
    Gs::Vector3 expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1.2f, 1.2f, 1}},
      {{0.000001f, 0, 0}, {1.2f, 1.2f, 1}},  // squared length 1e-12: counts as zero
      {{0.0001f, 0, 0}, {0.0001f, 0, 0}},    // 1e-8: a real scale
      {{2, 2, 2}, {2, 2, 2}},
  };
  // The button has no listener yet, so Get adds one here; SetBtObj then sets the same listener up
  // again for each case.
  EventTriggerListener* l = EventTriggerListener::Get(button);
  for (const Case& c : cases) {
    l->SetBtObj(button, 1, false, c.given);
    ExpectScale(l->curSc, c.expected, "resting scale");
    EXPECT_EQ(l->btObj.Get(), button);
    EXPECT_EQ(l->ifHaveBtAnim, 1);
    EXPECT_FALSE(l->ifPlayClickClip);
  }
}

TEST_F(EventTriggerListenerTest, SelectionUpdatesEveryFrameAndCancelRestoresTheScale) {
  std::vector<std::string> selects, updates;
  Register(selects, 1, EventTriggerType::OnSelect);
  Register(updates, 1, EventTriggerType::OnUpdateSelect);
  EventTriggerListener* l = button->GetComponent<EventTriggerListener>();
  int cancels = 0;
  // Registration has no way to set the cancel callback, so it is assigned directly.
  l->onCancel = [&](Gs::GameObject*) { ++cancels; };

  events.SetSelectedGameObject(button);
  // Selecting calls the listener at once, before a frame has run, while the update callback comes
  // once per frame.
  EXPECT_EQ(selects.size(), 1u);
  engine.StepFrames(3);
  EXPECT_EQ(updates.size(), 3u);

  events.queue().TouchDown(0, kOn);
  engine.StepFrames(8);
  ExpectScale(Scale(), {1.15f, 1.15f, 0.95f}, "pressed");
  // Makes sure the button is the selected object when Escape arrives, as cancel goes to the
  // selection.
  events.SetSelectedGameObject(button);
  events.queue().KeyDown(Gs::KeyCode::Escape);
  engine.Step();
  EXPECT_EQ(cancels, 1);
  // A single frame has passed, too short for the 0.05 s release animation, so the scale was set
  // directly.
  ExpectScale(Scale(), {1.2f, 1.2f, 1}, "cancel restores at once");
}

// The engine's input rules as a listener sees them: only the topmost
// graphic is hit, a group that lets taps through, a press that ends on
// another button, and a drag on a button inside a list scrolling the list.
TEST_F(EventTriggerListenerTest, InputRulesAsTheListenerSeesThem) {
  std::vector<std::string> calls;
  Register(calls, 1);
  EventTriggerListener* l = button->GetComponent<EventTriggerListener>();
  std::vector<std::string> kinds;
  // The returned callback refers to kinds but copies the pointer what, because that parameter is
  // gone once note returns.
  auto note = [&](const char* what) {
    return [&kinds, what](Gs::GameObject* g) { kinds.push_back(g->name + ":" + what); };
  };
  l->onDown = note("down");
  l->onUp = note("up");

  // A transparent panel above the button catches the tap; a group that does
  // not block lets it through.
  Gs::GameObject* blocker = Gs::GameObject::Create("Blocker", button->transform()->parent());
  blocker->transform()->anchorMin = {0, 0};
  // Anchors from corner to corner with a zero sizeDelta stretch the panel over the whole parent.
  blocker->transform()->anchorMax = {1, 1};
  blocker->transform()->sizeDelta = {0, 0};
  // An alpha of 0 makes the panel invisible but it is still hit.
  blocker->AddComponent<Gs::Image>()->color = Gs::Color(1, 1, 1, 0);
  engine.Step();
  events.queue().TouchDown(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(kinds.empty());
  blocker->AddComponent<Gs::CanvasGroup>()->blocksRaycasts = false;
  events.queue().TouchDown(0, kOn);
  events.queue().TouchUp(0, kOn);
  engine.Step();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Btn:down", "Btn:up"}));

  // Pressed here, released on another button: up comes here, no click anywhere.
  Gs::GameObject* other = Gs::GameObject::Create("Other", button->transform()->parent());
  other->transform()->anchorMin = other->transform()->anchorMax = {0, 0};
  other->transform()->SetPosition({kOff.x, kOff.y, 0});
  other->transform()->sizeDelta = {300, 200};
  other->AddComponent<Gs::Image>();
  std::vector<std::string> otherCalls;
  EventTriggerListener::RigisterButtonEvent(
      other, [&](Gs::GameObject*) { otherCalls.push_back("click"); }, 0);
  EventTriggerListener::Get(other)->onEnter = note("enter");
  kinds.clear();
  events.queue().TouchDown(0, kOn);
  events.queue().TouchMove(0, kOff);
  events.queue().TouchUp(0, kOff);
  engine.Step();
  // The count is still the 1 from the tap through the group, so this press added no click.
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(otherCalls.empty());
  // The touch events are handled in order within the one frame: the move enters the other button
  // before the release, and the up still goes to the button that was pressed.
  EXPECT_EQ(kinds, (std::vector<std::string>{"Btn:down", "Other:enter", "Btn:up"}));
}

TEST_F(EventTriggerListenerTest, DraggingAButtonInsideAListScrollsTheListAndDoesNotClick) {
  Gs::GameObject* view = Gs::GameObject::Create("List", button->transform()->parent());
  Gs::Transform* vt = view->transform();
  vt->anchorMin = vt->anchorMax = {0, 0};
  vt->SetPosition({kOn.x, kOn.y, 0});
  vt->sizeDelta = {600, 600};
  view->AddComponent<Gs::Image>();
  auto* scroll = view->AddComponent<Gs::ScrollRect>();
  scroll->horizontal = false;
  // Without inertia the content stops with the finger, so the distance measured below comes from
  // the drag alone.
  scroll->inertia = false;
  Gs::GameObject* content = Gs::GameObject::Create("Content", vt);
  // 2000 of content in a view of 600 leaves 1400 to scroll, far more than the drag needs.
  content->transform()->sizeDelta = {600, 2000};
  scroll->content = content->transform();
  button->transform()->SetParent(content->transform());
  std::vector<std::string> calls;
  Register(calls, 1);
  engine.Step();

  float before = content->transform()->anchoredPosition.y;
  events.queue().TouchDown(0, kOn);
  // Eight moves of 10 carry the finger up by 80, which still ends over the button. Only the drag
  // keeps the release from being a click.
  for (int i = 1; i <= 8; ++i) events.queue().TouchMove(0, {kOn.x, kOn.y + 10.0f * static_cast<float>(i)});
  events.queue().TouchUp(0, {kOn.x, kOn.y + 80});
  engine.Step();
  // Asks for more than half of the 80 travelled, which leaves room for the distance spent before a
  // press turns into a drag.
  EXPECT_GT(content->transform()->anchoredPosition.y, before + 40) << "the drag reached the list";
  EXPECT_TRUE(calls.empty()) << "a drag is no click";
}

}  // namespace
