// Start-up on the built content: the first start with an empty store (what
// the model holds, the music only once start-up is done, the loading screen
// gone before the home view's first frame, one instance of each view), the
// packages reporting in any order, a scene without a window manager, a
// legacy save that cannot be read, the hot-fix entry, and scene files that
// cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/SaveDataDef.h"
#include "game/shell/BgView.h"
#include "game/shell/GameStartByHotFix.h"
#include "game/shell/HomeView.h"
#include "game/shell/MainGameWindow.h"
#include "game/shell/PopupWindow.h"
#include "game/ui/CurveManager.h"
#include "helper/asset/AssetManager.h"
#include "helper/audio/AudioHelper.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "helper/store/UserFileData.h"
#include "mvvm/binding/ConverterRegistry.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/views/WindowContainer.h"
#include "tests/game/shell/ShellTestFixture.h"
#include "ui_adapter/views/ResourcesViewLocator.h"
#include "ui_adapter/views/VoAddressableUIViewLocator.h"

namespace {

using ShellTest::CountNamed;
using ShellTest::CountOf;
using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::UserFileData;
namespace fs = std::filesystem;

// The theme tracks by background.
const std::map<int, std::string> kTrackOfTheme = {{1, "bg_bamboo"}, {2, "bg_bamboo"},  {3, "bg_night"},
                                                  {4, "bg_sea"},    {5, "bg_city"},    {6, "bg_country"},
                                                  {7, "bg_bamboo"}, {8, "bg_bamboo"}, {9, "bg_snow"}};

// Returns null both when no object is tagged MainCanvas and when the canvas has no such child, so
// a caller can ask on any frame without checking the canvas first.
Gs::Transform* LoadWindow() {
  Gs::GameObject* canvas = Gs::GameObject::FindWithTag("MainCanvas");
  return canvas ? canvas->transform()->Find("LoadWindow") : nullptr;
}

// The parent folders are made first because ofstream does not create them. Binary mode keeps the
// byte count exact, and the temporary stream closes at the end of its statement, so the content is
// flushed before a scene or save is read back.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class GameStartUp : public ShellTest::ShellTestFixture {};

TEST_F(GameStartUp, FirstStartWithAnEmptyStoreReachesTheHomeScreen) {
  ASSERT_TRUE(LoadScene());
  // The creation steps ran while the scene was built.
  EXPECT_EQ(engine->targetFrameRate(), 60);
  Mvvm::ApplicationContext* app = Mvvm::ApplicationContext::Find();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->Settings().enableWindowStateBroadcast);
  EXPECT_TRUE(app->Settings().useBlocksRaycastsInsteadOfInteractable);
  EXPECT_TRUE(app->GetContainer()->Contains<UIAdapter::ResourcesViewLocator>());
  EXPECT_TRUE(app->GetContainer()->Contains<UIAdapter::VoAddressableUIViewLocator>());
  EXPECT_TRUE(app->GetContainer()->Contains<Mvvm::ConverterRegistry>()) << "the binding services started";

  // Each flag is and-ed with its own old value, so a single bad frame turns it false for good and
  // one check after the wait covers every frame seen.
  bool loadingScreenUp = true, silent = true, noHome = true;
  int waited = 0;
  ASSERT_TRUE(StepUntilStarted([&] {
    ++waited;
    loadingScreenUp = loadingScreenUp && LoadWindow() != nullptr;
    noHome = noHome && CountOf<HomeView>() == 0;
    // HasInstance is asked first, so frames before the model exists count as silent and the
    // look-up for the music is left out on them.
    if (GameGlobalModel::HasInstance()) silent = silent && Model()->BgmSource() == nullptr;
  }));
  // This also keeps the three flags from passing unseen: had the callback never run, they would
  // still hold their starting value of true.
  EXPECT_GT(waited, 0) << "the packages load over frames";
  EXPECT_TRUE(loadingScreenUp && noHome) << "the loading screen stays up until the home screen is built";
  EXPECT_TRUE(silent) << "no music before start-up is done";
  // Built and shown in one frame: the loading screen is already gone.
  EXPECT_EQ(LoadWindow(), nullptr);

