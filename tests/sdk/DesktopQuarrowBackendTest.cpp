// QuarrowSDK with and without the desktop backend: the rewarded video's
// result (ran to its end, closed early, paused, slowed), its availability,
// the overlay keeping taps from the game, and the privacy menu's callbacks.
// A stepped engine without drawing; taps go through the input queue.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/desktop/DesktopOverlay.h"
#include "sdk/desktop/DesktopQuarrowBackend.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/desktop/PrivacyMenuOverlay.h"
#include "sdk/desktop/RewardedVideoOverlay.h"
#include "sdk/publisher/QuarrowSDK.h"
#include "tests/framework/LogCapture.h"
#include "tests/sdk/SdkTestUtil.h"
#include "tests/support/ScopedEnv.h"

namespace {

using SdkTest::StepSeconds;
using SdkTest::Tap;
using SdkTest::TapAt;

// What a callback heard: how often, the last value, and whether always on the main thread.
struct Heard {
  int calls = 0;
  std::optional<bool> value;
  // Sticky: the flag is OR-ed in, so one call from another thread marks it for good, whatever
  // calls follow.
  bool offMainThread = false;
  // Taken when the Heard is built, so build it on the thread that steps the engine.
  std::thread::id mainThread = std::this_thread::get_id();
  // The returned callable keeps a pointer to this Heard, so the object must stay where it is and
  // outlive every callback still to come.
  std::function<void(bool)> Result() {
    return [this](bool earned) {
      ++calls;
      value = earned;
      offMainThread |= std::this_thread::get_id() != mainThread;
    };
  }
  // Shares the counter and the thread check with Result() but leaves value empty, since these
  // callbacks carry no answer.
  std::function<void()> Event() {
    return [this] {
      ++calls;
      offMainThread |= std::this_thread::get_id() != mainThread;
    };
  }
};

// One backend installed in the SDK over a one-button game. The engine is declared before the event
// system, which is built on it and so is destroyed first.
class DesktopQuarrowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<DesktopQuarrowBackend>(DesktopSdkSettings{});
    QuarrowSDK::SetBackend(backend);
    // The game under the overlays: one full-screen button that counts taps.
    Gs::GameObject* canvasGo = Gs::GameObject::Create("GameCanvas");
    canvasGo->AddComponent<Gs::Canvas>();
    Gs::GameObject* buttonGo = Gs::GameObject::Create("GameButton", canvasGo->transform());
    Gs::Transform* t = buttonGo->transform();
    // Anchors at opposite corners with no extra size stretch the button over the whole canvas, so
    // a tap that misses the counter was stopped by something above it.
    t->anchorMin = {0, 0};
    t->anchorMax = {1, 1};
    t->sizeDelta = {0, 0};
    buttonGo->AddComponent<Gs::Image>();
    buttonGo->AddComponent<Gs::Button>()->onClick.AddListener([this] { ++gameTaps; });
  }
  // The backend and the pause flag are set through static calls, not on this fixture's objects, so
  // both are put back here for the next test.
  void TearDown() override {
    QuarrowSDK::SetBackend(nullptr);
    Gs::Application::SetPaused(false);
  }

  // Asked of the backend each time instead of being kept, because the overlay goes away when the
  // video ends and this then returns null. VideoPart() does not check for that, so use it only
  // while a video plays.
  RewardedVideoOverlay* Video() const { return backend->video(); }
  Gs::Transform* VideoPart(const char* path) const { return Video()->transform()->Find(path); }
  // Needs an open menu, as VideoPart() needs a playing video.
  Gs::Transform* MenuPart(const char* path) const { return backend->privacyMenu()->transform()->Find(path); }
  Gs::Vector2 ScreenCentre() const {
    return {static_cast<float>(engine.screenWidth()) / 2, static_cast<float>(engine.screenHeight()) / 2};
  }

  Gs::Engine engine;
  Gs::EventSystem events{engine};
  std::shared_ptr<DesktopQuarrowBackend> backend;
  int gameTaps = 0;
};

