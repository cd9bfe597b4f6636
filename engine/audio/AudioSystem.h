// AudioSystem: the engine's audio state that belongs to no single source: the
// listener's volume and pause, and the platform device if there is one. Each
// Engine owns one (Engine::audio()), so a fresh engine starts unpaused at
// full volume. Main thread only.
#pragma once
#include <cstdint>
#include <memory>

namespace Gs {

class AudioDevice;

class AudioSystem {
 public:
  // Follows the application's pause: a hidden or backgrounded app is silent.
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Installs (or, with none, removes) the sound device. Sources that are
  // playing move their voices to the new device at their next update.
  void SetDevice(std::shared_ptr<AudioDevice> newDevice);
  AudioDevice* device() const { return devicePtr.get(); }
  // Changes whenever the device changes, so a source can tell its voice is stale.
  uint64_t deviceGeneration() const { return generation; }

  float volume() const { return masterVolume; }
  void SetVolume(float value);  // clamped to 0..1
  // While paused no source advances and the device is silent; isPlaying is unchanged.
  bool paused() const { return pausedFlag; }
  void SetPaused(bool value);

 private:
  std::shared_ptr<AudioDevice> devicePtr;
  uint64_t generation = 1;
  float masterVolume = 1;
  bool pausedFlag = false;
  bool appPaused = false;
  int pauseHandlerId = 0;
  void ApplyDevicePause();
};

}  // namespace Gs
