/*
 * Turns WAV or Ogg Vorbis bytes into interleaved 16-bit samples and wraps them in clips. Decode
 * picks a decoder by the leading bytes, and both decoders return a DecodeResult that carries
 * either samples or a reason, which the loaders log before returning null. For background loading,
 * ProbeOgg reads the headers first, a worker runs DecodeOgg on its own copy of the bytes, and the
 * result waits in a future. The first ready() that finds it finished, or the first sharedData(),
 * takes it through TakeDecoded, which fits the samples to the length already announced.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <chrono>
#include <climits>
#include <optional>
#include <system_error>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/core/BitCast.h"
#include "engine/log/Log.h"

// [SECTION] helpers
// [SECTION] WAV
// [SECTION] Ogg Vorbis
// [SECTION] AudioClip

namespace Gs {

namespace {

// ---- [SECTION] helpers ----

struct Decoded {
  // Samples are interleaved, so the size of pcm is frames times channels.
  int channels = 0;
  int frequency = 0;
  std::vector<int16_t> pcm;
};

// A decode either yields samples or says why not.
struct DecodeResult {
  std::optional<Decoded> clip;
  std::string error;
};

// Leaves clip empty, which is what callers test; the reason is passed up rather than logged here,
// because the decoders do not know the clip's name.
DecodeResult Fail(std::string why) { return {std::nullopt, std::move(why)}; }

// These limits are shared by both decoders, the header probe and Create. The lower bound of 1
// tested beside them keeps later divisions by channels or rate away from zero.
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 768000;

// Bytes are combined by shifts, so the result does not depend on the host's byte order or on the
// alignment of p. The caller must have checked that enough bytes remain.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Clamps to -1..1 and scales by 32767, so 1.0 gives 32767, -1.0 gives -32767 and 2.0 also gives
// 32767. NaN is handled first because clamp would let it through to lrint.
int16_t FromFloat(double v) {
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<int16_t>(std::lrint(v * 32767.0));
}

// ---- [SECTION] WAV ----

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

// Walks the chunks to gather the format and the place of the samples, and converts only
// afterwards, so the order of the two chunks does not matter. Unknown chunks are stepped over, and
// if a kind is repeated the last one counts.
DecodeResult DecodeWav(std::span<const uint8_t> in) {
  const uint8_t* base = in.data();
  const size_t size = in.size();
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t frequency = 0;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;

  // Chunks follow the 12-byte RIFF header; sizes are 32-bit and padded to even.
  uint64_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = base + at;
    uint64_t declared = ReadU32(chunk + 4);
    // The declared size is cut to what the buffer holds, and body is read only within this amount.
    // The subtraction cannot wrap, since the loop condition guarantees at + 8 <= size.
    uint64_t available = std::min<uint64_t>(declared, size - at - 8);
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (available < 16) return Fail("format chunk too short");
      format = ReadU16(body);
      channels = ReadU16(body + 2);
      frequency = ReadU32(body + 4);
      blockAlign = ReadU16(body + 12);
      bits = ReadU16(body + 14);
      if (format == kWaveExtensible) {
        // The real format code of an extensible header sits at offset 24 of the chunk, beyond the
        // 16 bytes checked above, hence the second length test.
        if (available < 40) return Fail("extensible format chunk too short");
        format = ReadU16(body + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Streaming writers leave the size at its maximum; take what is there.
      samples = body;
      sampleBytes = static_cast<size_t>(available);
    }
    // Advances by the declared size, not the available one, so a truncated chunk ends the loop. An
    // odd size of 5 moves on by 8 + 5 + 1 = 14. The 64-bit position keeps a 32-bit maximum size
    // from wrapping around to an earlier chunk.
    at += 8 + declared + (declared & 1);
  }

  if (!haveFormat) return Fail("no format chunk");
  if (!samples) return Fail("no data chunk");
  if (channels < 1 || channels > kMaxChannels) return Fail("unsupported channel count " + std::to_string(channels));
  if (frequency < 1 || frequency > kMaxFrequency) return Fail("unsupported sample rate " + std::to_string(frequency));
  bool pcmOk = format == kWavePcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool floatOk = format == kWaveFloat && (bits == 32 || bits == 64);
  if (!pcmOk && !floatOk) {
    return Fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
  }
  size_t bytesPerSample = bits / 8u;
  // For 24-bit stereo this demands 2 * 3 = 6. Because channels and bytesPerSample are at least 1
  // by now, a match also proves blockAlign is not zero before the division below.
  if (blockAlign != channels * bytesPerSample) return Fail("block size does not match the sample format");

  // Rounds down, so an incomplete last frame is left out: 20 bytes at 6 per frame give 3 frames.
  // This also bounds the reads in the loop, which consumes exactly frames * blockAlign bytes.
  size_t frames = sampleBytes / blockAlign;
  Decoded out;
  out.channels = channels;
  out.frequency = static_cast<int>(frequency);
  out.pcm.resize(frames * channels);
  const uint8_t* p = samples;
  for (int16_t& s : out.pcm) {
    if (format == kWaveFloat) {
      if (bits == 32) {
        // The bits are assembled as an integer first and then reinterpreted, which keeps the float
        // right on either byte order.
        s = FromFloat(BitCast<float>(ReadU32(p)));
      } else {
        uint64_t raw = ReadU32(p) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
        s = FromFloat(BitCast<double>(raw));
      }
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      s = static_cast<int16_t>((p[0] - 128) * 256);
    } else {
      // Little-endian signed: the top two bytes are the 16-bit sample.
      s = static_cast<int16_t>(ReadU16(p + bytesPerSample - 2));
    }
    p += bytesPerSample;
  }
  return {std::move(out), {}};
}

// ---- [SECTION] Ogg Vorbis ----

struct MemoryReader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// Follows fread: it returns whole items, not bytes, and fewer than asked near the end. With 10
// bytes left and items of 4, it copies 8 and returns 2.
size_t ReadMemory(void* dst, size_t size, size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (r->bytes.size() - r->at) / size);
  std::memcpy(dst, r->bytes.data() + r->at, items * size);
  r->at += items * size;
  return items;
}

// Follows fseek: 0 on success, -1 on failure. A target outside the data is refused and the
// position stays put; the exact end is allowed, where the next read returns 0.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  ogg_int64_t origin = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                            : static_cast<ogg_int64_t>(r->bytes.size());
  ogg_int64_t target = origin + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->at = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Owns an open OggVorbis_File.
struct VorbisFile {
  OggVorbis_File file{};
  // Set only once ov_open_callbacks has succeeded, because vorbisfile cleans up after a failed
  // open itself and ov_clear must not follow one.
  bool open = false;
  ~VorbisFile() {
    if (open) ov_clear(&file);
  }
};

DecodeResult DecodeOgg(std::span<const uint8_t> in) {
  // Declared before vf so that it is destroyed after it: vorbisfile holds a pointer to the reader
  // until ov_clear.
  MemoryReader reader{in};
  // The null entry is the close callback; there is nothing to close, as the bytes belong to the
  // caller.
  ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  VorbisFile vf;
  if (ov_open_callbacks(&reader, &vf.file, nullptr, 0, callbacks) != 0) return Fail("not a readable Ogg Vorbis stream");
  vf.open = true;
  vorbis_info* info = ov_info(&vf.file, -1);
  if (!info) return Fail("no stream information");
  if (info->channels < 1 || info->channels > kMaxChannels) {
    return Fail("unsupported channel count " + std::to_string(info->channels));
  }
  if (info->rate < 1 || info->rate > kMaxFrequency) {
    return Fail("unsupported sample rate " + std::to_string(info->rate));
  }

  Decoded out;
  out.channels = info->channels;
  out.frequency = static_cast<int>(info->rate);
  ogg_int64_t total = ov_pcm_total(&vf.file, -1);
  // Only a reservation to avoid regrowth; the samples actually read decide the final size.
  if (total > 0) out.pcm.reserve(static_cast<size_t>(total) * static_cast<size_t>(out.channels));

  constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  char buffer[16384];
  int section = 0;
  // Holds the section last seen, -1 before the first block. The first block only records its
  // section; each later change compares the new stream with the format taken at the start, since
  // one clip has a single channel count and rate.
  int firstSection = -1;
  for (;;) {
    // Asks for signed 2-byte samples in native byte order, which is why the bytes can be copied
    // straight into int16_t below. The return value counts bytes, 0 at the end, negative on error.
    long got = ov_read(&vf.file, buffer, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: skip it and go on
    if (got < 0) return Fail("corrupt Vorbis data");
    if (section != firstSection) {
      vorbis_info* now = ov_info(&vf.file, section);
      if (firstSection >= 0 && (!now || now->channels != out.channels || now->rate != out.frequency)) {
        return Fail("chained streams change the sample format");
      }
      firstSection = section;
    }
    size_t count = static_cast<size_t>(got) / sizeof(int16_t);
    size_t old = out.pcm.size();
    out.pcm.resize(old + count);
    std::memcpy(out.pcm.data() + old, buffer, count * sizeof(int16_t));
  }
  // A partial frame can only come from a broken stream; drop it.
  out.pcm.resize(out.pcm.size() - out.pcm.size() % static_cast<size_t>(out.channels));
  return {std::move(out), {}};
}

// What an Ogg stream's headers say, without decoding a sample.
struct OggHeader {
  int channels = 0;
  int frequency = 0;
  int64_t frames = 0;  // 0 when the stream does not say
  std::string error;
};

// Makes the same checks as DecodeOgg with the same messages, so a bad header reads alike in the
// log whichever way the clip was loaded.
OggHeader ProbeOgg(std::span<const uint8_t> in) {
  MemoryReader reader{in};
  ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  VorbisFile vf;
  OggHeader h;
  if (ov_open_callbacks(&reader, &vf.file, nullptr, 0, callbacks) != 0) {
    h.error = "not a readable Ogg Vorbis stream";
    return h;
  }
  vf.open = true;
  vorbis_info* info = ov_info(&vf.file, -1);
  if (!info) {
    h.error = "no stream information";
  } else if (info->channels < 1 || info->channels > kMaxChannels) {
    h.error = "unsupported channel count " + std::to_string(info->channels);
  } else if (info->rate < 1 || info->rate > kMaxFrequency) {
    h.error = "unsupported sample rate " + std::to_string(info->rate);
  } else {
    h.channels = info->channels;
    h.frequency = static_cast<int>(info->rate);
    // Chained streams may change format part-way; only a plain one is taken on trust.
    const ogg_int64_t total = ov_streams(&vf.file) == 1 ? ov_pcm_total(&vf.file, -1) : 0;
    // A clip counts frames in an int, so a larger total is reported as 0, as is an unknown one.
    // That sends LoadInBackground to the full decode, which finds the length itself.
    h.frames = total > 0 && total <= INT32_MAX ? static_cast<int64_t>(total) : 0;
  }
  return h;
}

DecodeResult Decode(std::span<const uint8_t> bytes) {
  // The size test comes first so that neither comparison reads past the end; it also covers the
  // 12-byte header that DecodeWav skips.
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    return DecodeWav(bytes);
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes);
  if (bytes.empty()) return Fail("no data");
  return Fail("not a WAV or Ogg Vorbis file");
}

void LogDecodeFailure(const std::string& name, const std::string& why) {
  Debug::LogError("AudioClip \"" + name + "\" could not be decoded: " + why);
}

}  // namespace

// ---- [SECTION] AudioClip ----

AudioClip::AudioClip(std::string clipName, int channelCount_, int sampleRate_, std::vector<int16_t> pcm)
    : name(std::move(clipName)),
      channelCount(channelCount_),
      sampleRate(sampleRate_),
      pcmData(std::make_shared<const std::vector<int16_t>>(std::move(pcm))) {
  // Needs at least one channel, which LoadFromMemory and Create ensure before constructing. 88200
  // samples in 2 channels make 44100 frames, one second at 44100 Hz.
  frameCount = static_cast<int>(pcmData->size() / static_cast<size_t>(channelCount));
  lengthSeconds = static_cast<double>(frameCount) / sampleRate;
}

// pcmData stays null until TakeDecoded fills it, so samples must be reached through sharedData()
// or data(). Name, format and length are valid at once.
AudioClip::AudioClip(std::string clipName, int channelCount_, int sampleRate_, int frames,
                     std::future<DecodedSamples> samples)
    : name(std::move(clipName)),
      channelCount(channelCount_),
      sampleRate(sampleRate_),
      frameCount(frames),
      lengthSeconds(static_cast<double>(frames) / sampleRate_),
      decoding(std::move(samples)) {}

// A decode still running is waited for (the future's own destructor does it).
AudioClip::~AudioClip() = default;

bool AudioClip::ready() const {
  if (decoding.valid()) {
    // A zero wait only polls. When the decode has finished, the samples are taken right here, so a
    // decode failure may be logged by this call.
    if (decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    TakeDecoded();
  }
  return true;
}

const std::shared_ptr<const std::vector<int16_t>>& AudioClip::sharedData() const {
  // Blocks until the worker is done. get() leaves the future invalid, so later calls skip this and
  // return the same vector.
  if (decoding.valid()) TakeDecoded();
  return pcmData;
}

void AudioClip::TakeDecoded() const {
  DecodedSamples decoded = decoding.get();
  if (!decoded.error.empty()) {
    LogDecodeFailure(name, decoded.error);
    // Emptied so that the resize below fills the entire clip with zeros, which is silence.
    decoded.pcm.clear();
  }
  // The length was promised from the headers: the samples keep to it.
  decoded.pcm.resize(static_cast<size_t>(frameCount) * static_cast<size_t>(channelCount));
  pcmData = std::make_shared<const std::vector<int16_t>>(std::move(decoded.pcm));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::string& name, std::span<const uint8_t> bytes) {
  DecodeResult result = Decode(bytes);
  if (!result.clip) {
    LogDecodeFailure(name, result.error);
    return nullptr;
  }
  // The frame count is stored as an int, so a longer clip is refused before the constructor
  // narrows it.
  if (result.clip->pcm.size() / static_cast<size_t>(result.clip->channels) > static_cast<size_t>(INT32_MAX)) {
    LogDecodeFailure(name, "too long");
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, result.clip->channels, result.clip->frequency, std::move(result.clip->pcm));
}

std::shared_ptr<AudioClip> AudioClip::LoadInBackground(const std::string& name, std::span<const uint8_t> bytes) {
  // Only Ogg Vorbis goes to a worker. WAV, empty and unrecognised data take the direct path, which
  // also reports what is wrong with them.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return LoadFromMemory(name, bytes);
  OggHeader header = ProbeOgg(bytes);
  if (!header.error.empty()) {
    LogDecodeFailure(name, header.error);
    return nullptr;
  }
  if (header.frames <= 0) return LoadFromMemory(name, bytes);
  std::future<DecodedSamples> samples;
  try {
    // The worker owns a copy because the caller's bytes may be gone once this function returns. It
    // reports an error through the result instead of logging it, so the log line is written by
    // whoever takes the samples.
    samples = std::async(std::launch::async, [copy = std::vector<uint8_t>(bytes.begin(), bytes.end())] {
      DecodeResult result = DecodeOgg(copy);
      if (!result.clip) return DecodedSamples{{}, std::move(result.error)};
      return DecodedSamples{std::move(result.clip->pcm), {}};
    });
  } catch (const std::system_error&) {
    return LoadFromMemory(name, bytes);  // no thread to be had: decode here
  }
  return std::make_shared<AudioClip>(name, header.channels, header.frequency, static_cast<int>(header.frames),
                                     std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int channels, int frequency,
                                             std::vector<int16_t> pcm) {
  // The channel test must stay ahead of the remainder, which would otherwise divide by zero. 5
  // samples in 2 channels are refused; an empty vector passes and gives a clip of length 0.
  if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency ||
      pcm.size() % static_cast<size_t>(channels) != 0) {
    Debug::LogError("AudioClip \"" + name + "\" could not be created: bad channel count, rate or sample count");
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, channels, frequency, std::move(pcm));
}

}  // namespace Gs
