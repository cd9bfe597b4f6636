// The run's view model: when the score pops and when it announces itself,
// and the pending cherry credited once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/messenger/Messenger.h"
#include "game/classic/PlayViewModel.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "tests/framework/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;

class PlayViewModelTest : public ::testing::Test {
 protected:
  // Emptying the directory before pointing the application at it gives each test a store without
  // cherries, so the counts below can be exact.
  void SetUp() override {
    const fs::path dir = fs::path(GAPSTRIDE_TEST_TMP) / "classic" / "PlayViewModelTest";
    fs::remove_all(dir);
    Gs::Application::SetDataDirOverride(dir.string());
    vm.SetOnScoreChange([this] { pops.push_back(vm.NowCompleteLevel()); });
    vm.PropertyChanged().Add([this](const Mvvm::PropertyChangedEventArgs& e) { notes.push_back(e.propertyName); });
  }
  // The order matters: the engine goes while the messenger, the prefs and the data directory are
  // still in place, and the directory override is lifted only after the prefs are closed.
  void TearDown() override {
    engine.reset();
    Messenger::Cleanup();
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
  }

  // Declared before the engine, so it is built first and destroyed last.
  GapstrideTest::LogCapture log;
  std::unique_ptr<Gs::Engine> engine = std::make_unique<Gs::Engine>();
  PlayViewModel vm;
  std::vector<int> pops;  // the score before each pop: the pop runs first
  std::vector<std::string> notes;
};

TEST_F(PlayViewModelTest, ANewNonZeroScorePopsFirstAndEverySetIsAnnounced) {
  struct Step {
    int value;
    bool pops;
  };
  // The pops record the score being replaced: 0 to 1 gives 0, 1 to 3 gives 1, and 0 to 2 gives 0.
  // Setting 3 again or going back to 0 does not pop, yet all six sets are announced.
  const Step steps[] = {{0, false}, {1, true}, {3, true}, {3, false}, {0, false}, {2, true}};
  int expectedNotes = 0;
  std::vector<int> expectedPops;
  int before = 0;
  for (const Step& s : steps) {
    vm.SetNowCompleteLevel(s.value);
    ++expectedNotes;
    if (s.pops) expectedPops.push_back(before);
    EXPECT_EQ(vm.NowCompleteLevel(), s.value);
    before = s.value;
  }
  EXPECT_EQ(pops, expectedPops);
  EXPECT_EQ(notes, std::vector<std::string>(static_cast<size_t>(expectedNotes), "NowCompleteLevel"));

  notes.clear();
  vm.PlayerGetTempCherry();
  vm.ResetCompleteLevel();
  EXPECT_EQ(vm.NowCompleteLevel(), 0);
  vm.SetNowCompleteLevel(5);
  // Like ResetCompleteLevel above, this clears the score silently: of the four calls since the
  // notes were emptied, just the set to 5 leaves a note.
  vm.InitPlayViewModel();
  EXPECT_EQ(vm.NowCompleteLevel(), 0);
  EXPECT_FALSE(vm.TempCherry());
  EXPECT_EQ(notes, std::vector<std::string>{"NowCompleteLevel"}) << "only the set was announced";
}

TEST_F(PlayViewModelTest, APendingCherryIsCreditedOnce) {
  std::vector<int> changes;
  Messenger::AddListener(MsgDef::CherryCountChanged, MsgCallback<int>([&changes](int n) { changes.push_back(n); }));
  // With no cherry pending this must change nothing and send no message.
  vm.CheckPlayerGetTempCherry();
  EXPECT_EQ(GameGlobalModel::Instance()->GetCherryCount(), 0);
  vm.PlayerGetTempCherry();
  vm.CheckPlayerGetTempCherry();
  // The first check used up the pending cherry, so this one finds none and the count stays at 1.
  vm.CheckPlayerGetTempCherry();
  EXPECT_EQ(GameGlobalModel::Instance()->GetCherryCount(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  EXPECT_FALSE(vm.TempCherry());
  vm.PlayerGetTempCherry();
  // Drops the pending cherry without paying it, so the check that follows adds nothing.
  vm.ResetTempCherry();
  vm.CheckPlayerGetTempCherry();
  EXPECT_EQ(GameGlobalModel::Instance()->GetCherryCount(), 1);
}

}  // namespace
