#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace Gs {

AudioSystem& Engine::audio() {
  if (!audioSystem) audioSystem = std::make_shared<AudioSystem>();
  return *audioSystem;
}

void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> newDevice) {
  devicePtr = std::move(newDevice);
  ++generation;
  if (devicePtr) {
    devicePtr->SetMasterGain(masterVolume);
    devicePtr->SetAllPaused(pausedFlag);
  }
}

void AudioSystem::SetVolume(float value) {
  masterVolume = value > 0 ? std::min(value, 1.0f) : 0.0f;  // NaN reads as 0
  if (devicePtr) devicePtr->SetMasterGain(masterVolume);
}

void AudioSystem::SetPaused(bool value) {
  if (pausedFlag == value) return;
  pausedFlag = value;
  if (devicePtr) devicePtr->SetAllPaused(pausedFlag);
}

}  // namespace Gs