  GameGlobalModel* model = Model();
  EXPECT_EQ(model->GetCherryCount(), 0);
  EXPECT_TRUE(model->GetMusicState());
  EXPECT_TRUE(model->GetCanCreateCherry());
  EXPECT_EQ(model->GetNowMainWindowState(), GameGlobalModel::WindowState::MainHome);
  // The theme is not fixed, only its range. Both bounds are asserted because kTrackOfTheme.at()
  // below throws for a key outside 1 to 9.
  ASSERT_GE(model->GetBgIndex(), 1);
  ASSERT_LE(model->GetBgIndex(), 9);
  ASSERT_NE(model->GetMainSpriteAtlas(), nullptr);
  EXPECT_EQ(model->GetMainSpriteAtlas()->name, "GameMainAtlas");

  AudioHelper* audio = AudioHelper::Instance();
  EXPECT_TRUE(audio->CanPlayBgm && audio->CanPlayAudio && audio->CanPlayEffectAudio);
  Gs::AudioSource* music = model->BgmSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  ASSERT_NE(music->clip(), nullptr);
  // The expected track follows from whichever theme was chosen: index 4 wants bg_sea, while 1, 2,
  // 7 and 8 all want bg_bamboo.
  EXPECT_EQ(music->clip()->name, kTrackOfTheme.at(model->GetBgIndex()));

  EXPECT_EQ(CountOf<MainGameWindow>(), 1);
  EXPECT_EQ(CountOf<PopupWindow>(), 1);
  EXPECT_EQ(CountOf<BgView>(), 1);
  EXPECT_EQ(CountOf<HomeView>(), 1);
  EXPECT_EQ(CountNamed("CurveRoot"), 1);
  ASSERT_NE(model->GetMainUIRoot(), nullptr);
  ASSERT_NE(model->GetPopupUIRoot(), nullptr);
  EXPECT_NE(model->GetMainContainer(), nullptr);
  EXPECT_EQ(model->GetMainContainer()->name(), "Main");
  EXPECT_EQ(model->GetPopupContainer(), nullptr) << "start-up leaves the spare slot empty";
  // Back to front under the main root: background, then home; the popup root after the main root.
  Gs::Transform* mainRoot = model->GetMainUIRoot();
  EXPECT_LT(Gs::Object::FindObjectOfType<BgView>()->transform()->GetSiblingIndex(),
            Gs::Object::FindObjectOfType<HomeView>()->transform()->GetSiblingIndex());
  EXPECT_EQ(Gs::Object::FindObjectOfType<HomeView>()->transform()->parent(), mainRoot);
  // Sibling indices can only be compared under one parent, so the shared parent is checked before
  // the order of the two roots.
  EXPECT_EQ(model->GetPopupUIRoot()->parent(), mainRoot->parent());
  EXPECT_GT(model->GetPopupUIRoot()->GetSiblingIndex(), mainRoot->GetSiblingIndex());
  EXPECT_NE(CurveManager::GetInstance()->GetCurve("loop"), nullptr) << "the curves come from this start's root";

  // Nothing more happens on later frames.
  engine->StepFrames(30);
  // A second build during the extra frames would show here as a count of 2.
  EXPECT_EQ(CountOf<HomeView>(), 1);
  EXPECT_EQ(CountNamed("CurveRoot"), 1);
  EXPECT_FALSE(log.HasEnding("Try get old data but failed, "));
}

