/*
 * Exercises a static event table in which callbacks are registered under string names, called in
 * order of registration by a broadcast and removed by equality. Listeners append their tags to one
 * shared vector, which the tests compare with the expected calls. The table outlives a single
 * test, so the fixture empties it before and after each one. Misuse is checked through two
 * exception types, mostly by their exact text. The later tests cover destroyed components, names
 * that survive a cleanup and the helper object that the first use creates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/messenger/Messenger.h"
#include "framework/messenger/MessengerHelper.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;

// Written by the listeners in place of return values. Tests with several phases clear it between
// them, so that each comparison sees one phase alone.
std::vector<std::string> calls;

// The methods differ in signature, so a MsgCallback built from one deduces its argument types from
// it. The text shows both receiver and arguments: OnThree on tag A with 7, "x" and 9.0 records
// "A:7x9".
struct Listener {
  std::string tag;
  void OnEvent() { calls.push_back(tag); }
  void OnInt(int v) { calls.push_back(tag + ":" + std::to_string(v)); }
  void OnThree(int a, const std::string& b, double c) {
    calls.push_back(tag + ":" + std::to_string(a) + b + std::to_string(static_cast<int>(c)));
  }
  void OnOther() { calls.push_back(tag + "-other"); }
  void OnThrow() { throw std::runtime_error("listener failed"); }
};
// Adds nothing; it lets the equality test reach the same object through a derived and a base
// pointer.
struct DerivedListener : Listener {};

void FreeFunction() { calls.push_back("free"); }

// The callbacks in the table point at a and b, which are members and so still exist while TearDown
// empties it. Names marked permanent are not emptied that way, and a test that uses one must
// remove its listener itself.
class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    Messenger::Cleanup();
  }
  void TearDown() override { Messenger::Cleanup(); }

  template <class F>
  static std::string ListenerError(F&& f) {
    // Returns the message so that a test can compare the full text. If nothing is thrown, the
    // placeholder text makes the comparison fail with a readable reason; an exception of another
    // type passes through to the test framework.
    try {
      f();
    } catch (const Messenger::ListenerException& e) {
      return e.what();
    }
    return "(no ListenerException)";
  }

  Gs::Engine engine;
  Listener a{"A"};
  Listener b{"B"};
};

TEST_F(MessengerTest, BroadcastWithoutListenersIsQuiet) {
  EXPECT_NO_THROW(Messenger::Broadcast("AfterRefreshBg"));
  EXPECT_NO_THROW(Messenger::Broadcast("AfterRefreshBg", 3));
  // Broadcasting to an unknown name must not leave an entry behind: an entry would fix a signature
  // for that name.
  EXPECT_FALSE(Messenger::HasEntry("AfterRefreshBg"));
}

TEST_F(MessengerTest, ListenersRunInOrderAndLeaveByEqualCallbacks) {
  Messenger::AddListener("RestartGame", MsgCallback(&a, &Listener::OnEvent));
  Messenger::AddListener("RestartGame", MsgCallback(&b, &Listener::OnEvent));
  Messenger::Broadcast("RestartGame");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

  calls.clear();
  Messenger::RemoveListener("RestartGame", MsgCallback(&a, &Listener::OnEvent));  // a new, equal callback
  Messenger::Broadcast("RestartGame");
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));

  Messenger::RemoveListener("RestartGame", MsgCallback(&b, &Listener::OnEvent));
  // Removing the last listener also drops the name. A further removal therefore reports an unknown
  // event type rather than quietly finding nothing.
  EXPECT_FALSE(Messenger::HasEntry("RestartGame"));
  EXPECT_EQ(ListenerError([&] { Messenger::RemoveListener("RestartGame", MsgCallback(&b, &Listener::OnEvent)); }),
            "Attempting to remove listener for type \"RestartGame\" but Messenger doesn't know about this event type.");
}

// The list is not a set: adding an equal callback again gives a second entry and a second call. A
// removal takes one entry away, even when it is made with a freshly built callback.
TEST_F(MessengerTest, SameHandlerTwiceRunsTwiceAndOneRemovalLeavesOne) {
  MsgCallback<int> handler(&a, &Listener::OnInt);
  Messenger::AddListener("CherryCountChanged", handler);
  Messenger::AddListener("CherryCountChanged", handler);
  Messenger::Broadcast("CherryCountChanged", 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:20", "A:20"}));
  calls.clear();
  Messenger::RemoveListener("CherryCountChanged", MsgCallback(&a, &Listener::OnInt));
  Messenger::Broadcast<int>("CherryCountChanged", -1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:-1"}));
}

// The list is A, B, A. Taking out the last A leaves A, B; taking out the first would leave B, A,
// which the order of calls would reveal.
TEST_F(MessengerTest, RemovalTakesOutTheLastOccurrence) {
  Messenger::AddListener("X", MsgCallback(&a, &Listener::OnEvent));
  Messenger::AddListener("X", MsgCallback(&b, &Listener::OnEvent));
  Messenger::AddListener("X", MsgCallback(&a, &Listener::OnEvent));
  Messenger::RemoveListener("X", MsgCallback(&a, &Listener::OnEvent));
  Messenger::Broadcast("X");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MessengerTest, CallbackEquality) {
  DerivedListener d;
  auto lambda = [&] { calls.push_back("lambda"); };
  MsgCallback<> held(lambda);
  struct Case {
    const char* name;
    MsgCallback<> x, y;
    bool equal;
  };
  // Method callbacks are equal when object and method both match, whichever pointer type named the
  // object. Two callbacks built from one capturing lambda hold separate targets and differ, while
  // copies of one callback stay equal. A default-built callback and one built from nullptr both
  // count as empty.
  const Case cases[] = {
      {"same object and method", MsgCallback(&a, &Listener::OnEvent), MsgCallback(&a, &Listener::OnEvent), true},
      {"other object", MsgCallback(&a, &Listener::OnEvent), MsgCallback(&b, &Listener::OnEvent), false},
      {"other method", MsgCallback(&a, &Listener::OnEvent), MsgCallback(&a, &Listener::OnOther), false},
      {"derived object, base method", MsgCallback(&d, &Listener::OnEvent),
       MsgCallback(static_cast<Listener*>(&d), &Listener::OnEvent), true},
      {"free function", MsgCallback(&FreeFunction), MsgCallback(&FreeFunction), true},
      {"capturing lambda built twice", MsgCallback<>(lambda), MsgCallback<>(lambda), false},
      {"copies of one callback", held, held, true},
      {"empty", MsgCallback<>(), MsgCallback<>(nullptr), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.x == c.y, c.equal);
  }
}

TEST_F(MessengerTest, CapturingLambdaLeavesOnlyThroughItsOwnCallback) {
  int hits = 0;
  auto count = [&hits] { ++hits; };
  MsgCallback<> registered(count);
  Messenger::AddListener("Tick", registered);
  // Removing an unequal callback of the right signature is no error; the list just stays as it
  // was. Code that registers a capturing lambda must therefore keep the callback object to be able
  // to unregister it.
  Messenger::RemoveListener("Tick", MsgCallback<>(count));  // a different target: nothing removed
  Messenger::Broadcast("Tick");
  EXPECT_EQ(hits, 1);
  Messenger::RemoveListener("Tick", registered);
  EXPECT_FALSE(Messenger::HasEntry("Tick"));
}

// Each row registers one callback type, then tries another one on the same name.
struct SignatureCase {
  const char* name;
  // Plain function pointers, to which captureless lambdas convert, so the listener has to come in
  // as an argument.
  void (*first)(Listener&);
  void (*second)(Listener&);
  const char* firstType;
  const char* secondType;
};

// The number after the backtick is the count of arguments, not their types. In the row "int then
// float" both names read MsgCallback`1 and the second is still refused, so the names in the
// message cannot tell the two apart.
const SignatureCase kSignatureCases[] = {
    {"int then none",
     [](Listener& l) { Messenger::AddListener("CherryCountChanged", MsgCallback(&l, &Listener::OnInt)); },
     [](Listener& l) { Messenger::AddListener("CherryCountChanged", MsgCallback(&l, &Listener::OnEvent)); },
     "MsgCallback`1", "MsgCallback"},
    {"none then three",
     [](Listener& l) { Messenger::AddListener("CherryCountChanged", MsgCallback(&l, &Listener::OnEvent)); },
     [](Listener& l) { Messenger::AddListener("CherryCountChanged", MsgCallback(&l, &Listener::OnThree)); },
     "MsgCallback", "MsgCallback`3"},
    {"int then float",
     [](Listener& l) { Messenger::AddListener("CherryCountChanged", MsgCallback(&l, &Listener::OnInt)); },
     [](Listener&) { Messenger::AddListener("CherryCountChanged", MsgCallback<float>([](float) {})); }, "MsgCallback`1",
     "MsgCallback`1"},
    {"two then three",
     [](Listener&) { Messenger::AddListener("CherryCountChanged", MsgCallback<int, int>([](int, int) {})); },
     [](Listener&) { Messenger::AddListener("CherryCountChanged", MsgCallback<int, int, int>([](int, int, int) {})); },
     "MsgCallback`2", "MsgCallback`3"},
};

TEST_F(MessengerTest, AddingAnotherSignatureRaisesAndAddsNothing) {
  for (const SignatureCase& c : kSignatureCases) {
    SCOPED_TRACE(c.name);
    // Without this, the callback type of the previous row would still hold the name, and the first
    // registration of the next row could be the one refused.
    Messenger::Cleanup();
    calls.clear();
    c.first(a);
    EXPECT_EQ(ListenerError([&] { c.second(a); }),
              std::string("Attempting to add listener with inconsistent signature for event type CherryCountChanged. "
                          "Current listeners have type ") +
                  c.firstType + " and listener being added has type " + c.secondType);
    // The refused add must leave the existing entry in place, still with the first type.
    ASSERT_NE(Messenger::Listeners("CherryCountChanged"), nullptr);
    EXPECT_EQ(Messenger::Listeners("CherryCountChanged")->TypeName(), c.firstType);
  }
}

TEST_F(MessengerTest, RemovingAnotherSignatureRaises) {
  Messenger::AddListener("CherryCountChanged", MsgCallback(&a, &Listener::OnInt));
  EXPECT_EQ(
      ListenerError([&] { Messenger::RemoveListener("CherryCountChanged", MsgCallback(&a, &Listener::OnEvent)); }),
      "Attempting to remove listener with inconsistent signature for event type CherryCountChanged. Current "
      "listeners have type MsgCallback`1 and listener being removed has type MsgCallback");
  // The failed removal must not have disturbed the list: the int listener still gets its call.
  Messenger::Broadcast("CherryCountChanged", 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:1"}));
}

TEST_F(MessengerTest, BroadcastWithAnotherSignatureRaisesAndCallsNobody) {
  Messenger::AddListener("CherryCountChanged", MsgCallback(&a, &Listener::OnInt));
  const std::string expected =
      "Broadcasting message \"CherryCountChanged\" but listeners have a different signature than the broadcaster.";
  // Same idea as ListenerError, for the other exception type.
  auto broadcastError = [](auto&& send) -> std::string {
    try {
      send();
    } catch (const Messenger::BroadcastException& e) {
      return e.what();
    }
    return "(no BroadcastException)";
  };
  // The argument types must match exactly. No arguments, a float where int is registered, and two
  // ints all fail; 1.5f is not converted to int. The check comes before the first call, so no
  // listener has run when the error is raised.
  EXPECT_EQ(broadcastError([] { Messenger::Broadcast("CherryCountChanged"); }), expected);
  EXPECT_EQ(broadcastError([] { Messenger::Broadcast("CherryCountChanged", 1.5f); }), expected);
  EXPECT_EQ(broadcastError([] { Messenger::Broadcast("CherryCountChanged", 1, 2); }), expected);
  EXPECT_TRUE(calls.empty());
}

// An empty callback still creates an entry, which differs from an absent name: broadcasting to an
// absent name is quiet, while broadcasting to this one raises. Removal has its own message for the
// null list.
TEST_F(MessengerTest, EmptyEntryRefusesRemovalAndBroadcast) {
  Messenger::AddListener("Hollow", MsgCallback<>());
  EXPECT_TRUE(Messenger::HasEntry("Hollow"));
  EXPECT_EQ(ListenerError([&] { Messenger::RemoveListener("Hollow", MsgCallback(&a, &Listener::OnEvent)); }),
            "Attempting to remove listener with for event type \"Hollow\" but current listener is null.");
  EXPECT_THROW(Messenger::Broadcast("Hollow"), Messenger::BroadcastException);
}

TEST_F(MessengerTest, ArgumentsReachEveryArity) {
  Messenger::AddListener("Three", MsgCallback(&a, &Listener::OnThree));
  // The types are spelled out because "x" would otherwise be deduced as a character pointer, which
  // does not match the registered std::string.
  Messenger::Broadcast<int, std::string, double>("Three", 7, "x", 9.0);
  Messenger::AddListener("Pair", MsgCallback<int, int>([](int x, int y) { calls.push_back(std::to_string(x * y)); }));
  Messenger::Broadcast("Pair", 6, 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:7x9", "42"}));
}

// The first broadcast starts with addLate, removeB, B. The first two change the table while it
// runs, but the calls follow the old list, so B is still called and late is not. The table then
// holds addLate, removeB, late.
TEST_F(MessengerTest, BroadcastUsesTheListAsItStoodWhenItBegan) {
  Listener late{"late"};
  MsgCallback<> addLate([&] { Messenger::AddListener("Go", MsgCallback(&late, &Listener::OnEvent)); });
  MsgCallback<> removeB([&] { Messenger::RemoveListener("Go", MsgCallback(&b, &Listener::OnEvent)); });
  Messenger::AddListener("Go", addLate);
  Messenger::AddListener("Go", removeB);
  Messenger::AddListener("Go", MsgCallback(&b, &Listener::OnEvent));
  Messenger::Broadcast("Go");
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));  // B removed meanwhile but still called; late not yet
  calls.clear();
  // Both helpers leave before the second broadcast; addLate would otherwise register late once
  // more.
  Messenger::RemoveListener("Go", removeB);
  Messenger::RemoveListener("Go", addLate);
  Messenger::Broadcast("Go");
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

// A has run, the second listener throws and B is not reached. The exception arrives with its own
// type, not wrapped in a BroadcastException.
TEST_F(MessengerTest, ListenerErrorStopsTheBroadcastAndReachesTheCaller) {
  Messenger::AddListener("Boom", MsgCallback(&a, &Listener::OnEvent));
  Messenger::AddListener("Boom", MsgCallback(&a, &Listener::OnThrow));
  Messenger::AddListener("Boom", MsgCallback(&b, &Listener::OnEvent));
  EXPECT_THROW(Messenger::Broadcast("Boom"), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(MessengerTest, DelegateRemovalTakesEveryOccurrence) {
  MsgCallback<int> handler(&a, &Listener::OnInt);
  Messenger::AddListener("N", handler);
  Messenger::AddListener("N", MsgCallback(&b, &Listener::OnInt));
  Messenger::AddListener("N", handler);
  // The base-class reference selects another overload of RemoveListener. From A, B, A it takes out
  // both A entries, where the typed overload would take the last one and leave A, B.
  const VoGameFramework::Core::Delegate& erased = handler;
  Messenger::RemoveListener("N", erased);
  Messenger::Broadcast("N", 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"B:5"}));
  // Drops the name although B is still registered under it.
  Messenger::OnListenerRemovedAll("N");
  EXPECT_FALSE(Messenger::HasEntry("N"));
}

// The static count would also record a call made on a destroyed view, whose own heard field can no
// longer be read. Inside this struct it hides the file's vector of the same name.
struct ListeningView : Gs::Component {
  static inline int calls = 0;
  int heard = 0;
  void OnCherry(int change) {
    ++calls;
    heard += change;
  }
};

// A view may die without unregistering. The broadcast has to notice this and skip it, yet still
// reach the live listener registered under the same name.
TEST_F(MessengerTest, DestroyedViewsCountAsNoListener) {
  auto* alive = Gs::GameObject::Create("Alive")->AddComponent<ListeningView>();
  auto* gone = Gs::GameObject::Create("Gone")->AddComponent<ListeningView>();
  Messenger::AddListener("CherryCountChanged", MsgCallback(alive, &ListeningView::OnCherry));
  Messenger::AddListener("CherryCountChanged", MsgCallback(gone, &ListeningView::OnCherry));
  Gs::Object::DestroyImmediate(gone->gameObject());  // without removing its listener
  engine.Step();                                     // its memory is gone too
  ListeningView::calls = 0;
  Messenger::Broadcast("CherryCountChanged", 3);
  EXPECT_EQ(ListeningView::calls, 1);
  EXPECT_EQ(alive->heard, 3);
  Messenger::RemoveListener("CherryCountChanged", MsgCallback(alive, &ListeningView::OnCherry));
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentNames) {
  Messenger::MarkAsPermanent("Keep");
  Messenger::AddListener("Keep", MsgCallback(&a, &Listener::OnEvent));
  Messenger::AddListener("Drop", MsgCallback(&b, &Listener::OnEvent));
  Messenger::AddListener("keep", MsgCallback(&b, &Listener::OnEvent));  // names are case-sensitive
  Messenger::Cleanup();
  EXPECT_TRUE(Messenger::HasEntry("Keep"));
  EXPECT_FALSE(Messenger::HasEntry("Drop"));
  EXPECT_FALSE(Messenger::HasEntry("keep"));
  Messenger::Broadcast("Keep");
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  // Needed because TearDown's cleanup spares this name; the callback would otherwise stay in the
  // static table and point at a fixture that is gone.
  Messenger::RemoveListener("Keep", MsgCallback(&a, &Listener::OnEvent));
}

TEST_F(MessengerTest, PrintEventTableWritesOneLinePerName) {
  Messenger::AddListener("CherryCountChanged", MsgCallback(&a, &Listener::OnInt));
  GapstrideTest::LogCapture log;
  Messenger::PrintEventTable();
  std::vector<std::string> lines = log.Messages(Gs::LogType::Log);
  // A header, one line for the single registered name, and a closing line break. The table prints
  // the full type with its arguments, unlike the signature errors, which give the argument count.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\t\t\t=== MESSENGER PrintEventTable ===");
  EXPECT_EQ(lines[1], "\t\t\tCherryCountChanged\t\tVoGameFramework::Core::MsgCallback<int>");
  EXPECT_EQ(lines[2], "\n");
}

// Does not use the fixture, whose SetUp would touch the messenger first. The child answers through
// its exit code: 0 needs the helper object to be found in the persistent scene, to be the one
// Anchor returns, and to remain the single one after a second broadcast.
TEST(MessengerAnchorTest, FirstUseCreatesASurvivingAnchor) {
  // This style runs the test binary anew for the child, so no messenger state from earlier tests
  // is carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a fresh process, so that this is the messenger's first use.
  EXPECT_EXIT(
      {
        Gs::Debug::SetConsoleEcho(false);
        Gs::Engine engine;
        Messenger::Broadcast("AfterRefreshBg");
        Gs::GameObject* go = Gs::GameObject::Find("_MessengerHelper");
        bool ok = go && go->GetComponent<VoGameFramework::Core::MessengerHelper>() &&
                  go->scene() == engine.persistentScene() &&
                  Messenger::Anchor() == go->GetComponent<VoGameFramework::Core::MessengerHelper>();
        Messenger::Broadcast("AfterRefreshBg");
        int anchors = 0;
        for (Gs::GameObject* o : engine.AllGameObjects()) anchors += o->name == "_MessengerHelper";
        std::exit(ok && anchors == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
