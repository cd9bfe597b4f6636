// The home screen on the built content, pressed like a finger: the
// background per theme, screen adaptation on short and tall screens, the
// music button, the privacy menu's data deletion, the shops and the
// tutorial menu, and cut mode through the mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "engine/template/UITemplate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/figure/FigureGraphic.h"
#include "game/core/SaveDataDef.h"
#include "game/cut/CutModePlayView.h"
#include "game/shell/BgView.h"
#include "game/shell/HomeView.h"
#include "game/shell/MaskView.h"
#include "game/shell/ShellUI.h"
#include "game/shop/ShopTypes.h"
#include "game/ui/GameUIHelper.h"
#include "helper/audio/AudioHelper.h"
#include "helper/migration/AesClass.h"
#include "helper/migration/OldSaveDataHelper.h"
#include "helper/store/UserFileData.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/classic/PlayView.h"
#include "game/classic/ClassicTypes.h"
#include "game/classic/PlayViewModel.h"
#include "sdk/desktop/BestScoreFile.h"
#include "sdk/desktop/DesktopQuarrowBackend.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/desktop/PrivacyMenuOverlay.h"
#include "tests/game/shell/ShellTestFixture.h"

namespace {

namespace fs = std::filesystem;
using ShellTest::CountOf;
using VoGameFrameworkHelper::AudioHelper;
using VoGameFrameworkHelper::UserFileData;

std::string SpriteName(Gs::GameObject* go) {
  auto* image = go ? go->GetComponent<Gs::Image>() : nullptr;
  return image && image->sprite ? image->sprite->name : "";
}

class HomeScreen : public ShellTest::ShellTestFixture {
 protected:
  HomeView* Home() const { return Gs::Object::FindObjectOfType<HomeView>(true); }
  BgView* Bg() const { return Gs::Object::FindObjectOfType<BgView>(true); }
  int WarningsAbout(const std::string& name) const {
    int n = 0;
    for (const std::string& w : log.Messages(Gs::LogType::Warning)) n += w.find("\"" + name + "\"") != std::string::npos;
    return n;
  }
};

TEST_F(HomeScreen, TheBackgroundShowsEachThemesDecorations) {
  StartGame();
  BgView* bg = Bg();
  ASSERT_NE(bg, nullptr);
  // From 1 to 2 both decorations go; 3 and 8 show only the first.
  for (int n : {1, 2, 3, 8, 1, 9, 4, 5, 6, 7}) {
    Model()->SetBgByIndex(n);
    const std::string theme = "Bg_" + std::to_string(n);
    EXPECT_EQ(bg->bgImg->sprite ? bg->bgImg->sprite->name : "", theme);
    const bool first = n == 1 || n == 3 || n == 8;
    const bool second = n == 1;
    EXPECT_EQ(bg->bgDecoration1->gameObject()->activeSelf(), first) << theme;
    EXPECT_EQ(bg->bgDecoration2->gameObject()->activeSelf(), second) << theme;
    if (first) {
      ASSERT_NE(bg->bgDecoration1->sprite, nullptr);
      EXPECT_EQ(bg->bgDecoration1->sprite->name, theme + "_1");
      EXPECT_EQ(bg->bgDecoration1->transform()->sizeDelta, bg->bgDecoration1->sprite->rect().size()) << "native size";
    }
    if (second) {
      EXPECT_EQ(bg->bgDecoration2->sprite->name, "Bg_1_2");
    }
  }
}

struct ScreenCase {
  int width, height;  // pixels; the canvas keeps the layout's width of 1125
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class HomeScreenAdaption : public HomeScreen, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(HomeScreenAdaption, ChildrenFollowTheCanvasHeight) {
  const ScreenCase& s = GetParam();
  NewEngine(s.width, s.height);
  StartGame();
  const float r = static_cast<float>(s.height) / 2436.0f;  // 1125 wide: the canvas height is the pixel height
  auto layout = GameUIHelper::CreateOneUITemplate("HomeView");
  ASSERT_NE(layout, nullptr);
  HomeView* home = Home();
  const std::vector<std::string> side = {"CherryShopBtn", "HeroShopBtn", "GuideBtn", "MusicBtn", "SlashBtn"};
  for (const Gs::TemplateNode& node : layout->root().children) {
    Gs::Transform* child = home->transform()->Find(node.name);
    ASSERT_NE(child, nullptr) << node.name;
    float y = node.anchoredPosition.y;
    float scale = node.localScale.x;
    if (node.name != "SubGuideView") {
      if (r < 1) {
        y *= r;
        scale *= r;
      } else if (node.name == "PrivacyBtn") {
        y *= r;
      }
    }
    if (r < 0.8f && std::find(side.begin(), side.end(), node.name) != side.end()) y += 175;
    EXPECT_NEAR(child->anchoredPosition.y, y, 0.5f) << node.name << " at height " << s.height;  // the play button drifts
    EXPECT_NEAR(child->anchoredPosition.x, node.anchoredPosition.x, 1e-3f) << node.name;
    EXPECT_NEAR(child->localScale.x, scale, 1e-4f) << node.name;
    EXPECT_NEAR(child->localScale.y, node.localScale.y * (scale / std::max(node.localScale.x, 1e-6f)), 1e-4f)
        << node.name;
  }
  // Whatever the height, no two of the screen's parts overlap.
  std::vector<Gs::GameObject*> parts = {home->logoImg->gameObject(), home->playBtn.Get(),     home->slashBtn.Get(),
                                        home->guideBtn.Get(),        home->musicBtn.Get(),    home->heroShopBtn.Get(),
                                        home->cherryShopBtn.Get(),   home->privacyBtn.Get()};
  auto box = [](Gs::GameObject* go) {
    auto c = go->transform()->GetWorldCorners();
    return Gs::Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t j = i + 1; j < parts.size(); ++j) {
      const Gs::Rect a = box(parts[i]), b = box(parts[j]);
      const bool apart = a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
      EXPECT_TRUE(apart) << parts[i]->name << " overlaps " << parts[j]->name << " at height " << s.height;
    }
  }
  // The background's decorations scale with the height (and flat in z).
  for (Gs::Image* decoration : {Bg()->bgDecoration1.Get(), Bg()->bgDecoration2.Get()}) {
    EXPECT_NEAR(decoration->transform()->localScale.x, r, 1e-4f);
    EXPECT_NEAR(decoration->transform()->localScale.y, r, 1e-4f);
    EXPECT_EQ(decoration->transform()->localScale.z, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeScreenAdaption,
                         ::testing::Values(ScreenCase{1125, 1500},   // r = 0.62 (4:3): smaller, side buttons up
                                           ScreenCase{1125, 1900},   // r = 0.78: the same
                                           ScreenCase{1125, 2100},   // r = 0.86: smaller only
                                           ScreenCase{1125, 2436},   // the layout's own
                                           ScreenCase{1125, 2800}),  // taller: only the privacy button moves
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                           return "Height" + std::to_string(screen.param.height);
                         });

TEST_F(HomeScreen, TwoPressesOfTheMusicButtonRestoreTheStartingState) {
  struct Case {
    bool storedOn;
    std::string imageAfterFirst, imageAfterSecond;
  };
  // The template shows "sound on"; after a press the image shows the new state.
  const Case cases[] = {{true, "yinxiaoguan", "yinxiaokai"}, {false, "yinxiaokai", "yinxiaoguan"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedOn ? "stored on" : "stored off");
    NewEngine();
    UserFileData::Instance()->SetBoolForKey(SaveDataDef::MusicState, c.storedOn, true);
    StartGame();
    AudioHelper* audio = AudioHelper::Instance();
    EXPECT_EQ(audio->CanPlayBgm && audio->CanPlayAudio && audio->CanPlayEffectAudio, c.storedOn);
    EXPECT_EQ(!audio->CanPlayBgm && !audio->CanPlayAudio && !audio->CanPlayEffectAudio, !c.storedOn);
    EXPECT_EQ(Model()->BgmSource() != nullptr, c.storedOn);
    engine->StepFrames(40);  // the track plays on for a while
    Gs::GameObject* button = Home()->musicBtn.Get();
    EXPECT_EQ(SpriteName(button), "yinxiaokai");

    for (int press = 1; press <= 2; ++press) {
      Tap(button);
      const bool on = press == 1 ? !c.storedOn : c.storedOn;
      engine->Step();  // paused channels are swept the next frame
      EXPECT_EQ(Model()->GetMusicState(), on) << "press " << press;
      EXPECT_EQ(UserFileData::Instance()->GetBoolForKey(SaveDataDef::MusicState, !on), on) << "press " << press;
      EXPECT_EQ(audio->CanPlayBgm && audio->CanPlayAudio && audio->CanPlayEffectAudio, on) << "press " << press;
      EXPECT_EQ(SpriteName(button), press == 1 ? c.imageAfterFirst : c.imageAfterSecond) << "press " << press;
      Gs::AudioSource* music = Model()->BgmSource();
      if (on) {
        ASSERT_NE(music, nullptr) << "press " << press;
        EXPECT_TRUE(music->isPlaying());
        EXPECT_LT(music->time(), 0.1f) << "the track starts again from its beginning";
      } else {
        EXPECT_TRUE(music == nullptr || !music->isPlaying()) << "press " << press;
      }
    }
  }
}

// A privacy menu whose player asks at once for the data to be deleted.
class DeletingPrivacyBackend : public IQuarrowBackend {
 public:
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> done) override { done(false); }
  void OpenPrivacyMenu(std::function<void()> onClose, std::function<void()> onDataDeletion) override {
    ++opened;
    onDataDeletion();
    onClose();
  }
  void ConfirmSavegameDeletion() override {
    ++confirmed;
    storeEmptyWhenConfirmed = !Gs::PlayerPrefs::HasKey(SaveDataDef::CherryCount) && !Gs::PlayerPrefs::HasKey("Other");
  }
  int opened = 0, confirmed = 0;
  bool storeEmptyWhenConfirmed = false;
};

TEST_F(HomeScreen, ADataDeletionRequestEmptiesTheStoreBeforeTheSdkIsTold) {
  UserFileData* store = UserFileData::Instance();
  store->SetIntForKey(SaveDataDef::CherryCount, 5, true);
  store->SetIntForKey(SaveDataDef::BestScoreCount, 12, true);
  store->SetBoolForKey(SaveDataDef::MusicState, false, true);
  store->SetBoolForKey(SaveDataDef::HeroKey(3), true, true);
  Gs::PlayerPrefs::SetString("Other", "kept by nobody");
  auto backend = std::make_shared<DeletingPrivacyBackend>();
  QuarrowSDK::SetBackend(backend);
  StartGame();
  ASSERT_EQ(Model()->GetCherryCount(), 5);

  Gs::GameObject* privacy = Home()->privacyBtn.Get();
  EXPECT_TRUE(privacy->activeSelf()) << "shown before the first frame";
  Tap(privacy);
  engine->StepFrames(3);  // the SDK's callbacks arrive on a later frame
  EXPECT_EQ(backend->opened, 1);
  EXPECT_EQ(backend->confirmed, 1);
  EXPECT_TRUE(backend->storeEmptyWhenConfirmed) << "deleted before the SDK is told";
  for (const std::string& key : {std::string(SaveDataDef::CherryCount), std::string(SaveDataDef::BestScoreCount),
                                 std::string(SaveDataDef::MusicState), SaveDataDef::HeroKey(3), std::string("Other")}) {
    EXPECT_FALSE(Gs::PlayerPrefs::HasKey(key)) << key;
  }
}

// The whole deletion as a player meets it: a save taken over from the earlier
// release, best scores on this machine, the desktop privacy menu's delete
// button, a cherry picked up afterwards, and the next start.
class HomeScreenDeletion : public HomeScreen {
 protected:
  void SetUp() override {
    HomeScreen::SetUp();
    RegisterClassicTypes();
    DesktopSdkSettings settings;
    settings.rewardedVideoAvailable = false;
    InstallDesktopSdk(settings);
  }
  void TearDown() override {
    UninstallDesktopSdk();
    HomeScreen::TearDown();
  }
  // The earlier release's file: 40 cherries, music off, cherries off, heroes 1 and 3, hero 3 chosen.
  void WriteLegacySave() {
    std::vector<uint8_t> payload(64, 0);
    auto put = [&](int at, int32_t v) {
      for (int i = 0; i < 4; ++i) payload[static_cast<size_t>(at + i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(4, 33);  // best score
    put(16, 1);  // music off
    put(20, 40);
    put(24, 5);
    put(28, 1);  // cherries off
    put(32, 2);
    const std::vector<uint8_t> file = VoGameFrameworkHelper::AesClass::aesEncryptSP(payload);
    fs::create_directories(LegacyFile().parent_path());
    std::ofstream(LegacyFile(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 64);
  }
  fs::path LegacyFile() const {
    return fs::path(VoGameFrameworkHelper::OldSaveDataHelper::LegacyFolder()) /
           VoGameFrameworkHelper::OldSaveDataHelper::kFileName;
  }
  fs::path ScoresFile() const { return dataDir / BestScoreFile::kFileName; }
  PlayView* Play() const { return Gs::Object::FindObjectOfType<PlayView>(true); }
  std::string ShownCherries() const {
    return Play()->transform()->Find("CherryCountBg/CherryCountText")->GetComponent<Gs::Text>()->text;
  }
  std::string ShownHero() const {
    return Play()->transform()->Find("PlayMove/Hero")->GetComponent<Gs::FigureGraphic>()->initialSkinName;
  }

};

TEST_F(HomeScreenDeletion, ThePrivacyButtonErasesTheSaveAndTheGameGoesOnAsOnAFirstStart) {
  WriteLegacySave();
  ASSERT_TRUE(BestScoreFile(dataDir.string()).Offer(true, 33));
  StartGame();
  ASSERT_EQ(Model()->GetCherryCount(), 40) << "the earlier release's save was taken over";
  ASSERT_FALSE(Model()->GetMusicState());
  ASSERT_FALSE(Model()->GetCanCreateCherry());
  ASSERT_EQ(ShownHero(), "juese_3");
  ASSERT_EQ(ShownCherries(), "40");

  Tap(Home()->privacyBtn.Get());
  auto* backend = dynamic_cast<DesktopQuarrowBackend*>(QuarrowSDK::Backend());
  ASSERT_NE(backend, nullptr);
  ASSERT_NE(backend->privacyMenu(), nullptr);
  Tap(backend->privacyMenu()->transform()->Find("Panel/Delete")->gameObject());
  engine->StepFrames(2);
  ASSERT_TRUE(backend->savegameDeletionConfirmed());
  Tap(backend->privacyMenu()->transform()->Find("Panel/Close")->gameObject());
  engine->StepFrames(2);

  // The running game now holds what a first start holds, and shows it.
  EXPECT_EQ(Model()->GetCherryCount(), 0);
  EXPECT_TRUE(Model()->GetMusicState());
  EXPECT_TRUE(Model()->GetCanCreateCherry());
  EXPECT_TRUE(AudioHelper::Instance()->CanPlayBgm);
  EXPECT_TRUE(Model()->BgmSource() && Model()->BgmSource()->isPlaying()) << "the theme's music plays again";
  EXPECT_EQ(ShownCherries(), "0");
  EXPECT_EQ(ShownHero(), "juese_1");
  EXPECT_EQ(SpriteName(Home()->musicBtn.Get()), "yinxiaokai");
  EXPECT_FALSE(fs::exists(LegacyFile()));
  EXPECT_FALSE(fs::exists(ScoresFile()));
  EXPECT_TRUE(Gs::PlayerPrefs::Store().Entries().empty()) << "nothing is written back";

  // A cherry picked up now counts from 0, not from the deleted 40.
  Play()->ViewModel()->PlayerGetTempCherry();
  Play()->ViewModel()->CheckPlayerGetTempCherry();
  EXPECT_EQ(Model()->GetCherryCount(), 1);
  EXPECT_EQ(ShownCherries(), "1");
  EXPECT_EQ(UserFileData::Instance()->GetIntForKey(SaveDataDef::CherryCount, -1), 1);

  // The next start is a first start apart from that cherry: nothing comes back from the old file.
  NewEngine();
  RegisterClassicTypes();
  StartGame();
  EXPECT_EQ(Model()->GetCherryCount(), 1);
  EXPECT_TRUE(Model()->GetMusicState());
  EXPECT_TRUE(Model()->GetCanCreateCherry());
  EXPECT_EQ(ShownHero(), "juese_1");
  EXPECT_FALSE(UserFileData::Instance()->GetBoolForKey(SaveDataDef::HeroKey(3), false));
  EXPECT_EQ(UserFileData::Instance()->GetIntForKey(SaveDataDef::BestScoreCount, 0), 0);
  EXPECT_EQ(BestScoreFile(dataDir.string()).Read(), BestScoreFile::Scores{});
}

TEST_F(HomeScreenDeletion, ALegacyFileThatCannotBeRemovedIsMarkedAsTakenOver) {
  StartGame();
  // Something in the legacy file's place that cannot be removed: a folder with content.
  fs::create_directories(LegacyFile() / "stuck");
  HomeView::DeleteAllSaveData();
  const auto errors = log.Errors();
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.starts_with("Could not remove the old save"); }),
            1);
  EXPECT_TRUE(UserFileData::Instance()->GetBoolForKey(SaveDataDef::HaveReadOldData, false))
      << "so the next start does not take it over again";
  EXPECT_EQ(Model()->GetCherryCount(), 0);
}

TEST_F(HomeScreen, TheShopsAndTheTutorialMenuOpenWhatTheyName) {
  StartGame();
  RegisterClassicTypes();
  RegisterShopTypes();
  HomeView* home = Home();
  Gs::Transform* popups = Model()->GetPopupUIRoot();
  for (const char* shop : {"CherryShopView", "HeroShopView"}) {
    Tap(std::string(shop) == "CherryShopView" ? home->cherryShopBtn.Get() : home->heroShopBtn.Get());
    ASSERT_EQ(popups->childCount(), 1) << shop;
    EXPECT_EQ(popups->GetChild(0)->gameObject()->name, shop);
    Gs::Object::Destroy(popups->GetChild(0)->gameObject());
    engine->StepFrames(1);
  }

  // The tutorial menu opens and closes with its button, its buttons growing out of (-50, 0).
  Gs::GameObject* menu = home->subGuideView.Get();
  Gs::Transform* classic = home->realStickGuideBtn->transform();
  Gs::Transform* cut = home->realSlashGuideBtn->transform();
  auto expectButtons = [&](Gs::Vector2 at, float scale, const char* when) {
    for (Gs::Transform* b : {classic, cut}) {
      EXPECT_NEAR(b->anchoredPosition.x, at.x, 1e-3f) << when;
      EXPECT_NEAR(b->anchoredPosition.y, at.y, 1e-3f) << when;
      EXPECT_NEAR(b->localScale.x, scale, 1e-4f) << when;
    }
  };
  Tap(home->guideBtn.Get());
  EXPECT_TRUE(menu->activeSelf());
  engine->StepFrames(15);  // 0.25 s
  expectButtons({0, 0}, 1, "open");
  Tap(home->guideBtn.Get());
  EXPECT_FALSE(menu->activeSelf());
  engine->StepFrames(15);
  expectButtons({-50, 0}, 0, "closed by its button");

  Tap(home->guideBtn.Get());
  engine->StepFrames(15);
  // The dimmer, near its top-left corner, well away from the menu panel.
  Gs::Transform* dimmer = menu->transform();
  TapAt(dimmer->TransformPoint(dimmer->rect().min() + Gs::Vector2::Scale(dimmer->rect().size(), {0.1f, 0.9f})));
  EXPECT_FALSE(menu->activeSelf());

  struct Case {
    Gs::GameObject* button;
    const char* popup;
    bool exists;
  };
  for (const Case& c : {Case{home->realStickGuideBtn.Get(), "GuideView", true},
                        Case{home->realSlashGuideBtn.Get(), "SlashGuideView", true}}) {
    Tap(home->guideBtn.Get());
    engine->StepFrames(15);
    Tap(c.button);
    EXPECT_FALSE(menu->activeSelf()) << c.popup;
    engine->StepFrames(15);
    expectButtons({-50, 0}, 0, c.popup);
    EXPECT_EQ(WarningsAbout(c.popup), c.exists ? 0 : 1);
    ASSERT_EQ(popups->childCount(), c.exists ? 1 : 0) << c.popup;
    if (c.exists) {
      EXPECT_EQ(popups->GetChild(0)->gameObject()->name, c.popup);
      Gs::Object::Destroy(popups->GetChild(0)->gameObject());
      engine->StepFrames(1);
    }
  }
  EXPECT_EQ(popups->childCount(), 0);
}

TEST_F(HomeScreen, CutModeGoesThroughAMaskThatTakesEveryTap) {
  StartGame();
  // The cut tutorial would open over the run: this is about the mask.
  UserFileData::Instance()->SetBoolForKey(SaveDataDef::AlreadyShowCutGuide, true);
  HomeView* home = Home();
  Gs::GameObject* play = home->playBtn.Get();
  Tap(home->slashBtn.Get());
  EXPECT_EQ(Model()->GetNowMainWindowState(), GameGlobalModel::WindowState::PlayCutMode);
  MaskView* mask = Gs::Object::FindObjectOfType<MaskView>(true);
  ASSERT_NE(mask, nullptr);
  Gs::Ref<MaskView> maskRef(mask);
  EXPECT_EQ(mask->transform()->parent(), Model()->GetPopupUIRoot());
  Gs::GameObject* maskImage = mask->maskCanvasGroup->gameObject();
  // From its first frame the mask is what a finger hits, wherever it lands.
  EXPECT_EQ(HitAt(play), maskImage);
  EXPECT_EQ(HitAt(home->musicBtn.Get()), maskImage);

  // Covered after half a second: the home view hides and the cut-mode view opens behind the mask.
  int frames = 2;  // the tap's own
  while (home->gameObject()->activeSelf() && frames < 120) {
    engine->Step();
    ++frames;
  }
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 33);
  CutModePlayView* cutMode = Gs::Object::FindObjectOfType<CutModePlayView>(true);
  ASSERT_NE(cutMode, nullptr);
  EXPECT_EQ(cutMode->transform()->parent(), Model()->GetPopupUIRoot());
  EXPECT_LT(cutMode->transform()->GetSiblingIndex(), mask->transform()->GetSiblingIndex());
  EXPECT_EQ(HitAt(play), maskImage);

  // It lives one second and a frame.
  while (maskRef && frames < 58) {
    engine->Step();
    ++frames;
  }
  EXPECT_TRUE(maskRef) << "gone after " << frames << " frames";
  engine->StepFrames(63 - frames);
  EXPECT_FALSE(maskRef) << "still there after 63 frames";

  // Now the cut-mode run takes the taps; going home from it destroys it.
  Gs::Ref<CutModePlayView> cutRef(cutMode);
  EXPECT_TRUE(HitAt(play)->transform()->IsChildOf(cutMode->transform()) || HitAt(play) == cutMode->gameObject());
  Model()->ChangeMainWindowStateToHomeFromCut();
  EXPECT_EQ(Model()->GetNowMainWindowState(), GameGlobalModel::WindowState::MainHome);
  engine->Step();
  EXPECT_FALSE(cutRef);
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_EQ(HitAt(play), play);
}

}  // namespace
