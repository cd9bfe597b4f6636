// The iOS leaderboard bridge: nothing off iOS or without a game service; on
// iOS a sign-in first when needed, the board chosen by the mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/native/ISSDK.h"

namespace {

// Records what the bridge asks of it and leaves each sign-in open until Answer(), so a test can
// look at the state before the player has decided.
class FakeGameService : public IGameService {
 public:
  bool IsSignedIn() override { return signedIn; }
  void SignIn(std::function<void(bool)> done) override {
    ++signInAsks;
    pending = std::move(done);
  }
  // Kept as "board=score", so one comparison checks the board, the number and the order of the
  // reports.
  void ReportScore(int64_t score, const std::string& board) override { reports.push_back(board + "=" + std::to_string(score)); }
  void ShowLeaderboard() override { ++boardsShown; }

  // The player answers the sign-in.
  void Answer(bool ok) {
    // Set before the callback runs, so code in it that asks IsSignedIn() sees the new state.
    signedIn = ok;
    auto done = std::move(pending);
    // Cleared before the call: a callback that starts another sign-in then stores its own, and a
    // second Answer() without a new request does nothing.
    pending = nullptr;
    if (done) done(ok);
  }

  bool signedIn = false;
  int signInAsks = 0;
  int boardsShown = 0;
  std::vector<std::string> reports;
  std::function<void(bool)> pending;
};

class ISSDKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = std::make_shared<FakeGameService>();
    ISSDK::SetGameService(service);
    ISSDK::SetSettings({"board.classic", "board.cut"});
  }
  // The service, platform and boards are static settings of the bridge and would otherwise carry
  // over into the next test.
  void TearDown() override {
    ISSDK::SetGameService(nullptr);
    ISSDK::SetPlatformOverride(std::nullopt);
    ISSDK::SetSettings({});
  }
  std::shared_ptr<FakeGameService> service;
};

TEST_F(ISSDKTest, OffIosNothingHappens) {
  for (Gs::RuntimePlatform p : {Gs::RuntimePlatform::Android, Gs::RuntimePlatform::LinuxPlayer,
                                Gs::RuntimePlatform::WindowsPlayer, Gs::RuntimePlatform::WebGLPlayer}) {
    ISSDK::SetPlatformOverride(p);
    EXPECT_FALSE(ISSDK::IsActive());
    ISSDK::ReportScore(12, "1");
    ISSDK::ShowLeaderboard();
  }
  ISSDK::SetPlatformOverride(std::nullopt);
  ISSDK::ReportScore(12, "1");  // the machine running the tests is not an iPhone
  EXPECT_EQ(service->signInAsks, 0);
  EXPECT_TRUE(service->reports.empty());
  EXPECT_EQ(service->boardsShown, 0);

  // The other half of the condition: the right platform, but no service.
  ISSDK::SetPlatformOverride(Gs::RuntimePlatform::IPhonePlayer);
  ISSDK::SetGameService(nullptr);
  EXPECT_FALSE(ISSDK::IsActive());
  ISSDK::ReportScore(12, "1");  // no service: nothing to call, nothing breaks
}

TEST_F(ISSDKTest, OnIosScoresGoToTheModesBoardAfterASignInWhenNeeded) {
  ISSDK::SetPlatformOverride(Gs::RuntimePlatform::IPhonePlayer);
  ASSERT_TRUE(ISSDK::IsActive());
  ISSDK::ReportScore(7, "1");
  EXPECT_EQ(service->signInAsks, 1);
  EXPECT_TRUE(service->reports.empty()) << "not before the sign-in";
  // The held score 7 goes out now, which is why it stands first in the reports below.
  service->Answer(true);
  // Too big for 32 bits, so a narrowing anywhere on the way would change the number. Mode "1"
  // picks the first board; "0" and any other text pick the second.
  ISSDK::ReportScore(int64_t{5000000000}, "0");
  ISSDK::ReportScore(3, "anything else");
  EXPECT_EQ(service->signInAsks, 1) << "signed in now";
  EXPECT_EQ(service->reports, (std::vector<std::string>{"board.classic=7", "board.cut=5000000000", "board.cut=3"}));
}

TEST_F(ISSDKTest, AFailedSignInReportsAndShowsNothing) {
  ISSDK::SetPlatformOverride(Gs::RuntimePlatform::IPhonePlayer);
  ISSDK::ReportScore(7, "1");
  service->Answer(false);
  ISSDK::ShowLeaderboard();
  service->Answer(false);
  EXPECT_TRUE(service->reports.empty());
  EXPECT_EQ(service->boardsShown, 0);
  ISSDK::ShowLeaderboard();
  service->Answer(true);
  EXPECT_EQ(service->boardsShown, 1);
  ISSDK::ShowLeaderboard();
  EXPECT_EQ(service->boardsShown, 2);
  // One ask for the score and one for each of the first two showings, since a refusal is not
  // remembered. The last showing finds the player signed in and does not ask.
  EXPECT_EQ(service->signInAsks, 3);
}

}  // namespace
