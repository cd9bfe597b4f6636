#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Gs {

namespace {
AudioSystem& Audio() { return Engine::Current()->audio(); }
float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0
}  // namespace

// ---- settings ----

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
  if (value == clipPtr) return;
  Stop();
  clipPtr = std::move(value);
}

void AudioSource::SetLoop(bool value) {
  if (value == loopFlag) return;
  loopFlag = value;
  // The device's voice was started with the old flag: carry on from here with the new one.
  if (playing && VoiceDevice()) StartVoice();
}

void AudioSource::SetVolume(float value) {
  volumeLevel = Clamp01(value);
  if (AudioDevice* d = VoiceDevice()) d->SetVoiceGain(voice, Gain());
}

void AudioSource::SetMute(bool value) {
  muted = value;
  if (AudioDevice* d = VoiceDevice()) d->SetVoiceGain(voice, Gain());
}

void AudioSource::SetTime(float seconds) {
  if (!clipPtr) return;
  position = std::clamp(static_cast<double>(seconds > 0 ? seconds : 0.0f), 0.0, clipPtr->lengthAsDouble());
  if (playing && Audio().device()) StartVoice();
}

// ---- transport ----

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  Stop();
  if (!clipPtr) return;
  playing = true;
  startFrame = Engine::Current()->time().frameCount;  // raw: -1 before the first frame
  StartVoice();
}

void AudioSource::Pause() {
  if (!playing || paused) return;
  paused = true;
  if (AudioDevice* d = VoiceDevice()) d->SetVoicePaused(voice, true);
}

void AudioSource::UnPause() {
  if (!playing || !paused) return;
  paused = false;
  if (AudioDevice* d = VoiceDevice()) d->SetVoicePaused(voice, false);
}

void AudioSource::Stop() {
  StopVoice();
  playing = false;
  paused = false;
  position = 0;
}

// ---- the device's voice ----

AudioDevice* AudioSource::VoiceDevice() const {
  AudioSystem& audio = Audio();
  return voice >= 0 && voiceGeneration == audio.deviceGeneration() ? audio.device() : nullptr;
}

void AudioSource::StartVoice() {
  StopVoice();
  AudioSystem& audio = Audio();
  voiceGeneration = audio.deviceGeneration();
  if (AudioDevice* d = audio.device(); d && clipPtr) {
    // A clip still decoding sounds once its samples are in (see Update),
    // from wherever the source's time has got to by then.
    if (!clipPtr->ready()) {
      awaitingSamples = true;
      return;
    }
    voice = d->StartVoice(*clipPtr, loopFlag, Gain(), position, paused);
  }
}

void AudioSource::StopVoice() {
  if (AudioDevice* d = VoiceDevice()) d->StopVoice(voice);
  voice = -1;
  awaitingSamples = false;
}

// ---- hooks ----

void AudioSource::OnEnable() {
  if (playOnAwake && clipPtr) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { StopVoice(); }

void AudioSource::Update() {
  if (!playing || paused) return;
  AudioSystem& audio = Audio();
  if (audio.paused()) return;
  // The clip starts sounding after the frame in which it was started.
  if (startFrame != Engine::Current()->time().frameCount) {
    position += Time::unscaledDeltaTime();
    double length = clipPtr->lengthAsDouble();
    if (position >= length) {
      if (!loopFlag || length <= 0) {
        Stop();
        return;
      }
      position = std::fmod(position, length);
    }
  }
  // Keep the device in step: a new device gets a voice; a looping voice that
  // ended (it was started part-way, or the loop flag was turned on) starts over.
  if (voiceGeneration != audio.deviceGeneration()) {
    StartVoice();
  } else if (awaitingSamples) {
    if (clipPtr->ready()) StartVoice();
  } else if (loopFlag && voice >= 0 && !audio.device()->IsVoiceActive(voice)) {
    StartVoice();
  }
}

}  // namespace Gs