TEST(QuarrowSdkWithoutBackend, NoVideoIsAvailableAndThePrivacyMenuClosesAtOnce) {
  Gs::Engine engine;
  QuarrowSDK::SetBackend(nullptr);
  EXPECT_FALSE(QuarrowSDK::Advertisement::IsRewardedVideoAvailable());
  Heard video, closed, deleted;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", video.Result());
  QuarrowSDK::Privacy::OpenPrivacyMenu(closed.Event(), deleted.Event());
  QuarrowSDK::Privacy::ConfirmSavegameDeletion();  // nothing to tell, nothing breaks
  EXPECT_EQ(video.calls, 0) << "callbacks come on a later frame, never inside the call";
  // A few frames rather than one: enough for the callbacks to arrive, and for a repeated one to
  // show up in the counts.
  engine.StepFrames(3);
  EXPECT_EQ(video.calls, 1);
  EXPECT_EQ(video.value, false);
  EXPECT_EQ(closed.calls, 1);
  // Closing is reported without a deletion, so a game without a backend never hears a request to
  // erase its save.
  EXPECT_EQ(deleted.calls, 0);
}

TEST_F(DesktopQuarrowBackendTest, AVideoRunToItsEndEarnsTheRewardOnce) {
  ASSERT_TRUE(QuarrowSDK::Advertisement::IsRewardedVideoAvailable());
  Heard heard;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", heard.Result());
  ASSERT_NE(Video(), nullptr);
  EXPECT_FALSE(QuarrowSDK::Advertisement::IsRewardedVideoAvailable()) << "one video at a time";
  std::vector<std::string> countdown;  // read half-way through each second
  // Starts the readings at 0.5 s, away from the moments the number changes, so a frame more or
  // less cannot alter what is read.
  StepSeconds(engine, 0.5);
  for (int second = 0; second < 5; ++second) {
    countdown.push_back(Video()->transform()->Find("Countdown/Seconds")->GetComponent<Gs::Text>()->text);
    // Readings fall at 0.5, 1.5, 2.5, 3.5 and 4.5 s. The last step is only 0.3 s, so the loop
    // leaves the video at 4.8 s, still short of its end.
    StepSeconds(engine, second < 4 ? 1 : 0.3);
  }
  EXPECT_EQ(countdown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(heard.calls, 0) << "not before five seconds";
  // From 4.8 to 5.2 s, across the five-second mark.
  StepSeconds(engine, 0.4);
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(heard.value, true);
  EXPECT_FALSE(heard.offMainThread);
  // Longer than a whole video, so a second report from a leftover timer would be counted.
  StepSeconds(engine, 6);
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(Video(), nullptr) << "the overlay is gone";
  EXPECT_TRUE(QuarrowSDK::Advertisement::IsRewardedVideoAvailable());
}

TEST_F(DesktopQuarrowBackendTest, TheCloseButtonEndsTheVideoWithoutTheReward) {
  Heard heard;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", heard.Result());
  StepSeconds(engine, 1.5);
  Tap(engine, events, VideoPart("Close"));
  // The result comes on a later frame than the tap that caused it, so some frames have to pass
  // first.
  StepSeconds(engine, 0.1);
  EXPECT_EQ(heard.calls, 1);
  EXPECT_EQ(heard.value, false);
  EXPECT_EQ(Video(), nullptr);
  // 1.5 s had played, so these six seconds go well past the point where the video would have ended
  // by itself.
  StepSeconds(engine, 6);
  EXPECT_EQ(heard.calls, 1) << "closing early does not report again when the five seconds are up";
}

TEST_F(DesktopQuarrowBackendTest, ASecondVideoAskedForWhileOnePlaysIsRefused) {
  Heard first, second;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", first.Result());
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", second.Result());
  StepSeconds(engine, 0.1);
  // The refusal answers the second caller within a few frames; it does not wait for the first
  // video.
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.value, false);
  // Brings the first video to 5.3 s in all: being asked for another neither stops it nor costs its
  // reward.
  StepSeconds(engine, 5.2);
  EXPECT_EQ(first.value, true);
  EXPECT_EQ(first.calls, 1);
}

