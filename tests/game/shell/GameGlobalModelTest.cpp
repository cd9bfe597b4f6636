// The global game model on its own (no content): cherries, the window-state
// machine with what each change announces, and the switches in the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/messenger/Messenger.h"
#include "game/core/GameGlobalModel.h"
#include "game/core/MsgDef.h"
#include "game/core/SaveDataDef.h"
#include "helper/store/UserFileData.h"
#include "tests/framework/LogCapture.h"
#include "tests/game/shell/ShellTestFixture.h"

namespace {

using VoGameFramework::Core::Messenger;
using VoGameFramework::Core::MsgCallback;
using VoGameFrameworkHelper::UserFileData;
using State = GameGlobalModel::WindowState;

// Everything the model announces, in order.
struct Journal {
  // Names are kept in order of arrival, so one comparison catches a missing, repeated or swapped
  // announcement.
  std::vector<std::string> messages;
  std::vector<int> cherryChanges;

  void Home() { messages.push_back(MsgDef::ChangeStateToHome); }
  void HomeFromCut() { messages.push_back(MsgDef::ChangeStateToHomeFromCut); }
  void Play() { messages.push_back(MsgDef::ChangeStateToPlay); }
  void CutModePlay() { messages.push_back(MsgDef::ChangeStateToCutModePlay); }
  void Bg() { messages.push_back(MsgDef::AfterRefreshBg); }
  void Cherries(int change) { cherryChanges.push_back(change); }

  struct Entry {
    const char* name;
    void (Journal::*method)();
  };
  // Constructor and destructor both walk this table, so a listener added here is also removed.
  static constexpr Entry kEntries[] = {{MsgDef::ChangeStateToHome, &Journal::Home},
                                       {MsgDef::ChangeStateToHomeFromCut, &Journal::HomeFromCut},
                                       {MsgDef::ChangeStateToPlay, &Journal::Play},
                                       {MsgDef::ChangeStateToCutModePlay, &Journal::CutModePlay},
                                       {MsgDef::AfterRefreshBg, &Journal::Bg}};
  Journal() {
    for (const Entry& e : kEntries) Messenger::AddListener(e.name, MsgCallback<>(this, e.method));
    Messenger::AddListener(MsgDef::CherryCountChanged, MsgCallback<int>(this, &Journal::Cherries));
  }
  // The table holds callbacks bound to this object, so they must be gone before it dies. In the
  // loops below the journal ends with each round, while that round's engine is still alive.
  ~Journal() {
    for (const Entry& e : kEntries) Messenger::RemoveListener(e.name, MsgCallback<>(this, e.method));
    Messenger::RemoveListener(MsgDef::CherryCountChanged, MsgCallback<int>(this, &Journal::Cherries));
  }
  // A copy would never have been registered, yet its destructor would still try to remove
  // listeners.
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
};

class GameGlobalModelTest : public ::testing::Test {
 protected:
  // The folder is emptied and set as the data folder before the engine exists, so nothing stored
  // by an earlier run can reach the model.
  void SetUp() override {
    dir = ShellTest::TestFolder("model");
    std::filesystem::remove_all(dir);
    Gs::Application::SetDataDirOverride(dir.string());
    engine = std::make_unique<Gs::Engine>();
  }
  // The reverse of SetUp: the engine goes first and the folder override last, so anything written
  // on the way down still lands in the test's folder.
  void TearDown() override {
    engine.reset();
    Gs::PlayerPrefs::Close();
    Gs::Application::SetDataDirOverride("");
  }
  GapstrideTest::LogCapture log;  // the mask's missing template is logged
  std::filesystem::path dir;
  std::unique_ptr<Gs::Engine> engine;
};

TEST_F(GameGlobalModelTest, CherriesNeverGoBelowZeroAndOnlyTheRewardGrantIsSilent) {
  struct Case {
    int start;
    int change;
    int after;
    // An empty list means that the change must be silent.
    std::vector<int> announced;
  };
  // Only +20 is silent; -20 is announced, so the sign matters. In the last row the sum would be
  // 2147484000, which is 353 above the largest int, so the count stops at 2147483647.
  const Case cases[] = {
      {3, -5, 0, {-5}},   // clamped, but the change is announced as asked
      {3, 20, 23, {}},    // the rewarded video's grant: its caller announces it
      {0, 7, 7, {7}},
      {10, -20, 0, {-20}},
      {2147483000, 1000, 2147483647, {1000}},  // no wrap into the negative
  };
  for (const Case& c : cases) {
    // The old engine is destroyed before the next is built; assigning directly would have both
    // alive for a moment. The new engine brings a new model, but the data folder stays the same.
    engine.reset();
    engine = std::make_unique<Gs::Engine>();
    // Written before the case's first Instance() call, because the model takes its starting count
    // from the store. It also replaces the count left by the case before.
    UserFileData::Instance()->SetIntForKey(SaveDataDef::CherryCount, c.start, true);
    GameGlobalModel* model = GameGlobalModel::Instance();
    ASSERT_EQ(model->GetCherryCount(), c.start);
    Journal journal;
    model->AddCherryCount(c.change);
    EXPECT_EQ(model->GetCherryCount(), c.after) << c.start << " + " << c.change;
    // The fallback of -1 matches no expected count, so a missing key cannot pass as a stored 0.
    EXPECT_EQ(UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, -1), c.after) << "stored at once";
    EXPECT_EQ(journal.cherryChanges, c.announced) << c.start << " + " << c.change;
  }
}

