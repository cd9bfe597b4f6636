/*
 * Checks that ListenerSet registers listeners with the static Messenger table, counts them, and
 * takes out exactly those again in RemoveAll. Two listeners write into one shared vector, so its
 * contents show who was called, how often and in what order. The table outlives a test, so the
 * fixture cleans it before and after each one.
 */
#include "game/core/ListenerSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;

struct Listener {
  std::string tag;
  std::vector<std::string>* calls;
  void OnEvent() { calls->push_back(tag); }
  void OnCount(int n) { calls->push_back(tag + ":" + std::to_string(n)); }
};

class ListenerSetTest : public ::testing::Test {
 protected:
  void SetUp() override { Messenger::Cleanup(); }
  void TearDown() override { Messenger::Cleanup(); }

  Gs::Engine engine;
  std::vector<std::string> calls;
  Listener view{"view", &calls};
  Listener other{"other", &calls};
};

TEST_F(ListenerSetTest, RemoveAllTakesOutOnlyItsOwnListeners) {
  ListenerSet set;
  set.Add("RestartGame", &view, &Listener::OnEvent);
  set.Add("CherryCountChanged", &view, &Listener::OnCount);
  // The repeat counts as an entry of its own: the count is 3 and one broadcast calls view twice.
  // RemoveAll has to take out both, or a "view" would still turn up below.
  set.Add("RestartGame", MsgCallback<>(&view, &Listener::OnEvent));  // the same target twice
  Messenger::AddListener("RestartGame", MsgCallback<>(&other, &Listener::OnEvent));
  EXPECT_EQ(set.Count(), 3u);

  Messenger::Broadcast("RestartGame");
  Messenger::Broadcast("CherryCountChanged", 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"view", "view", "other", "view:4"}));

  calls.clear();
  set.RemoveAll();
  EXPECT_FALSE(set.IsListening());
  Messenger::Broadcast("RestartGame");
  Messenger::Broadcast("CherryCountChanged", 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
  // A name goes with its last listener, while RestartGame stays because other still listens.
  EXPECT_FALSE(Messenger::HasEntry("CherryCountChanged"));

  EXPECT_NO_THROW(set.RemoveAll());  // a second call does nothing
  Messenger::Broadcast("RestartGame");
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "other"}));
}

TEST_F(ListenerSetTest, RemovalsSurviveACleanedOrRetypedTable) {
  GapstrideTest::LogCapture log;
  ListenerSet set;
  set.Add("AfterRefreshBg", &view, &Listener::OnEvent);
  set.Add("ChangeSkin", &view, &Listener::OnEvent);
  set.Add("RestartGame", &view, &Listener::OnEvent);
  Messenger::Cleanup();
  // After the cleanup one name comes back with another signature, one with someone else's listener.
  Messenger::AddListener("ChangeSkin", MsgCallback<int>(&other, &Listener::OnCount));
  Messenger::AddListener("RestartGame", MsgCallback<>(&other, &Listener::OnEvent));

  // Three kinds of stale record meet here: a name that is gone, a name with another signature, and
  // a name whose list no longer holds view. None may throw or stop the rest.
  EXPECT_NO_THROW(set.RemoveAll());
  EXPECT_FALSE(set.IsListening());
  EXPECT_EQ(log.Messages(Gs::LogType::Exception).size(), 1u);  // the retyped name, logged

  Messenger::Broadcast("ChangeSkin", 2);
  Messenger::Broadcast("RestartGame");
  EXPECT_EQ(calls, (std::vector<std::string>{"other:2", "other"}));
}

TEST_F(ListenerSetTest, AFailedAddRaisesAndRecordsNothing) {
  Messenger::AddListener("CherryCountChanged", MsgCallback<int>(&other, &Listener::OnCount));
  ListenerSet set;
  // The name is already bound to an int signature, so a listener without arguments is refused.
  EXPECT_THROW(set.Add("CherryCountChanged", &view, &Listener::OnEvent), Messenger::ListenerException);
  EXPECT_EQ(set.Count(), 0u);
}

}  // namespace