// The video counts unscaled time, and nothing while the application is paused.
TEST_F(DesktopQuarrowBackendTest, TheVideoCountsUnscaledTimeAndNotWhilePaused) {
  struct Case {
    const char* name;
    float timeScale;
    double pausedSeconds;  // paused after the first second
    double endsAfter;      // seconds of frames until the reward
  };
  const Case cases[] = {
      {"plain", 1, 0, 5},
      {"game clock stopped", 0, 0, 5},
      {"game clock slowed", 0.25f, 0, 5},
      {"paused for three seconds", 1, 3, 8},
  };
  // Each case stops 0.2 s before its expected end, then steps 0.4 s across it. For the paused one
  // that is 1 s played, 3 s paused, then 8 - 1 - 3 - 0.2 = 3.8 s, which makes 4.8 s counted in 7.8
  // s of frames.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gs::Time::SetTimeScale(c.timeScale);
    // A fresh counter for each case. Its video has reported by the end of the loop body, so no
    // callback is left pointing at it.
    Heard heard;
    QuarrowSDK::Advertisement::ShowRewardedVideo("end", heard.Result());
    StepSeconds(engine, 1);
    Gs::Application::SetPaused(c.pausedSeconds > 0);
    StepSeconds(engine, c.pausedSeconds);
    Gs::Application::SetPaused(false);
    StepSeconds(engine, c.endsAfter - 1 - c.pausedSeconds - 0.2);
    EXPECT_EQ(heard.calls, 0);
    StepSeconds(engine, 0.4);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.value, true);
    // Put back so that a stopped or slowed clock does not outlast its case.
    Gs::Time::SetTimeScale(1);
  }
}

// The video is there only if both agree: "1" in the environment overrules a setting that is on,
// while "0" changes nothing and cannot turn on a setting that is off.
TEST(DesktopVideoAvailability, TheSettingAndTheEnvironmentCanTurnTheVideoOff) {
  struct Case {
    bool setting;
    const char* environment;  // GAPSTRIDE_NO_VIDEO, or unset
    bool available;
  };
  const Case cases[] = {
      {true, nullptr, true}, {false, nullptr, false}, {true, "1", false}, {true, "0", true}, {false, "0", false},
  };
  Gs::Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("setting ") + (c.setting ? "on" : "off") + ", env " + (c.environment ? c.environment : "unset"));
    // In place before the install and until the end of the case, so it covers the install, the
    // query and the showing alike.
    GsTest::ScopedEnv env("GAPSTRIDE_NO_VIDEO", c.environment);
    DesktopSdkSettings settings;
    settings.rewardedVideoAvailable = c.setting;
    InstallDesktopSdk(settings);
    EXPECT_EQ(QuarrowSDK::Advertisement::IsRewardedVideoAvailable(), c.available);
    Heard heard;
    QuarrowSDK::Advertisement::ShowRewardedVideo("end", heard.Result());
    // Looked up by its layer name, since this test holds no pointer to the installed backend.
    const bool shown = Gs::GameObject::Find(RewardedVideoOverlay::kLayerName) != nullptr;
    EXPECT_EQ(shown, c.available);
    // 5.3 s lets a shown video run to its end; a refused one answers within a few frames. Either
    // way exactly one result follows, true only for the video that was shown.
    StepSeconds(engine, c.available ? 5.3 : 0.1);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.value, c.available);
  }
  UninstallDesktopSdk();
}

TEST_F(DesktopQuarrowBackendTest, TheOverlaysKeepEveryTapFromTheGameBeneath) {
  TapAt(engine, events, ScreenCentre());
  // The control for the rest: if this tap did not count, an unchanged counter later on would prove
  // nothing about the overlays.
  ASSERT_EQ(gameTaps, 1) << "the game's button hears a tap while nothing covers it";

  Heard video;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", video.Result());
  // The centre and two points five units in from the screen's edges, to catch an overlay that
  // stops short of the border.
  const Gs::Vector2 corners[] = {ScreenCentre(), {5, 5}, {static_cast<float>(engine.screenWidth()) - 5, 5}};
  for (Gs::Vector2 at : corners) TapAt(engine, events, at);
  EXPECT_EQ(gameTaps, 1) << "under the video";
  StepSeconds(engine, 5.2);
  // Fatal on failure, because a video still on screen would swallow the taps meant to test the
  // menu.
  ASSERT_EQ(video.calls, 1);

  Heard closed, deleted;
  QuarrowSDK::Privacy::OpenPrivacyMenu(closed.Event(), deleted.Event());
  for (Gs::Vector2 at : corners) TapAt(engine, events, at);
  EXPECT_EQ(gameTaps, 1) << "under the privacy menu";
  Tap(engine, events, MenuPart("Panel/Close"));
  // The same point as the first tap, so the only difference is what lay over it in between.
  TapAt(engine, events, ScreenCentre());
  EXPECT_EQ(gameTaps, 2) << "the game hears taps again once the menu is closed";
}