TEST_F(GameStartUp, PackagesMayReportInAnyOrderAndTwice) {
  // No content here: the packages are reported by hand, and the missing
  // templates are skipped without a crash.
  const fs::path empty = ShellTest::TestFolder("empty_ab");
  fs::create_directories(empty);
  // Set before any scene loads, so that every start in the loop looks for its packages in the
  // empty folder and only the reports made by hand can complete it.
  Gs::BundlePaths::SetRoot(empty);
  struct Report {
    int index;
    std::string name;
  };
  const auto& p = GameRun::Packages();
  // The first order is the plain one. The second runs backwards, repeats package 3 and gives index
  // 0 a name that is not its own. The third reports package 1's name under index 2 before the
  // right pair arrives. A report counts only when index and name belong together, and only once.
  const std::vector<std::vector<Report>> orders = {
      {{0, p[0].reportedName}, {1, p[1].reportedName}, {2, p[2].reportedName}, {3, p[3].reportedName}},
      {{3, p[3].reportedName}, {3, p[3].reportedName}, {2, p[2].reportedName}, {1, p[1].reportedName},
       {0, "spriteatlas/other.ab"}, {0, p[0].reportedName}},
      {{1, p[1].reportedName}, {2, p[1].reportedName}, {0, p[0].reportedName}, {3, p[3].reportedName},
       {2, p[2].reportedName}},
  };
  for (const auto& order : orders) {
    // A new engine for each order, so that packages counted in one run cannot help the next to
    // finish.
    NewEngine();
    ASSERT_TRUE(LoadScene());
    engine->Step();  // the packages are requested before the first frame
    GameRun* run = Run();
    ASSERT_NE(run, nullptr);
    for (size_t i = 0; i < order.size(); ++i) {
      run->OnPackageLoaded(order[i].index, order[i].name);
      engine->Step();
      // The flag must stay false after every report but the last. In the second order the distinct
      // packages counted run 1, 1, 2, 3, 3, 4, so it turns true at i = 5; a plain count of calls
      // would already reach four at i = 3.
      EXPECT_EQ(run->AlreadyLoadSuc(), i + 1 == order.size()) << "after report " << i;
    }
    engine->StepFrames(3);
    run->OnPackageLoaded(0, p[0].reportedName);  // late and again: nothing more is built
    engine->StepFrames(3);
    // With no templates there is no home view to count, so the object named "Main", the main
    // container's name, shows that the window was built exactly once.
    EXPECT_EQ(CountNamed("Main"), 1);
  }
  EXPECT_TRUE(log.HasEnding("No UI template \"HomeView\" in the content; nothing opens."));
}

TEST_F(GameStartUp, WithoutAGlobalWindowManagerNothingStarts) {
  const fs::path scene = ShellTest::TestFolder("scenes") / "NoManager.json";
  // The scene holds the start-up component and nothing else, so start-up does run and fails for
  // want of the manager.
  WriteFile(scene, R"({"name": "GameScene", "roots": [{"name": "GameRun", "components": [{"type": "GameRun"}]}]})");
  ASSERT_TRUE(LoadScene(scene.string()));
  // The whole list is compared, so a second exception or a different one fails as well.
  EXPECT_EQ(log.Messages(Gs::LogType::Exception), std::vector<std::string>{"Not found the GlobalWindowManager."});
  // Ten frames give a start that was merely delayed the time to show itself.
  engine->StepFrames(10);
  EXPECT_FALSE(GameGlobalModel::HasInstance());
  EXPECT_FALSE(VoGameFrameworkHelper::AssetManager::HasInstance()) << "no package was requested";
  EXPECT_EQ(CountNamed("Main"), 0);
  Mvvm::ApplicationContext* app = Mvvm::ApplicationContext::Find();
  // Either outcome is accepted: no context at all, or one where the locator was never registered.
  // The null test comes first so that the container is only reached through a real context.
  EXPECT_TRUE(!app || !app->GetContainer()->Contains<UIAdapter::ResourcesViewLocator>());
}

