// What the game plays, as heard: a headless session records its output
// through SDL's disk audio driver, and the recording is checked where the
// game makes sound (theme music, the stick's grow loop, a landing, a fall)
// and where it must be quiet (the theme stopped, the music switch off).
//
// The recording runs on SDL's own audio thread at its own pace, so the game
// is kept in step with it: each frame waits until the recording holds that
// frame's audio. Positions in the recording are taken as the game does
// things (the file's size then), and every check allows for the audio that
// was mixed but not yet written at that moment.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "app/EscapeKey.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/sdl/SdlAudio.h"
#include "game/core/GameGlobalModel.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// How far the file's size may trail what has been mixed: the buffer being
// mixed, the one being written, and stdio's buffer.
constexpr size_t kLagBytes = 24 * 1024;

class Recording {
 public:
  explicit Recording(fs::path file) : path(std::move(file)) {}
  size_t Size() const {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(n);
  }
  void Load() {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    samples.resize(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  }
  // The share of 20 ms slices in [from, to) bytes whose loudest sample is above `floor`.
  double LoudShare(size_t from, size_t to, int floor, size_t bytesPerSecond) const {
    const size_t slice = bytesPerSecond / 50 / 2;  // in samples
    size_t loud = 0, slices = 0;
    for (size_t s = from / 2; s + slice <= std::min(to / 2, samples.size()); s += slice, ++slices) {
      int peak = 0;
      for (size_t i = s; i < s + slice; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
      if (peak > floor) ++loud;
    }
    return slices ? static_cast<double>(loud) / static_cast<double>(slices) : 0;
  }
  int Peak(size_t from, size_t to) const {
    int peak = 0;
    for (size_t i = from / 2; i < std::min(to / 2, samples.size()); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
  }
  size_t Bytes() const { return samples.size() * 2; }

 private:
  fs::path path;
  std::vector<int16_t> samples;
};

// Keeps the game and the recording in step both ways: a frame waits until
// the recording holds its audio, and while the recording is ahead of the
// game (a slow machine, a sanitizer build) the audio thread is held back
// with the device lock, so sounds keep their place in the recording. A
// long hitch of one frame is taken as it came.
class KeepInStepWithRecording : public Gs::Component {
 public:
  const Recording* recording = nullptr;
  SDL_AudioDeviceID device = 0;
  size_t start = 0;
  double bytesPerFrame = 0;

  void Release() {
    if (held) SDL_UnlockAudioDevice(device);
    held = false;
  }

 protected:
  void Update() override {
    ++frames;
    size_t need = start + static_cast<size_t>(static_cast<double>(frames) * bytesPerFrame);
    const size_t size = recording->Size();
    if (size > need + static_cast<size_t>(bytesPerFrame * 15)) {
      // A hitch (a clip decoded on first use, a busy machine) let the audio
      // run on for more than a quarter second: take that as the game's
      // pause, rather than hold the audio until the game catches up.
      start += size - need - kLagBytes / 2;
      need = size - kLagBytes / 2;
    }
    if (size > need + kLagBytes / 2) {
      if (!held) SDL_LockAudioDevice(device);
      held = true;
      return;
    }
    Release();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (recording->Size() + kLagBytes / 3 < need && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  void OnDestroy() override { Release(); }

 private:
  int64_t frames = 0;
  bool held = false;
};

class SoundTest : public GsTest::GameFixture {};

TEST_F(SoundTest, TheRecordingSoundsWhereTheGamePlaysAndIsSilentWithTheMusicOff) {
  const fs::path file = dataDir / "output.raw";
  GsTest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  GsTest::ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
  // The disk driver writes a buffer every 5 ms instead of every 23: the
  // session takes a fraction of its game time.
  GsTest::ScopedEnv pace("SDL_DISKAUDIODELAY", "5");
  withAudio = true;
  StartGame();
  auto* device = dynamic_cast<Gs::SdlAudio*>(engine->audio().device());
  ASSERT_NE(device, nullptr) << "no sound device was opened";
  const size_t perSecond = static_cast<size_t>(device->frequency() * device->speakerChannels() * 2);

  Recording rec(file);
  Gs::GameObject* pacer = Gs::GameObject::Create("KeepInStep");
  auto* step = pacer->AddComponent<KeepInStepWithRecording>();
  step->recording = &rec;
  // SDL_mixer's device: the first one this process opened.
  step->device = 2;
  ASSERT_EQ(SDL_GetAudioDeviceStatus(step->device), SDL_AUDIO_PLAYING);
  // However the test ends, the device lock is not held when the device closes.
  struct Unhold {
    KeepInStepWithRecording* pacer;
    ~Unhold() { pacer->Release(); }
  } unhold{step};
  step->start = rec.Size();
  step->bytesPerFrame = static_cast<double>(perSecond) / 60;

  struct Span {
    const char* what;
    size_t from, to;
  };
  std::vector<Span> loud, quiet;
  auto mark = [&] { return rec.Size(); };
  auto escape = [&] {
    app->events().queue().KeyDown(Gs::KeyCode::Escape);
    app->events().queue().KeyUp(Gs::KeyCode::Escape);
  };

  // The home screen's theme music.
  size_t a = mark();
  Step(30);
  loud.push_back({"theme music", a, mark()});
  // The theme stopped as a theme change stops it: nothing else plays.
  ASSERT_NE(Model()->BgmSource(), nullptr);
  Model()->BgmSource()->SetClip(nullptr);
  a = mark();
  Step(30);
  quiet.push_back({"theme stopped on the home screen", a + kLagBytes, mark()});

  // A run: the grow loop while held, then the kick and the landing.
  StartRun();
  const Gs::Vector2 at = PlayArea();
  const float length = PerfectLength();
  Press(at);
  a = mark();
  ASSERT_TRUE(StepUntil([&] { return Probe().stickLength >= length - 500.0f / 60; }, 600));
  loud.push_back({"the stick's grow loop", a, mark()});
  Release(at);
  a = mark();
  ASSERT_TRUE(StepUntil([&] { return Probe().state == PlayView::PlayViewCharacterState::Wait; }, 1200));
  Step(20);
  loud.push_back({"the kick and the landing", a, mark()});
  // A fall, then the fail screen.
  a = mark();
  Attempt(20);
  WaitForFailView();
  loud.push_back({"the fall", a, mark()});

  // Escape on the fail screen goes home; the music switch off there.
  escape();
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr && !Probe().inPlayState; }, 300)) << "Escape did not go home";
  Step(30);
  Gs::GameObject* music = Gs::GameObject::Find("HomeView/MusicBtn");
  ASSERT_NE(music, nullptr);
  TapObject(music);
  ASSERT_FALSE(Model()->GetMusicState());
  a = mark();
  StartRun();
  Attempt(PerfectLength());
  Attempt(20);
  WaitForFailView();
  quiet.push_back({"a run with the music switched off", a + kLagBytes, mark()});

  // Switched on again, the theme comes back.
  escape();
  ASSERT_TRUE(StepUntil([&] { return Fail() == nullptr && !Probe().inPlayState; }, 300));
  TapObject(music);
  a = mark();
  Step(30);
  loud.push_back({"the music switched back on", a, mark()});

  step->Release();
  pacer->SetActive(false);
  session.reset();
  app.reset();  // closes the device, so the whole recording is on disk
  rec.Load();
  ASSERT_GE(rec.Bytes(), loud.back().to);
  for (const Span& s : loud) {
    ASSERT_LT(s.from + perSecond / 20, s.to) << s.what << ": too short a span to judge";
    const double share = rec.LoudShare(s.from, s.to, 300, perSecond);
    if (std::getenv("GS_ECHO")) std::printf("%s: loud in %.0f%% of %zu bytes\n", s.what, share * 100, s.to - s.from);
    EXPECT_GT(share, 0.3) << s.what << " is not heard: loud in " << share * 100 << "% of its slices";
  }
  for (const Span& s : quiet) {
    ASSERT_LT(s.from + perSecond / 20, s.to) << s.what << ": too short a span to judge";
    EXPECT_EQ(rec.Peak(s.from, s.to), 0) << s.what << " is not silent";
  }
}

}  // namespace
