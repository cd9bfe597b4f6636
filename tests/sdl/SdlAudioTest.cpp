// The SDL_mixer device on SDL's dummy driver: sources map to mixer channels
// that pause, resume, change volume and stop as the sources do, channels
// grow past the initial count, and stale voices cannot touch new ones.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/sdl/SdlAudio.h"

namespace Gs {
namespace {

SdlAudio::Options Dummy() {
  SdlAudio::Options o;
  o.driver = "dummy";
  o.frequency = 22050;
  o.channels = 2;
  o.mixChannels = 4;
  return o;
}

// Five seconds of quiet noise at 11025 Hz mono: the dummy driver plays in
// wall time, and every test ends long before the clip would.
std::shared_ptr<AudioClip> LongClip(const std::string& name = "long") {
  std::vector<int16_t> pcm(5 * 11025);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 37) % 200 - 100);
  return AudioClip::Create(name, 1, 11025, std::move(pcm));
}

struct SdlAudioFixture : ::testing::Test {
  Engine engine;
  std::shared_ptr<SdlAudio> device;
  void SetUp() override {
    device = SdlAudio::Open(Dummy());
    ASSERT_NE(device, nullptr);
    engine.audio().SetDevice(device);
  }
  AudioSource* NewSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
    auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetLoop(loop);
    return s;
  }
};

using SdlAudioTest = SdlAudioFixture;

// The one mixer channel playing now, or -1 when none or several are.
int OnlyPlayingChannel(int channels) {
  int found = -1;
  for (int c = 0; c < channels; ++c) {
    if (!Mix_Playing(c)) continue;
    if (found >= 0) return -1;
    found = c;
  }
  return found;
}

TEST_F(SdlAudioTest, ASourceIsAChannelThatPausesResumesAndStopsWithIt) {
  auto clip = LongClip();
  AudioSource* s = NewSource(clip, true);
  s->SetVolume(0.5f);
  s->Play();
  int c = OnlyPlayingChannel(device->mixChannels());
  ASSERT_GE(c, 0);
  EXPECT_EQ(Mix_Volume(c, -1), 64);
  // The clip was converted to the device's format: 5 s of 22050 Hz stereo 16-bit.
  EXPECT_EQ(Mix_GetChunk(c)->alen, 5u * 22050u * 2u * 2u);

  s->Pause();
  EXPECT_TRUE(Mix_Paused(c));
  s->UnPause();
  EXPECT_FALSE(Mix_Paused(c));
  s->SetMute(true);
  EXPECT_EQ(Mix_Volume(c, -1), 0);
  s->SetClip(nullptr);
  EXPECT_FALSE(Mix_Playing(c));
}

TEST_F(SdlAudioTest, ListenerPauseHoldsAllAndReleasesOnlyThoseNotPausedOnTheirOwn) {
  auto clip = LongClip();
  AudioSource* a = NewSource(clip, true);
  AudioSource* b = NewSource(clip, true);
  a->Play();
  b->Play();
  b->Pause();
  AudioListener::SetPause(true);
  AudioSource* late = NewSource(clip, true);
  late->Play();  // starts held
  std::vector<int> playing;
  for (int c = 0; c < device->mixChannels(); ++c) {
    if (Mix_Playing(c)) playing.push_back(c);
  }
  ASSERT_EQ(playing.size(), 3u);
  for (int c : playing) EXPECT_TRUE(Mix_Paused(c)) << c;
  AudioListener::SetPause(false);
  int paused = 0;
  for (int c : playing) paused += Mix_Paused(c) ? 1 : 0;
  EXPECT_EQ(paused, 1);  // b alone
  b->UnPause();
  paused = 0;
  for (int c : playing) paused += Mix_Paused(c) ? 1 : 0;
  EXPECT_EQ(paused, 0);
}

TEST_F(SdlAudioTest, ChannelsGrowSoEffectsNeverCutEachOffAndStaleVoicesAreHarmless) {
  auto clip = LongClip();
  std::vector<int64_t> voices;
  for (int i = 0; i < 20; ++i) voices.push_back(device->StartVoice(*clip, false, 1, 0, false));
  EXPECT_GE(device->mixChannels(), 20);
  for (int64_t v : voices) EXPECT_TRUE(device->IsVoiceActive(v));

  int channel = device->ChannelOf(voices[0]);
  device->StopVoice(voices[0]);
  EXPECT_FALSE(device->IsVoiceActive(voices[0]));
  // The freed channel goes to the next voice; the old id must not reach it.
  int64_t next = device->StartVoice(*clip, false, 1, 0, false);
  EXPECT_EQ(device->ChannelOf(next), channel);
  device->StopVoice(voices[0]);
  device->SetVoicePaused(voices[0], true);
  EXPECT_TRUE(device->IsVoiceActive(next));
  EXPECT_FALSE(Mix_Paused(channel));
}

TEST_F(SdlAudioTest, AStartPastTheTopPlaysTheRestOnce) {
  auto clip = LongClip();
  int64_t v = device->StartVoice(*clip, true, 1, 4.5, false);
  int c = device->ChannelOf(v);
  ASSERT_GE(c, 0);
  EXPECT_EQ(Mix_GetChunk(c)->alen, 22050u / 2u * 2u * 2u);  // the last 0.5 s
  // Past the end there is nothing to play.
  EXPECT_EQ(device->StartVoice(*clip, false, 1, 5.0, false), -1);
  EXPECT_EQ(device->StartVoice(*clip, false, 1, 9.0, false), -1);
}

TEST(SdlAudioOpenTest, OneDeviceAtATimeAndAMissingDriverIsNoCrash) {
  Engine engine;
  Debug::SetConsoleEcho(false);
  std::vector<LogType> types;
  int id = Debug::AddHandler([&](const std::string&, const std::string&, LogType t) { types.push_back(t); }, false);
  {
    auto first = SdlAudio::Open(Dummy());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SdlAudio::Open(Dummy()), nullptr);
  }
  SdlAudio::Options missing = Dummy();
  missing.driver = "no-such-driver";
  EXPECT_EQ(SdlAudio::Open(missing), nullptr);
  auto again = SdlAudio::Open(Dummy());
  EXPECT_NE(again, nullptr);
  Debug::RemoveHandler(id);
  Debug::SetConsoleEcho(true);
  EXPECT_EQ(types, (std::vector<LogType>{LogType::Error, LogType::Warning}));
}

}  // namespace
}  // namespace Gs
