// AudioDevice: what the engine's audio needs from a platform sound device.
// The SDL backend implements it with SDL_mixer (engine/sdl/SdlAudio.h);
// without one the engine's audio runs silently with the same state rules.
//
// A voice is one playing instance of a clip. Voice ids are never reused, so
// a stale id is harmless: every call on it does nothing. Main thread only.
#pragma once
#include <cstdint>

namespace Gs {

class AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts `clip` at `offsetSeconds`; a looping voice started past 0 plays
  // the rest of the clip once and then ends (the source starts it again from
  // the top). Returns -1 when the device cannot play it.
  virtual int64_t StartVoice(const AudioClip& clip, bool loop, float gain, double offsetSeconds, bool paused) = 0;
  virtual void StopVoice(int64_t voice) = 0;
  virtual void SetVoicePaused(int64_t voice, bool paused) = 0;
  // Gain 0..1 of one voice, before the master gain.
  virtual void SetVoiceGain(int64_t voice, float gain) = 0;
  // True while the voice is sounding or paused; false once it ended or was stopped.
  virtual bool IsVoiceActive(int64_t voice) const = 0;

  virtual void SetMasterGain(float gain) = 0;
  // Holds every voice; individually paused voices stay paused on release.
  virtual void SetAllPaused(bool paused) = 0;
};

}  // namespace Gs