TEST_F(DesktopQuarrowBackendTest, PrivacyDeleteReportsOnceThenSaysSoAndCloseReportsTheClosing) {
  Heard closed, deleted;
  QuarrowSDK::Privacy::OpenPrivacyMenu(closed.Event(), deleted.Event());
  ASSERT_NE(backend->privacyMenu(), nullptr);
  // Kept across the deletion to see the same text change in place. It belongs to the menu, so it
  // is not used after the menu is closed.
  auto* status = MenuPart("Panel/Status")->GetComponent<Gs::Text>();
  EXPECT_EQ(status->text, "");
  EXPECT_EQ(MenuPart("Panel/Header/Title")->GetComponent<Gs::Text>()->text, "Privacy") << "English without the table";

  Tap(engine, events, MenuPart("Panel/Delete"));
  engine.Step();
  EXPECT_EQ(deleted.calls, 1);
  EXPECT_EQ(closed.calls, 0) << "deleting leaves the menu open";
  EXPECT_EQ(status->text, "Your data has been deleted.");
  Tap(engine, events, MenuPart("Panel/Delete"));
  engine.Step();
  EXPECT_EQ(deleted.calls, 1) << "one request per menu";

  // The home screen erases its save, then tells the SDK.
  GapstrideTest::LogCapture log;
  EXPECT_FALSE(backend->savegameDeletionConfirmed());
  QuarrowSDK::Privacy::ConfirmSavegameDeletion();
  // Checked without a frame in between: the confirmation takes effect inside the call, unlike the
  // callbacks.
  EXPECT_TRUE(backend->savegameDeletionConfirmed());
  // The capture began just before the confirmation, so this is the one line logged by it.
  EXPECT_EQ(log.Messages(Gs::LogType::Log).size(), 1u);

  Tap(engine, events, MenuPart("Panel/Close"));
  engine.Step();
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(closed.offMainThread || deleted.offMainThread);
  EXPECT_EQ(backend->privacyMenu(), nullptr);
  // The layer object itself must be gone too, not only the backend's pointer to it.
  EXPECT_EQ(Gs::GameObject::Find(PrivacyMenuOverlay::kLayerName), nullptr);
}

TEST_F(DesktopQuarrowBackendTest, TheCornerCrossClosesThePrivacyMenuAndASecondOpenClosesAtOnce) {
  Heard closed, deleted, again, againDeleted;
  QuarrowSDK::Privacy::OpenPrivacyMenu(closed.Event(), deleted.Event());
  QuarrowSDK::Privacy::OpenPrivacyMenu(again.Event(), againDeleted.Event());
  engine.Step();
  EXPECT_EQ(again.calls, 1) << "the second request finds a menu open";
  // Turning the second request away must leave the first menu open and its caller untold.
  EXPECT_EQ(closed.calls, 0);
  Tap(engine, events, MenuPart("Panel/CloseCorner"));
  engine.Step();
  EXPECT_EQ(closed.calls, 1);
  EXPECT_EQ(deleted.calls + againDeleted.calls, 0);
}

TEST_F(DesktopQuarrowBackendTest, TheOverlayCanvasSortsAboveTheGameAndSurvivesASceneLoad) {
  Heard heard;
  QuarrowSDK::Advertisement::ShowRewardedVideo("end", heard.Result());
  Gs::GameObject* canvasGo = Gs::GameObject::Find(DesktopOverlay::kCanvasName);
  ASSERT_NE(canvasGo, nullptr);
  auto* canvas = canvasGo->GetComponent<Gs::Canvas>();
  for (Gs::Canvas* other : engine.canvases()) {
    if (other != canvas) {
      // Strictly below: a game canvas with an equal order would leave it open which of the two is
      // on top.
      EXPECT_LT(other->sortingOrder, canvas->sortingOrder);
    }
  }
  // An empty scene, so whatever is still there after the load was kept and not rebuilt.
  engine.RegisterSceneBuilder("Next", [](Gs::Scene&) {});
  engine.LoadScene("Next");
  engine.Step();
  EXPECT_NE(Video(), nullptr) << "the video plays on across a scene load";
  // Long enough for the full five seconds after the load, so the video kept counting and can still
  // deliver its reward.
  StepSeconds(engine, 5.2);
  EXPECT_EQ(heard.value, true);
}

}  // namespace
