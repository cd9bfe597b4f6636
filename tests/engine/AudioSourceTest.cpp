// Audio source state rules, headless and against a recording device:
// lengths and engine time, looping, stopping by clearing the clip, pause,
// the listener's pause and volume, and what the device is told.
#include <gtest/gtest.h>

#include "engine/core/Application.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Gs {
namespace {

// 8 Hz clips keep lengths exact: `frames` frames last frames / 8 seconds.
std::shared_ptr<AudioClip> Clip(int frames, const std::string& name = "clip") {
  // One sample per frame, so Clip(4) holds 4 samples and lasts 4 / 8 = 0.5 s.
  return AudioClip::Create(name, 1, 8, std::vector<int16_t>(static_cast<size_t>(frames), 100));
}

// Frames of 0.125 s, exact in binary.
struct AudioFixture : ::testing::Test {
  // Declared first so the engine exists before go and source are created, and is destroyed after
  // the fixture's other members. One step of 0.125 s equals one frame of an 8 Hz clip, which lets
  // the tests compare times exactly.
  Engine engine{std::make_unique<FixedStepClock>(0.125)};
  GameObject* go = GameObject::Create("Speaker");
  AudioSource* source = go->AddComponent<AudioSource>();
};

using AudioSourceTest = AudioFixture;

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthThenStops) {
  source->SetClip(Clip(4));  // 0.5 s
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  std::vector<bool> playing;
  std::vector<float> times;
  // The first three steps reach 0.125, 0.25 and 0.375. The fourth reaches 0.5, the clip's end, so
  // the source stops and its time returns to 0; the fifth shows that it stays stopped.
  for (int i = 0; i < 5; ++i) {
    engine.Step();
    playing.push_back(source->isPlaying());
    times.push_back(source->time());
  }
  EXPECT_EQ(playing, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(times, (std::vector<float>{0.125f, 0.25f, 0.375f, 0, 0}));
}

TEST_F(AudioSourceTest, PlayedDuringAFrameStartsCountingTheNextFrame) {
  struct Starter : Component {
    AudioSource* target = nullptr;
    int atFrame = 0;
    void Update() override {
      if (Time::frameCount() == atFrame) target->Play();
    }
  };
  // The starter is created after the source, so its Update runs after the source's.
  GameObject::Create("Starter")->AddComponent<Starter>()->target = source;
  auto* starter = Object::FindObjectOfType<Starter>();
  // Set before the first step, so the default of 0 never triggers Play in the first frame.
  starter->atFrame = 1;
  source->SetClip(Clip(2));  // 0.25 s
  // These two steps are frames 0 and 1. In frame 1 the source has already updated when Play is
  // called, so its time is still 0. The next step gives 0.125 and the one after reaches 0.25, the
  // end.
  engine.StepFrames(2);      // started in frame 1
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  engine.Step();
  EXPECT_EQ(source->time(), 0.125f);
  engine.Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopWrapsAndClearingTheClipStopsIt) {
  source->SetClip(Clip(4));
  source->SetLoop(true);
  source->Play();
  engine.StepFrames(5);  // 0.625 s into a 0.5 s loop
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.125f);
  source->SetLoop(false);
  // The source stops within this call; no frame has to pass first.
  source->SetClip(nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);
  engine.StepFrames(3);
  EXPECT_FALSE(source->isPlaying());
  // Playing with no clip does nothing.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SettingTheSameClipKeepsPlayingADifferentOneStops) {
  auto a = Clip(8, "a");
  source->SetClip(a);
  source->Play();
  engine.Step();
  // Setting the clip it already holds leaves playback and position alone. The second clip has the
  // same length but is another object, and that is enough to stop the source. Both last 1 s, so
  // neither can simply have run out here.
  source->SetClip(a);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.125f);
  source->SetClip(Clip(8, "b"));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumes) {
  source->SetClip(Clip(4));
  source->Play();
  engine.Step();
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Ten frames are 1.25 s, more than the whole clip, so a position that still advanced would show.
  // After UnPause two frames bring 0.125 to 0.375, and the third reaches the end at 0.5.
  engine.StepFrames(10);
  EXPECT_EQ(source->time(), 0.125f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  engine.StepFrames(2);
  EXPECT_TRUE(source->isPlaying());
  engine.Step();
  EXPECT_FALSE(source->isPlaying());
  // Neither does anything to a stopped source.
  source->UnPause();
  EXPECT_FALSE(source->isPlaying());
  // Pausing a stopped source must leave no mark behind that the next UnPause would turn into
  // playback.
  source->Pause();
  source->UnPause();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheTopAndStopRewinds) {
  source->SetClip(Clip(8));
  source->Play();
  engine.StepFrames(3);
  source->Pause();
  // Play on a paused source starts over at 0, where UnPause would have gone on from 0.375.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  engine.Step();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, SoundIgnoresTheTimeScale) {
  // A scale of 0 freezes scaled time, yet the 0.25 s clip still finishes in two steps of 0.125 s.
  Time::SetTimeScale(0);
  source->SetClip(Clip(2));
  source->Play();
  engine.StepFrames(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceWithoutChangingIsPlaying) {
  AudioSource* other = go->AddComponent<AudioSource>();
  source->SetClip(Clip(4));
  other->SetClip(Clip(4));
  source->Play();
  other->Play();
  engine.Step();
  // Paused by its own call at 0.125, before the listener's pause, to show that the two kinds of
  // pause are kept apart.
  other->Pause();
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  engine.StepFrames(20);
  // Unlike the source's own Pause, the listener's pause leaves isPlaying true while the position
  // stands still.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.125f);
  AudioListener::SetPause(false);
  EXPECT_FALSE(other->isPlaying());  // paused on its own before: stays paused
  // From 0.125, three frames take the source to 0.5 and its end, while the other one has not
  // moved.
  engine.StepFrames(3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(other->time(), 0.125f);
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakeRestartsOnEnable) {
  source->SetClip(Clip(8));
  source->Play();
  engine.Step();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Enabling plays from the top; the 0.125 s reached before disabling is not resumed.
  source->SetEnabled(true);  // playOnAwake is on by default
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  // Deactivating the object stops the source too, although its own enabled flag is still set.
  go->SetActive(false);
  EXPECT_FALSE(source->isPlaying());

  Debug::SetConsoleEcho(false);
  std::vector<std::string> warnings;
  // The handler refers to the local warnings vector, so it must be removed before the test
  // returns.
  int id = Debug::AddHandler(
      [&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
      },
      false);
  // The object is still inactive, so Play only logs a warning and starts nothing.
  source->Play();
  Debug::RemoveHandler(id);
  Debug::SetConsoleEcho(true);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(warnings, std::vector<std::string>{"Can not play a disabled audio source"});
}

TEST_F(AudioSourceTest, VolumesAreClampedAndAFreshEngineStartsUnpausedAtFullVolume) {
  source->SetVolume(1.5f);
  EXPECT_EQ(source->volume(), 1);
  source->SetVolume(-1);
  EXPECT_EQ(source->volume(), 0);
  AudioListener::SetVolume(0.25f);
  AudioListener::SetPause(true);
  EXPECT_EQ(AudioListener::volume(), 0.25f);
  {
    // The listener's volume and pause belong to an engine, though they are reached through static
    // calls. While this inner engine lives the calls read its defaults, and once it is destroyed
    // the outer engine's 0.25 is back.
    Engine fresh;
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(AudioListener::pause());
  }
  EXPECT_EQ(AudioListener::volume(), 0.25f);
}

TEST_F(AudioSourceTest, ASecondEnabledListenerIsWarnedAbout) {
  Debug::SetConsoleEcho(false);
  std::vector<std::string> warnings;
  int id = Debug::AddHandler(
      [&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
      },
      false);
  go->AddComponent<AudioListener>();
  EXPECT_TRUE(warnings.empty());
  // The warning has to come during this call, because the handler is removed right after it. The
  // first listener alone caused none.
  GameObject::Create("Other")->AddComponent<AudioListener>();
  Debug::RemoveHandler(id);
  Debug::SetConsoleEcho(true);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "There are 2 audio listeners in the scene. Please ensure there is always exactly one audio listener in "
            "the scene.");
}

// ---- against a device ----

// Records what the sources ask of it; voices end only when a test says so.
class RecordingDevice final : public AudioDevice {
 public:
  struct Voice {
    std::string clip;
    bool loop;
    float gain;
    double offset;
    bool paused;
    // Last and with a default, so the five values given in StartVoice make a voice that is active.
    bool active = true;
  };
  // Ended voices stay in the map, so tests can still inspect them. Ids only grow, so the last
  // entry is the newest voice, and pointers to entries stay valid when others are added.
  std::map<int64_t, Voice> voices;
  std::vector<std::string> calls;
  float master = -1;
  bool allPaused = false;
  int64_t next = 1;

  int64_t StartVoice(const AudioClip& clip, bool loop, float gain, double offset, bool paused) override {
    voices[next] = {clip.name, loop, gain, offset, paused};
    calls.push_back("start " + clip.name);
    return next++;
  }
  void StopVoice(int64_t v) override {
    calls.push_back("stop " + std::to_string(v));
    // An unknown id is ignored here, whereas the pause and gain setters use at(), which throws and
    // so fails the test.
    if (voices.count(v)) voices[v].active = false;
  }
  void SetVoicePaused(int64_t v, bool p) override { voices.at(v).paused = p; }
  void SetVoiceGain(int64_t v, float g) override { voices.at(v).gain = g; }
  bool IsVoiceActive(int64_t v) const override { return voices.count(v) && voices.at(v).active; }
  void SetMasterGain(float g) override { master = g; }
  void SetAllPaused(bool p) override { allPaused = p; }

  // The one voice still active (the test's sources have at most one each).
  const Voice* Active() const {
    // Gives null when no voice is active and the one with the highest id when several are, so
    // tests check ActiveCount first.
    const Voice* found = nullptr;
    for (const auto& [id, v] : voices) {
      if (v.active) found = &v;
    }
    return found;
  }
  int ActiveCount() const {
    int n = 0;
    for (const auto& [id, v] : voices) n += v.active;
    return n;
  }
};

struct AudioDeviceFixture : AudioFixture {
  std::shared_ptr<RecordingDevice> device = std::make_shared<RecordingDevice>();
  // Runs before the test body, so every Play in a test already finds the device. The fixture
  // shares ownership and can read the records even after the engine drops the device.
  void SetUp() override { engine.audio().SetDevice(device); }
};

using AudioSourceDeviceTest = AudioDeviceFixture;

TEST_F(AudioSourceDeviceTest, PlayVolumeMutePauseAndStopReachTheVoice) {
  source->SetClip(Clip(8, "kick"));
  source->SetVolume(0.5f);
  source->SetLoop(true);
  source->Play();
  ASSERT_EQ(device->ActiveCount(), 1);
  // Kept through the whole test: volume, mute and pause must alter this same voice. If one of them
  // started a new voice instead, v would not show the change.
  const auto* v = device->Active();
  EXPECT_EQ(v->clip, "kick");
  EXPECT_TRUE(v->loop);
  EXPECT_EQ(v->gain, 0.5f);
  EXPECT_EQ(v->offset, 0);
  // Mute sends a gain of 0 without losing the volume, which is why unmuting can bring the sound
  // back.
  source->SetMute(true);
  EXPECT_EQ(v->gain, 0);
  source->SetMute(false);
  source->SetVolume(0.75f);
  EXPECT_EQ(v->gain, 0.75f);
  source->Pause();
  EXPECT_TRUE(v->paused);
  source->UnPause();
  EXPECT_FALSE(v->paused);
  source->SetClip(nullptr);
  EXPECT_EQ(device->ActiveCount(), 0);
}

TEST_F(AudioSourceDeviceTest, AOneShotFinishingInTheModelStopsItsVoice) {
  source->SetClip(Clip(2));
  source->Play();
  // This device never ends a voice by itself, so the voice can only have been stopped by the
  // source, on reaching 2 x 0.125 = 0.25 s.
  engine.StepFrames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->ActiveCount(), 0);
}

TEST_F(AudioSourceDeviceTest, ListenerSettingsGoToTheDeviceAndANewDeviceGetsThem) {
  AudioListener::SetVolume(0.5f);
  AudioListener::SetPause(true);
  EXPECT_EQ(device->master, 0.5f);
  EXPECT_TRUE(device->allPaused);
  auto second = std::make_shared<RecordingDevice>();
  // Installing a device hands it the current volume and pause; neither is set again here.
  engine.audio().SetDevice(second);
  EXPECT_EQ(second->master, 0.5f);
  EXPECT_TRUE(second->allPaused);
}

TEST_F(AudioSourceDeviceTest, ADeviceInstalledLaterPicksUpPlayingSourcesWhereTheyAre) {
  // With no device the source still keeps its own time: two silent frames bring it to 0.25.
  engine.audio().SetDevice(nullptr);
  source->SetClip(Clip(8, "theme"));
  source->SetLoop(true);
  source->Play();
  engine.StepFrames(2);
  engine.audio().SetDevice(device);
  // This frame moves the source to 0.375 and starts the missing voice at that offset, not at the
  // top.
  engine.Step();
  ASSERT_EQ(device->ActiveCount(), 1);
  EXPECT_EQ(device->Active()->clip, "theme");
  EXPECT_EQ(device->Active()->offset, 0.375);
}

TEST_F(AudioSourceDeviceTest, ALoopingVoiceThatEndsIsStartedAgainAndSeeksRestartIt) {
  source->SetClip(Clip(8, "loop"));
  source->SetLoop(true);
  source->Play();
  engine.Step();
  // The device interface has no seek, so a new position means stopping the old voice and starting
  // another at that offset. The count of 1 shows the old one is gone.
  source->SetTime(0.5f);
  ASSERT_EQ(device->ActiveCount(), 1);
  EXPECT_EQ(device->Active()->offset, 0.5);
  // The device plays the rest once and ends; the source starts the loop again.
  device->voices.rbegin()->second.active = false;
  // The source's own time moves from 0.5 to 0.625, and the replacement voice starts there.
  engine.Step();
  ASSERT_EQ(device->ActiveCount(), 1);
  EXPECT_EQ(device->Active()->offset, 0.625);
  EXPECT_TRUE(device->Active()->loop);
  // Turning the loop off carries on from here without looping.
  source->SetLoop(false);
  // Looping is fixed when a voice starts, so the change needs a new voice. No frame has passed,
  // hence the same offset of 0.625.
  ASSERT_EQ(device->ActiveCount(), 1);
  EXPECT_FALSE(device->Active()->loop);
  EXPECT_EQ(device->Active()->offset, 0.625);
}

TEST_F(AudioSourceDeviceTest, DestroyingASourceStopsItsVoice) {
  source->SetClip(Clip(8));
  source->Play();
  Object::Destroy(go);
  // The clip lasts 1 s, so this single frame cannot end it; the voice stops because its source is
  // destroyed.
  engine.Step();
  EXPECT_EQ(device->ActiveCount(), 0);
}

// A device that only records what it was told about pausing.
TEST_F(AudioSourceTest, ApplicationPauseSilencesTheDeviceAndResumeRestoresTheListenerState) {
  struct PauseProbe : AudioDevice {
    std::vector<bool> pauses;
    int64_t StartVoice(const AudioClip&, bool, float, double, bool) override { return 1; }
    void StopVoice(int64_t) override {}
    void SetVoicePaused(int64_t, bool) override {}
    void SetVoiceGain(int64_t, float) override {}
    bool IsVoiceActive(int64_t) const override { return false; }
    void SetMasterGain(float) override {}
    void SetAllPaused(bool p) override { pauses.push_back(p); }
  };
  (void)source;
  auto probe = std::make_shared<PauseProbe>();
  engine.audio().SetDevice(probe);
  // Installing a device already tells it the pause state, so that call is dropped before the
  // counted ones.
  probe->pauses.clear();
  Application::SetPaused(true);
  Application::SetPaused(false);
  AudioListener::SetPause(true);
  Application::SetPaused(true);
  Application::SetPaused(false);
  AudioListener::SetPause(false);
  // One entry for each of the six calls above. The fifth is true because the application resumes
  // while the listener is still paused; the device is released only when the listener's pause ends
  // too.
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false, true, true, true, false}));
  engine.audio().SetDevice(nullptr);
}

}  // namespace
}  // namespace Gs