TEST_F(GameStartUp, AnUnreadableLegacySaveIsLoggedAndStartUpGoesOn) {
  // Not whole cipher blocks: the migration raises.
  WriteFile(fs::path(VoGameFrameworkHelper::OldSaveDataHelper::LegacyFolder()) /
                VoGameFrameworkHelper::OldSaveDataHelper::kFileName,
            "0123456789");
  // The bad save has to be in place before this call, because the migration runs during start-up.
  // Its ten bytes are fewer than one 16-byte AES block.
  StartGame();
  // Kept in a local so that begin and end below belong to the same vector.
  std::vector<std::string> errors = log.Errors();
  // Only the start of the message is matched, since the reason follows it. The count of exactly 1
  // also rules out a repeated attempt.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.starts_with("Try get old data but failed, "); }),
            1);
  EXPECT_EQ(CountOf<HomeView>(), 1);
  EXPECT_EQ(Model()->GetCherryCount(), 0);
}

TEST_F(GameStartUp, TheHotFixEntryAttachesOneStartUpComponent) {
  // The shipped scene with a bare "GameRun" object.
  std::ifstream in(GAPSTRIDE_SCENE_FILE);
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of a string.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string component = R"({"type": "GameRun"})";
  // The match is on exact text, so the scene file must write this component with the same spacing.
  // The assertion below stops the test otherwise, as erase() throws when given npos.
  const size_t at = text.find(component);
  ASSERT_NE(at, std::string::npos);
  // What remains is valid JSON as long as GameRun is the only entry in its components array; a
  // neighbour would leave a stray comma behind.
  text.erase(at, component.size());
  const fs::path scene = ShellTest::TestFolder("scenes") / "BareGameRun.json";
  WriteFile(scene, text);
  ASSERT_TRUE(LoadScene(scene.string()));
  // Shows that the scene brought no start-up component of its own, so the one counted below comes
  // from the hot-fix entry.
  ASSERT_EQ(Run(), nullptr);
  GameStartByHotFix::GameStartByHotFixMethod();
  // The second call must find the component already there and add nothing, or the count below
  // would be 2.
  GameStartByHotFix::GameStartByHotFixMethod();
  EXPECT_EQ(CountOf<GameRun>(), 1);
  ASSERT_TRUE(StepUntilStarted());
  EXPECT_EQ(CountOf<HomeView>(), 1);
}

TEST_F(GameStartUp, ASceneFileThatCannotBeBuiltLeavesNothing) {
  struct Case {
    // Serves both as the scene's file name and as the label on a failed check.
    const char* what;
    const char* text;  // none: no file at all
    // A piece of the error text that must appear, which ties each failure to its own cause.
    const char* reason;
  };
  // In the bad node and unknown type cases a good node "A" comes before the faulty "B", so a
  // loader that stopped halfway without undoing its work would leave "A" in the scene.
  const Case cases[] = {
      {"missing", nullptr, "cannot be read"},
      {"not JSON", "{roots", "not a JSON object"},
      {"no roots", R"({"name": "GameScene"})", "no \"roots\" array"},
      {"a bad node", R"({"roots": [{"name": "A"}, {"name": "B", "sizeDelta": "wide"}]})", "\"B\""},
      {"an unknown type", R"({"roots": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})",
       "\"Nope\""},
      {"a shell type with a property", R"({"roots": [{"name": "A", "components": [{"type": "GameRun", "fast": 1}]}]})",
       "unknown property \"fast\""},
  };
  for (const Case& c : cases) {
    const fs::path file = ShellTest::TestFolder("scenes") / (std::string(c.what) + ".json");
    // Clears what an earlier run may have left. The "missing" case depends on it, and removing a
    // file that does not exist is no error.
    fs::remove(file);
    if (c.text) WriteFile(file, c.text);
    // Taken anew for each case because they all share one engine; an equal count afterwards means
    // no object was left over.
    const size_t before = engine->objectCount();
    std::string error;
    EXPECT_FALSE(LoadGameScene(file.string(), &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(engine->objectCount(), before) << c.what;
    EXPECT_EQ(Gs::GameObject::Find("A"), nullptr) << c.what;
  }
}

}  // namespace
