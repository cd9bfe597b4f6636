/*
 * Plays clips on SDL_mixer channels, one voice to a channel, and names voices to callers by
 * numbers that keep counting up. Opening the device settles the output format; starting a voice
 * then fetches or makes the clip's samples in that format, reclaims finished channels, takes a
 * free one and plays on it. No callback reports the end of a voice: later calls learn of it by
 * asking the mixer. The mixer reads sample memory through raw pointers, so a channel must have
 * finished or been halted before its samples are let go.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace Gs {

namespace {

bool deviceOpen = false;
// Starts at 1, so the 0 in a fresh ClipSamples matches no device. Samples carrying an earlier
// device's number are rebuilt, since the new device may use another format.
uint64_t nextSerial = 1;

// A clip's samples in the device's format. The chunk points into the
// clip's own samples when the device takes them as they are, else into a
// converted copy; neither changes once made, and channels hold this while
// they play it.
struct ClipSamples final : AudioClipDeviceData {
  uint64_t deviceSerial = 0;
  // Set only when the chunk points into the clip's own vector, which it keeps alive; otherwise
  // bytes owns the samples.
  std::shared_ptr<const std::vector<int16_t>> shared;
  std::vector<Uint8> bytes;
  Mix_Chunk chunk{};
};

// Clamps to 0..1, then rounds onto SDL_mixer's 0..128 scale: 0.5 gives 64 and 2.0 gives 128. A
// negative or NaN gain fails the comparison and gives 0.
int ToMixVolume(float gain) {
  float g = gain > 0 ? std::min(gain, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

// The channels vector is indexed by mixer channel number, so it must grow together with
// Mix_AllocateChannels. The voiceChannel map leads back from a voice to its index.
struct SdlAudio::State {
  struct Channel {
    int64_t voice = -1;
    bool paused = false;  // paused by its source (the global hold is separate)
    int volume = MIX_MAX_VOLUME;
    std::shared_ptr<ClipSamples> samples;
    std::unique_ptr<Mix_Chunk> tail;  // the rest of the clip, for a start past 0
  };

  uint64_t serial = 0;
  int frequency = 0;
  int speakers = 0;
  int frameBytes = 0;
  Uint16 format = 0;
  bool allPaused = false;
  int64_t nextVoice = 1;
  std::vector<Channel> channels;
  std::unordered_map<int64_t, int> voiceChannel;

  // The channel still playing (or paused on) `voice`, or -1.
  int Find(int64_t voice) const {
    auto it = voiceChannel.find(voice);
    if (it == voiceChannel.end()) return -1;
    int c = it->second;
    // A voice that has played out stays in the map until a sweep, so the mixer is asked as well.
    // Mix_Playing counts paused channels too, so a paused voice is still found.
    return channels[static_cast<size_t>(c)].voice == voice && Mix_Playing(c) ? c : -1;
  }

  // Drops the channel's hold on its samples, so call it only once the mixer has stopped reading
  // them.
  void Release(int c) {
    Channel& ch = channels[static_cast<size_t>(c)];
    if (ch.voice >= 0) voiceChannel.erase(ch.voice);
    ch = Channel{};
  }

  // Lets go of the samples of channels that have finished.
  void Sweep() {
    for (size_t c = 0; c < channels.size(); ++c) {
      if (channels[c].voice >= 0 && !Mix_Playing(static_cast<int>(c))) Release(static_cast<int>(c));
    }
  }

  // Call Sweep first: a finished channel that still carries its voice number is not counted as
  // free. Growing resizes the vector, so take references to its elements only after this returns.
  int FreeChannel() {
    for (size_t c = 0; c < channels.size(); ++c) {
      if (channels[c].voice < 0 && !Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    int have = static_cast<int>(channels.size());
    // Doubles the count, with a floor of 8: 16 busy channels become 32, and index 16, the first
    // new one, is returned.
    int now = Mix_AllocateChannels(std::max(have * 2, 8));
    if (now <= have) return -1;
    channels.resize(static_cast<size_t>(now));
    return have;
  }

  // Returns samples cached on the clip if this device made them, else builds and caches them. A
  // null result caches nothing, so a later start tries again.
  std::shared_ptr<ClipSamples> SamplesFor(const AudioClip& clip) {
    if (auto existing = std::dynamic_pointer_cast<ClipSamples>(clip.deviceData);
        existing && existing->deviceSerial == serial) {
      return existing;
    }
    // A clip still decoding stays silent until its samples are in.
    if (!clip.ready()) return nullptr;
    auto samples = std::make_shared<ClipSamples>();
    samples->deviceSerial = serial;
    const std::vector<int16_t>& pcm = clip.data();
    size_t srcBytes = pcm.size() * sizeof(int16_t);
    // SDL's converter and the cvt.len field count bytes in an int.
    if (srcBytes > static_cast<size_t>(INT_MAX)) {
      Debug::LogError("SdlAudio: clip \"" + clip.name + "\" is too long to play");
      return nullptr;
    }
    SDL_AudioCVT cvt;
    // The result is negative on error, 0 when the formats already match and positive when a
    // conversion is needed.
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), format,
                                 static_cast<Uint8>(speakers), frequency);
    if (need < 0) {
      Debug::LogError("SdlAudio: clip \"" + clip.name + "\" cannot be converted for the device: " + SDL_GetError());
      return nullptr;
    }
    Uint8* base = nullptr;
    size_t have = 0;
    if (need == 0 || srcBytes == 0) {
      // A track of several megabytes is played where it lies, not copied.
      samples->shared = clip.sharedData();
      base = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples->shared->data()));
      have = srcBytes;
    } else {
      // SDL converts in place, so the buffer must have room for the largest intermediate stage,
      // len_mult times the source. It is cut to the real length, len_cvt, afterwards.
      samples->bytes.resize(srcBytes * static_cast<size_t>(cvt.len_mult));
      std::memcpy(samples->bytes.data(), pcm.data(), srcBytes);
      cvt.buf = samples->bytes.data();
      cvt.len = static_cast<int>(srcBytes);
      if (SDL_ConvertAudio(&cvt) != 0) {
        Debug::LogError("SdlAudio: clip \"" + clip.name + "\" cannot be converted for the device: " + SDL_GetError());
        return nullptr;
      }
      samples->bytes.resize(static_cast<size_t>(cvt.len_cvt));
      base = samples->bytes.data();
      have = samples->bytes.size();
    }
    // Cuts a trailing partial frame: with 4-byte frames, 10 bytes become 8. The leading 0 in the
    // chunk tells SDL_mixer that it does not own the buffer.
    size_t whole = have - have % static_cast<size_t>(frameBytes);
    samples->chunk = Mix_Chunk{0, base, static_cast<Uint32>(whole), MIX_MAX_VOLUME};
    clip.deviceData = samples;
    return samples;
  }
};

// ---- opening and closing ----

std::shared_ptr<SdlAudio> SdlAudio::Open(const Options& options) {
  if (deviceOpen) {
    Debug::LogError("SdlAudio: an audio device is already open");
    return nullptr;
  }
  if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("SdlAudio: no audio, sound is off: ") + SDL_GetError());
    return nullptr;
  }
  // Only the rate and speaker count may differ from the request; the sample format stays 16-bit.
  // The real values are read back below.
  if (Mix_OpenAudioDevice(options.frequency, AUDIO_S16SYS, options.channels, options.chunkSize, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    Debug::LogWarning(std::string("SdlAudio: no audio, sound is off: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->serial = nextSerial++;
  Mix_QuerySpec(&state->frequency, &state->format, &state->speakers);
  // Bytes for one sample on every speaker: 16 bits / 8 * 2 speakers = 4.
  state->frameBytes = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(state->format)) / 8 * state->speakers);
  int channels = Mix_AllocateChannels(std::max(1, options.mixChannels));
  state->channels.resize(static_cast<size_t>(channels));
  deviceOpen = true;
  return std::shared_ptr<SdlAudio>(new SdlAudio(std::move(state)));
}

SdlAudio::SdlAudio(std::unique_ptr<State> s) : state(std::move(s)) {}

// Halting comes first because the state, and with it the samples the channels hold, is destroyed
// only after this body has run.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

int SdlAudio::frequency() const { return state->frequency; }
int SdlAudio::speakerChannels() const { return state->speakers; }
int SdlAudio::mixChannels() const { return static_cast<int>(state->channels.size()); }
int SdlAudio::ChannelOf(int64_t voice) const { return state->Find(voice); }

// ---- voices ----

int64_t SdlAudio::StartVoice(const AudioClip& clip, bool loop, float gain, double offsetSeconds, bool paused) {
  std::shared_ptr<ClipSamples> samples = state->SamplesFor(clip);
  if (!samples) return -1;
  Uint32 length = samples->chunk.alen;
  double frames = offsetSeconds > 0 ? std::floor(offsetSeconds * state->frequency) : 0.0;
  // Clamped as a double, before the cast, so a huge offset cannot overflow 32 bits. At 44100 Hz
  // with 4-byte frames, 0.5 s is 22050 frames, or byte 88200.
  Uint32 offset = static_cast<Uint32>(std::min(frames * state->frameBytes, static_cast<double>(length)));
  offset -= offset % static_cast<Uint32>(state->frameBytes);
  if (offset >= length) return -1;

  state->Sweep();
  int c = state->FreeChannel();
  if (c < 0) {
    Debug::LogError(std::string("SdlAudio: no free mixer channel: ") + Mix_GetError());
    return -1;
  }
  State::Channel& ch = state->channels[static_cast<size_t>(c)];
  Mix_Chunk* chunk = &samples->chunk;
  // The tail chunk points into the same buffer as the full one, so ch.samples must be held along
  // with it.
  if (offset > 0) {
    ch.tail =
        std::make_unique<Mix_Chunk>(Mix_Chunk{0, samples->chunk.abuf + offset, length - offset, MIX_MAX_VOLUME});
    chunk = ch.tail.get();
    loop = false;  // the source starts the full loop when the rest has played
  }
  ch.samples = std::move(samples);
  ch.volume = ToMixVolume(gain);
  // A voice that starts held must not sound for the moment between play and pause.
  bool hold = paused || state->allPaused;
  Mix_Volume(c, hold ? 0 : ch.volume);
  if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0) {
    Debug::LogError("SdlAudio: clip \"" + clip.name + "\" could not be played: " + Mix_GetError());
    ch = State::Channel{};
    return -1;
  }
  if (hold) {
    Mix_Pause(c);
    Mix_Volume(c, ch.volume);
  }
  // Stores the caller's own request, not hold: a voice held only by the global pause must resume
  // when that is lifted.
  ch.paused = paused;
  ch.voice = state->nextVoice++;
  state->voiceChannel[ch.voice] = c;
  return ch.voice;
}

// Halts before releasing, because the mixer may still be reading the samples. An unknown or
// already released voice is ignored.
void SdlAudio::StopVoice(int64_t voice) {
  auto it = state->voiceChannel.find(voice);
  if (it == state->voiceChannel.end()) return;
  int c = it->second;
  if (Mix_Playing(c)) Mix_HaltChannel(c);
  state->Release(c);
}

void SdlAudio::SetVoicePaused(int64_t voice, bool paused) {
  int c = state->Find(voice);
  if (c < 0) return;
  // Recorded even during a global hold, so lifting the hold knows which voices to leave paused.
  state->channels[static_cast<size_t>(c)].paused = paused;
  if (paused) {
    Mix_Pause(c);
  } else if (!state->allPaused) {
    Mix_Resume(c);
  }
}

void SdlAudio::SetVoiceGain(int64_t voice, float gain) {
  int c = state->Find(voice);
  if (c < 0) return;
  State::Channel& ch = state->channels[static_cast<size_t>(c)];
  ch.volume = ToMixVolume(gain);
  Mix_Volume(c, ch.volume);
}

bool SdlAudio::IsVoiceActive(int64_t voice) const { return state->Find(voice) >= 0; }

void SdlAudio::SetMasterGain(float gain) { Mix_MasterVolume(ToMixVolume(gain)); }

// Lifting the hold resumes channels one by one: if voices A and B were playing and B was paused by
// its source, only A sounds again.
void SdlAudio::SetAllPaused(bool paused) {
  state->allPaused = paused;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  for (size_t c = 0; c < state->channels.size(); ++c) {
    const State::Channel& ch = state->channels[c];
    if (ch.voice >= 0 && !ch.paused) Mix_Resume(static_cast<int>(c));
  }
}

}  // namespace Gs