TEST_F(GameGlobalModelTest, EachStateChangeAppliesFromItsOneStateOnly) {
  enum class Call { ToPlay, ToCutModePlay, ToHome, ToHomeFromCut };
  struct Case {
    State from;
    Call call;
    State to;
    std::vector<std::string> announced;
  };
  // Three states times four calls give twelve rows. Four of them change the state; the other eight
  // must leave it alone and announce nothing.
  const Case cases[] = {
      {State::MainHome, Call::ToPlay, State::Play, {MsgDef::ChangeStateToPlay}},
      // The mask announces cut mode once it covers the screen; the model does not.
      {State::MainHome, Call::ToCutModePlay, State::PlayCutMode, {}},
      {State::MainHome, Call::ToHome, State::MainHome, {}},
      {State::MainHome, Call::ToHomeFromCut, State::MainHome, {}},
      // Home first, then a new background (which its listeners redraw).
      {State::Play, Call::ToHome, State::MainHome, {MsgDef::ChangeStateToHome, MsgDef::AfterRefreshBg}},
      {State::Play, Call::ToPlay, State::Play, {}},
      {State::Play, Call::ToCutModePlay, State::Play, {}},
      {State::Play, Call::ToHomeFromCut, State::Play, {}},
      {State::PlayCutMode, Call::ToHomeFromCut, State::MainHome,
       {MsgDef::ChangeStateToHomeFromCut, MsgDef::AfterRefreshBg}},
      {State::PlayCutMode, Call::ToPlay, State::PlayCutMode, {}},
      {State::PlayCutMode, Call::ToHome, State::PlayCutMode, {}},
      {State::PlayCutMode, Call::ToCutModePlay, State::PlayCutMode, {}},
  };
  auto apply = [](GameGlobalModel* m, Call call) {
    switch (call) {
      case Call::ToPlay: m->ChangeMainWindowStateToPlay(); break;
      case Call::ToCutModePlay: m->ChangeMainWindowStateToCutModePlay(); break;
      case Call::ToHome: m->ChangeMainWindowStateToHome(); break;
      case Call::ToHomeFromCut: m->ChangeMainWindowStateToHomeFromCut(); break;
    }
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Gs::Engine>();
    GameGlobalModel* model = GameGlobalModel::Instance();
    // A new model starts at home, whatever state the previous case ended in.
    EXPECT_EQ(model->GetNowMainWindowState(), State::MainHome);
    // The starting state is reached through the model's own calls, as there is no setter here.
    // MainHome needs no step.
    if (c.from == State::Play) model->ChangeMainWindowStateToPlay();
    if (c.from == State::PlayCutMode) model->ChangeMainWindowStateToCutModePlay();
    ASSERT_EQ(model->GetNowMainWindowState(), c.from);
    // Created only after the starting state is reached, so the messages of getting there are not
    // counted. From Play, for example, only what the tested call announces is seen.
    Journal journal;
    apply(model, c.call);
    EXPECT_EQ(model->GetNowMainWindowState(), c.to) << static_cast<int>(c.from) << " call " << static_cast<int>(c.call);
    EXPECT_EQ(journal.messages, c.announced) << static_cast<int>(c.from) << " call " << static_cast<int>(c.call);
  }
}

TEST_F(GameGlobalModelTest, SwitchesAreReadOnceAndStoredOnEveryChange) {
  // Both switches are stored before the model is first asked for in this test; set later, they
  // would not show in what it has already read.
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::CanCreateCherry, false, true);
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::MusicState, false, true);
  GameGlobalModel* model = GameGlobalModel::Instance();
  EXPECT_FALSE(model->GetCanCreateCherry());
  EXPECT_FALSE(model->GetMusicState());
  model->SetCanCreateCherry(true);
  // With false as the fallback, true can only come from the value just stored.
  EXPECT_TRUE(UserFileData::Instance()->GetBoolForKey(SaveDataDef::CanCreateCherry, false));
  // Themes: any index is taken; every draw stays within 1..9.
  model->SetBgByIndex(42);
  EXPECT_EQ(model->GetBgIndex(), 42);
  std::set<int> drawn;
  for (int i = 0; i < 500; ++i) {
    // The theme peeked at is the one drawn next, and peeking draws nothing.
    model->bgChangeAhead = true;
    // With the flag set, the first peek settles the next theme. The second peek must repeat it,
    // and RandomOneBg must then take that same theme and clear the flag, which is why each round
    // sets it again.
    const int peeked = model->PeekRandomBg();
    ASSERT_EQ(model->PeekRandomBg(), peeked);
    model->RandomOneBg();
    ASSERT_EQ(model->GetBgIndex(), peeked);
    ASSERT_FALSE(model->bgChangeAhead);
    // The 42 set above lies outside the range, so the first draw also shows that an odd index does
    // not carry over.
    ASSERT_GE(model->GetBgIndex(), GameGlobalModel::minBgIndex);
    ASSERT_LE(model->GetBgIndex(), GameGlobalModel::maxBgIndex);
    drawn.insert(model->GetBgIndex());
  }
  // If the draws are even and independent, the chance that 500 of them miss one of nine themes is
  // about 9 * (8/9)^500, far too small to make this check fail by luck.
  EXPECT_EQ(drawn.size(), 9u) << "every theme comes up";
}

}  // namespace
