// SdlAudio: the sound device on SDL_mixer. Every audio source's voice is a
// mixer channel playing the clip's PCM converted once to the device format,
// so looping is sample-exact and each source pauses on its own; the channel
// count grows when all are busy, so effects never cut each other off.
//
// Open it once and install it with Engine::audio().SetDevice(...); the engine
// keeps it alive until it is replaced or the engine ends. Only one can be
// open at a time (SDL_mixer drives one device per process). In tests set
// SDL_AUDIODRIVER=dummy (or pass `driver`). Main thread only.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace Gs {

class SdlAudio final : public AudioDevice {
 public:
  struct Options {
    int frequency = 44100;
    int channels = 2;      // speaker channels
    int chunkSize = 1024;  // sample frames per mix
    int mixChannels = 16;  // voices to start with; grows on demand
    std::string driver;    // SDL audio driver name; empty: SDL's choice (SDL_AUDIODRIVER)
  };

  // Opens the device; none and a warning when SDL has no usable audio.
  static std::shared_ptr<SdlAudio> Open(const Options& options);
  static std::shared_ptr<SdlAudio> Open() { return Open(Options{}); }
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // What the device was opened with (it may differ from the request).
  int frequency() const;
  int speakerChannels() const;
  // Mixer channels allocated now.
  int mixChannels() const;
  // The mixer channel a voice plays on, or -1 once it has ended or stopped.
  int ChannelOf(int64_t voice) const;

  int64_t StartVoice(const AudioClip& clip, bool loop, float gain, double offsetSeconds, bool paused) override;
  void StopVoice(int64_t voice) override;
  void SetVoicePaused(int64_t voice, bool paused) override;
  void SetVoiceGain(int64_t voice, float gain) override;
  bool IsVoiceActive(int64_t voice) const override;
  void SetMasterGain(float gain) override;
  void SetAllPaused(bool paused) override;

 private:
  struct State;
  explicit SdlAudio(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace Gs
