// Decoding arbitrary bytes as an audio clip (WAV or Ogg Vorbis): no crash,
// no leak, and a clip that decodes has a consistent shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Gs::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  auto clip = Gs::AudioClip::LoadFromMemory("fuzz", {data, size});
  if (clip) {
    if (clip->channels() < 1 || clip->frequency() < 1) std::abort();
    if (clip->data().size() != static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels())) {
      std::abort();
    }
  }
  return 0;
}
