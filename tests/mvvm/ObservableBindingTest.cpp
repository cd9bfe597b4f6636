/*
 * Follows a change from its source to its target: events call handlers, view models and properties
 * raise events when a value differs, and bindings listen to those events and write converted
 * values into setters. The cases lean on awkward lifetimes, such as handlers that remove
 * themselves, events destroyed while running, and sources or targets that die before the binding.
 * A binding set collects its bindings first and activates them in Build, after which the binding
 * context holds them and can drop them all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "mvvm/binding/Binding.h"
#include "mvvm/binding/BindingContext.h"
#include "mvvm/binding/BindingServiceBundle.h"
#include "mvvm/binding/BindingSet.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/core/Event.h"
#include "mvvm/observables/ObservableProperty.h"
#include "mvvm/observables/ViewModelBase.h"
#include "mvvm/views/UIView.h"
#include "tests/engine/EngineTestUtil.h"

using namespace Mvvm;

namespace {

class ScoreViewModel : public ViewModelBase {
 public:
  int NowCompleteLevel() const { return level; }
  // Set compares before it assigns and announces the change under this name. The name must match
  // the one given to a binding's To call, or the binding misses the change.
  void SetNowCompleteLevel(int v) { Set(level, v, "NowCompleteLevel"); }
  const std::string& Tip() const { return tip; }
  void SetTip(std::string v) { Set(tip, std::move(v), "Tip"); }

 private:
  int level = 0;
  std::string tip;
};

// Exists to be a data context of the wrong type for bindings written against ScoreViewModel.
class OtherViewModel : public ViewModelBase {};

std::shared_ptr<ConverterRegistry> TextConverters() {
  auto registry = std::make_shared<ConverterRegistry>();
  registry->RegisterTextConverters();
  return registry;
}

// A stand-in for a text component: the target of bindings.
struct Label : Gs::Component {
  std::string text;
  int writes = 0;
  void SetText(const std::string& t) {
    text = t;
    ++writes;
  }
};

struct PlainView : UIView {};

}  // namespace

// ---- events ----

TEST(Event, HandlersRemovedDuringAnInvocationAreNotCalledLaterInIt) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead of its handler because the first handler captures it by reference. It gets its
  // value only after that handler has been added, but before the event is invoked.
  Connection second;
  Connection first = e.Add([&](int) {
    calls.push_back("first");
    second.Disconnect();
  });
  second = e.Add([&](int) { calls.push_back("second"); });
  Connection self;
  self = e.Add([&](int) {
    calls.push_back("self");
    self.Disconnect();
  });
  e.Add([&](int) {
    calls.push_back("last");
    e.Add([&](int) { calls.push_back("added"); });  // waits for the next invocation
  });
  e.Invoke(1);
  // The first handler disconnects the second before its turn comes. The third disconnects itself
  // while running, yet its call still counts.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "last"}));
  calls.clear();
  e.Invoke(2);
  // The handler added in the first round runs now. "last" adds another one in this round too, and
  // that one again waits, so "added" appears once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "added"}));
  EXPECT_FALSE(second.Connected());
  EXPECT_TRUE(first.Connected());
}

TEST(Event, StopsCleanlyWhenAHandlerDestroysIt) {
  auto e = std::make_unique<Event<>>();
  int after = 0;
  // Destroys the event from inside its own Invoke, so the invocation must notice this and stop
  // before it reaches the next handler.
  e->Add([&] { e.reset(); });
  Connection c = e->Add([&] { ++after; });
  e->Invoke();
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(after, 0);
  c.Disconnect();  // the event is gone: harmless
  EXPECT_FALSE(c.Connected());
}

TEST(Event, ScopedConnectionDisconnectsOnScopeExit) {
  Event<> e;
  int n = 0;
  {
    ScopedConnection c = e.Add([&] { ++n; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(e.Count(), 0u);
}

// ---- observable objects ----

TEST(ObservableObject, SetAnnouncesOnlyRealChanges) {
  ScoreViewModel vm;
  std::vector<std::string> names;
  vm.PropertyChanged().Add([&](const PropertyChangedEventArgs& a) { names.push_back(a.propertyName); });
  vm.SetNowCompleteLevel(0);  // unchanged
  vm.SetNowCompleteLevel(3);
  vm.SetNowCompleteLevel(3);
  vm.SetTip("go");
  // An empty name means that everything may have changed. It is raised directly, so no comparison
  // holds it back.
  vm.RaisePropertyChanged("");
  EXPECT_EQ(names, (std::vector<std::string>{"NowCompleteLevel", "Tip", ""}));
}

TEST(ObservableProperty, AnnouncesChangesOnly) {
  ObservableProperty<int> p(1);
  int n = 0;
  p.ValueChanged().Add([&] { ++n; });
  EXPECT_FALSE(p.SetValue(1));
  EXPECT_TRUE(p.SetValue(2));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(p.Value(), 2);
}

// ---- one-way bindings ----

TEST(OneWayBinding, UpdatesAtBindTimeOnItsPropertyAndOnEverything) {
  auto vm = std::make_shared<ScoreViewModel>();
  vm->SetNowCompleteLevel(7);
  auto converters = TextConverters();
  std::vector<std::string> shown;
  BindingContext context;
  BindingSet<ScoreViewModel> set(context, vm, converters);
  set.Bind<std::string>([&](const std::string& s) { shown.push_back(s); })
      .To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel)
      .OneWay();
  EXPECT_TRUE(shown.empty());  // nothing before Build
  set.Build();
  vm->SetNowCompleteLevel(8);
  vm->SetTip("other property");  // not this binding's
  vm->RaisePropertyChanged("");  // everything
  // "7" is written by Build and the first "8" by the property change. The second "8" comes from
  // the empty name: a binding writes again even when the value is the same.
  EXPECT_EQ(shown, (std::vector<std::string>{"7", "8", "8"}));
}

TEST(OneWayBinding, ClearingTheContextUnbinds) {
  auto vm = std::make_shared<ScoreViewModel>();
  auto converters = TextConverters();
  int writes = 0;
  BindingContext context;
  context.SetDataContext(vm);
  // Without a view model argument the set relies on the data context already given to the context.
  BindingSet<ScoreViewModel> set(context, converters);
  set.Bind<std::string>([&](const std::string&) { ++writes; }).To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  set.Build();
  context.Clear();
  vm->SetNowCompleteLevel(5);
  // The single write is the one from Build.
  EXPECT_EQ(writes, 1);
  // Clearing must also remove the handler from the view model, or it would pile up handlers of
  // dead bindings.
  EXPECT_EQ(vm->PropertyChanged().Count(), 0u);
}

TEST(OneWayBinding, ATargetMayClearEveryBindingDuringAnUpdate) {
  // Two bindings on one property; the first one's target clears the whole
  // context: the second must not be called, and nothing may touch freed memory.
  auto vm = std::make_shared<ScoreViewModel>();
  auto converters = TextConverters();
  BindingContext context;
  context.SetDataContext(vm);
  std::vector<std::string> calls;
  // Stays false through Build, so both bindings get their first write before the clearing starts.
  bool clearNow = false;
  BindingSet<ScoreViewModel> set(context, converters);
  set.Bind<int>([&](const int& v) {
       calls.push_back("a" + std::to_string(v));
       if (clearNow) context.Clear();
     })
      .To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  set.Bind<int>([&](const int& v) { calls.push_back("b" + std::to_string(v)); })
      .To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  set.Build();
  clearNow = true;
  vm->SetNowCompleteLevel(4);
  vm->SetNowCompleteLevel(5);
  // Build writes a0 and b0. The change to 4 reaches the first target, which clears the context, so
  // b4 never comes, and the change to 5 finds no binding.
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "a4"}));
  EXPECT_EQ(context.Count(), 0u);
}

TEST(OneWayBinding, FollowsTheDataContextAndOutlivesItsSource) {
  auto first = std::make_shared<ScoreViewModel>();
  auto second = std::make_shared<ScoreViewModel>();
  first->SetNowCompleteLevel(1);
  second->SetNowCompleteLevel(2);
  std::vector<int> shown;
  BindingContext context;
  // No converters are needed here, since source and target are both int.
  BindingSet<ScoreViewModel> set(context, nullptr);
  set.Bind<int>([&](const int& v) { shown.push_back(v); }).To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  set.Build();  // no data context yet: nothing shown
  context.SetDataContext(first);
  context.SetDataContext(second);
  first->SetNowCompleteLevel(10);  // no longer watched
  second->SetNowCompleteLevel(20);
  second.reset();                  // the source dies; the binding goes quiet
  context.SetDataContext(nullptr);
  // Each new data context writes its current value at once, giving 1 and then 2. The first model's
  // 10 is missing because its handler was dropped on the switch.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 20}));
}

TEST(OneWayBinding, RefusesWhatItCannotConvertOrBind) {
  GsTest::LogCapture log;
  auto vm = std::make_shared<ScoreViewModel>();
  BindingContext context;
  BindingSet<ScoreViewModel> noConverters(context, vm, nullptr);
  noConverters.Bind<std::string>([](const std::string&) {}).To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  noConverters.Build();
  // A binding that cannot convert is refused in Build with a log line and takes no place in the
  // context.
  EXPECT_EQ(context.Count(), 0u);
  EXPECT_TRUE(log.Contains("Binding \"NowCompleteLevel\": no converter from int to std::string"));

  int writes = 0;
  BindingSet<ScoreViewModel> set(context, TextConverters());
  set.Bind<int>([&](const int&) { ++writes; }).To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel);
  set.Build();
  // The type of a data context can be checked only when it arrives, so this mismatch shows up
  // after Build.
  context.SetDataContext(std::make_shared<OtherViewModel>());
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(log.Contains("the data context is not a "));
}

TEST(OneWayBinding, TextConvertersFormatNumbers) {
  auto c = TextConverters();
  EXPECT_EQ((*c->Find<int, std::string>())(-42), "-42");
  EXPECT_EQ((*c->Find<float, std::string>())(2.5f), "2.5");
  // The float is written in its short form, without the digits that its inexact binary value would
  // add.
  EXPECT_EQ((*c->Find<float, std::string>())(0.1f), "0.1");
  EXPECT_EQ((*c->Find<double, std::string>())(3.0), "3");
  EXPECT_EQ((*c->Find<bool, std::string>())(true), "true");
  // A pair that was not registered gives null, so the result must be checked before it is called.
  EXPECT_EQ((c->Find<char, std::string>()), nullptr);
}

// ---- bindings on views ----

TEST(ViewBinding, BindsAComponentSetterThroughTheBundleAndStopsWhenTheTargetDies) {
  Gs::Engine engine;
  BindingServiceBundle bundle(Context::GetApplicationContext()->GetContainer());
  // Start makes the converters available through the application container. The set below is given
  // none itself, yet has to turn an int into text.
  bundle.Start();
  auto* view = Gs::GameObject::Create("PlayView")->AddComponent<PlainView>();
  auto* label = Gs::GameObject::Create("completeCountText", view->transform())->AddComponent<Label>();
  auto vm = std::make_shared<ScoreViewModel>();
  auto set = view->CreateBindingSet(vm);
  set.Bind(label, &Label::SetText).To("NowCompleteLevel", &ScoreViewModel::NowCompleteLevel).OneWay();
  set.Build();
  EXPECT_EQ(label->text, "0");
  vm->SetNowCompleteLevel(12);
  EXPECT_EQ(label->text, "12");
  // Creating the set with a view model also makes it the view's data context.
  EXPECT_EQ(view->DataContext(), vm);

  Gs::Object::Destroy(label->gameObject());
  // The step lets the destruction take effect before the next change. The view model and the view
  // are still alive, so the binding itself has to notice the lost label.
  engine.Step();
  vm->SetNowCompleteLevel(13);  // the target is gone: nothing to write to, nothing to crash on
  bundle.Stop();
  EXPECT_FALSE(Context::GetApplicationContext()->GetContainer()->Contains<ConverterRegistry>());
}
