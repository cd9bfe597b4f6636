// A content pack for the sound tests: the bundle "music/clip.ab" with a few
// short WAV clips (one of them too short to hear twice), packed into a temp
// "ab_local" and loaded through the asset manager, and an addressable
// address for one clip. Also a host component that routines run on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "helper/asset/AssetManager.h"
#include "tests/addressables/PackFixture.h"

namespace GapstrideTest {

// Mono 16-bit PCM at 8000 Hz, `frames` samples of a square wave.
inline std::string MakeTestWav(int frames) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 20) % 2 ? 8000 : -8000;
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
  };
  uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string w = "RIFF";
  u32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);      // PCM
  u16(w, 1);      // mono
  u32(w, 8000);   // rate
  u32(w, 16000);  // bytes per second
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, dataBytes);
  for (int16_t s : pcm) u16(w, static_cast<uint16_t>(s));
  return w;
}

// A component to start routines on.
class RoutineHost : public Gs::Component {};

class SoundPack {
 public:
  // "button" and "perfect" last 1 s, "tick" 0.05 s, "theme" 2 s; "boom" is
  // also reachable at the address "sfx/boom".
  SoundPack() : pack("sound") {
    size_t b = pack.Bundle("music/clip.ab");
    pack.Asset(b, "button", "audioclip", "clips/button.wav", MakeTestWav(8000));
    pack.Asset(b, "perfect", "audioclip", "clips/perfect.wav", MakeTestWav(8000));
    pack.Asset(b, "tick", "audioclip", "clips/tick.wav", MakeTestWav(400));
    pack.Asset(b, "theme", "audioclip", "music/theme.wav", MakeTestWav(16000));
    pack.Asset(b, "boom", "audioclip", "clips/boom.wav", MakeTestWav(8000));
    pack.Asset(b, "broken", "audioclip", "clips/broken.wav", "RIFF-not-really");
    pack.Addressable("sfx/boom", "music/clip.ab", "boom");
    packed = pack.Pack().ok;
  }

  // Loads "music/clip.ab" through the asset manager; true once it reported.
  bool Load(Gs::Engine& engine) {
    bool reported = false;
    VoGameFrameworkHelper::AssetManager::Instance()->LoadAssetBundle(
        "music", "clip", [&reported](const std::string& name) { reported = reported || name == "music/clip.ab"; });
    return StepUntil(engine, [&] { return reported; });
  }

  PackFixture pack;
  bool packed = false;
};

}  // namespace GapstrideTest
