// AudioClip: a decoded sound, 16-bit PCM in memory, shared by every source
// that plays it (std::shared_ptr: caches, sources and the device's copy all
// point at it and none owns it alone).
//
// Clips are decoded from WAV (PCM 8/16/24/32-bit or 32-bit float, plain or
// extensible) or Ogg Vorbis bytes when loaded, so a clip's length is known
// without a device and bad data is caught at load: it gives none and one
// error line naming the clip.
//
// A long Ogg track takes tens of milliseconds to decode, more than a frame:
// LoadInBackground reads and checks its headers at once (so the length is
// known and a broken header is refused as above) and decodes the samples on
// a worker thread. Until they are in, ready() is false and a device leaves
// the clip silent; data() waits for them. A stream that breaks past its
// headers logs one error line naming the clip when its samples are taken,
// and plays as silence for its stated length.
//
// Threading: a clip is used on the main thread only; its background decode
// touches nothing but its own copy of the bytes, and hands its samples over
// through a future.
#pragma once
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Gs {

// What a background decode hands over: the samples, or why there are none.
struct DecodedSamples {
  std::vector<int16_t> pcm;
  std::string error;
};

// What a device keeps on a clip: its own copy of the samples.
struct AudioClipDeviceData {
  virtual ~AudioClipDeviceData() = default;
};

class AudioClip {
 public:
  // Decodes WAV or Ogg Vorbis bytes, told apart by their header.
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::string& name, std::span<const uint8_t> bytes);
  // The same, with an Ogg Vorbis stream's samples decoded on a worker thread.
  static std::shared_ptr<AudioClip> LoadInBackground(const std::string& name, std::span<const uint8_t> bytes);
  // A clip from interleaved samples: `pcm.size()` must be a multiple of `channels`.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int channels, int frequency,
                                           std::vector<int16_t> pcm);

  AudioClip(std::string clipName, int channelCount, int sampleRate, std::vector<int16_t> pcm);
  // A clip of `frames` frames whose samples are still being decoded.
  AudioClip(std::string clipName, int channelCount, int sampleRate, int frames, std::future<DecodedSamples> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;
  int channels() const { return channelCount; }
  int frequency() const { return sampleRate; }
  // Sample frames per channel.
  int samples() const { return frameCount; }
  // Seconds.
  float length() const { return static_cast<float>(lengthSeconds); }
  double lengthAsDouble() const { return lengthSeconds; }
  // Whether the samples are in (always, but for a background decode still running).
  bool ready() const;
  // Interleaved 16-bit samples, native byte order; waits for a background decode.
  const std::vector<int16_t>& data() const { return *sharedData(); }
  // The same samples, shared, for a device that plays them where they lie.
  const std::shared_ptr<const std::vector<int16_t>>& sharedData() const;

  // The device's converted copy, made on first play and freed with the clip.
  mutable std::shared_ptr<AudioClipDeviceData> deviceData;

 private:
  int channelCount;
  int sampleRate;
  int frameCount;
  double lengthSeconds;
  void TakeDecoded() const;
  mutable std::shared_ptr<const std::vector<int16_t>> pcmData;
  mutable std::future<DecodedSamples> decoding;
};

}  // namespace Gs
