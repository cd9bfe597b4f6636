// AudioSource: a component that plays one clip at a time.
//
// State rules, the same with or without a sound device, so game logic that
// watches isPlaying behaves alike in headless runs:
// - Play starts the clip from its beginning; isPlaying is true until the
//   clip's length has passed (unscaled time: the game's time scale does not
//   slow sound), then the source stops by itself. A looping source wraps.
// - Pause holds the position and makes isPlaying false; UnPause resumes a
//   paused source and does nothing to a stopped one. Stop rewinds.
// - Setting a different clip (none included) stops what was playing: this
//   is how an owner ends a looping effect.
// - A disabled or deactivated source stops; with playOnAwake and a clip it
//   starts again when enabled.
// - While the listener is paused nothing advances, and isPlaying is unchanged.
// - A clip still decoding in the background (AudioClip::LoadInBackground)
//   plays by these rules from the start; the device hears it once its
//   samples are in, from the source's time at that frame.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace Gs {

class AudioClip;
class AudioDevice;

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clipPtr; }
  void SetClip(std::shared_ptr<AudioClip> value);
  bool loop() const { return loopFlag; }
  void SetLoop(bool value);
  float volume() const { return volumeLevel; }
  void SetVolume(float value);  // clamped to 0..1
  bool mute() const { return muted; }
  void SetMute(bool value);  // silent, but time runs on
  bool playOnAwake = true;

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Playing and not paused.
  bool isPlaying() const { return playing && !paused; }
  // Seconds into the clip; 0 when stopped.
  float time() const { return static_cast<float>(position); }
  // Moves the play position (clamped into the clip).
  void SetTime(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  float Gain() const { return muted ? 0.0f : volumeLevel; }
  // The installed device, if the source's voice belongs to it.
  AudioDevice* VoiceDevice() const;
  void StartVoice();
  void StopVoice();

  std::shared_ptr<AudioClip> clipPtr;
  bool loopFlag = false;
  float volumeLevel = 1;
  bool muted = false;
  bool playing = false;  // started and not yet stopped or ended (may be paused)
  bool paused = false;
  double position = 0;
  int64_t startFrame = -1;  // the frame of Play: the clip starts sounding after it
  int64_t voice = -1;
  bool awaitingSamples = false;  // started while its clip was still decoding
  uint64_t voiceGeneration = 0;  // device generation the voice (or its failed start) belongs to
};

}  // namespace Gs
