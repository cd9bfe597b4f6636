/*
 * Forwards the static volume and pause calls to the current engine's AudioSystem, and warns when
 * several listeners are enabled together.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Gs {

float AudioListener::volume() { return Engine::Current()->audio().volume(); }
void AudioListener::SetVolume(float value) { Engine::Current()->audio().SetVolume(value); }
bool AudioListener::pause() { return Engine::Current()->audio().paused(); }
void AudioListener::SetPause(bool value) { Engine::Current()->audio().SetPaused(value); }

void AudioListener::OnEnable() {
  int enabled = 0;
  for (AudioListener* l : FindObjectsOfType<AudioListener>()) {
    if (l->enabled()) ++enabled;
  }
  // The check runs only as a listener is enabled, so a scene with none gets no warning here.
  if (enabled > 1) {
    Debug::LogWarning("There are " + std::to_string(enabled) +
                      " audio listeners in the scene. Please ensure there is always exactly one audio listener in the "
                      "scene.");
  }
}

}  // namespace Gs
