// AudioClip: a decoded sound, 16-bit PCM in memory, shared by every source
// that plays it (std::shared_ptr: caches, sources and the device's copy all
// point at it and none owns it alone).
//
// Clips are decoded from WAV (PCM 8/16/24/32-bit or 32-bit float, plain or
// extensible) or Ogg Vorbis bytes when loaded, so a clip's length is known
// without a device and bad data is caught at load: it gives none and one
// error line naming the clip. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Gs {

// What a device keeps on a clip: its own copy of the samples.
struct AudioClipDeviceData {
  virtual ~AudioClipDeviceData() = default;
};

class AudioClip {
 public:
  // Decodes WAV or Ogg Vorbis bytes, told apart by their header.
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::string& name, std::span<const uint8_t> bytes);
  // A clip from interleaved samples: `pcm.size()` must be a multiple of `channels`.
  static std::shared_ptr<AudioClip> Create(const std::string& name, int channels, int frequency,
                                           std::vector<int16_t> pcm);

  AudioClip(std::string clipName, int channelCount, int sampleRate, std::vector<int16_t> pcm);

  std::string name;
  int channels() const { return channelCount; }
  int frequency() const { return sampleRate; }
  // Sample frames per channel.
  int samples() const { return frameCount; }
  // Seconds.
  float length() const { return static_cast<float>(lengthSeconds); }
  double lengthAsDouble() const { return lengthSeconds; }
  // Interleaved 16-bit samples, native byte order.
  const std::vector<int16_t>& data() const { return pcmData; }

  // The device's converted copy, made on first play and freed with the clip.
  mutable std::shared_ptr<AudioClipDeviceData> deviceData;

 private:
  int channelCount;
  int sampleRate;
  int frameCount;
  double lengthSeconds;
  std::vector<int16_t> pcmData;
};

}  // namespace Gs
