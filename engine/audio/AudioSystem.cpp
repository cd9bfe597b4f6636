/*
 * Holds the master volume, two independent pause flags and the device, and passes changes on to
 * the device. With no device the values are just stored, and SetDevice applies them to the next
 * one.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace Gs {

AudioSystem& Engine::audio() {
  if (!audioSystem) audioSystem = std::make_shared<AudioSystem>();
  return *audioSystem;
}

AudioSystem::AudioSystem() {
  appPaused = Application::isPaused();
  pauseHandlerId = Application::AddPauseHandler([this](bool paused) {
    appPaused = paused;
    ApplyDevicePause();
  });
}

AudioSystem::~AudioSystem() { Application::RemoveHandler(pauseHandlerId); }

void AudioSystem::ApplyDevicePause() {
  // Either flag is enough to pause: ending the application's pause leaves the device paused while
  // pausedFlag is still set.
  if (devicePtr) devicePtr->SetAllPaused(pausedFlag || appPaused);
}

void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> newDevice) {
  devicePtr = std::move(newDevice);
  // Counts removals too, so voice numbers from the old device are never used on another.
  ++generation;
  if (devicePtr) {
    devicePtr->SetMasterGain(masterVolume);
    ApplyDevicePause();
  }
}

void AudioSystem::SetVolume(float value) {
  masterVolume = value > 0 ? std::min(value, 1.0f) : 0.0f;  // NaN reads as 0
  if (devicePtr) devicePtr->SetMasterGain(masterVolume);
}

void AudioSystem::SetPaused(bool value) {
  if (pausedFlag == value) return;
  pausedFlag = value;
  ApplyDevicePause();
}

}  // namespace Gs
