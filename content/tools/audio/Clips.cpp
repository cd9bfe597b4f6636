// The effect clips. Each is a short recipe on the synth; peaks are set per clip
// so the click stays discreet and the impacts read over the music.
#include "content/tools/audio/Clips.h"

#include <cmath>
#include <functional>

#include "content/tools/audio/Synth.h"
#include "content/tools/core/Parallel.h"

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

Samples Make(double seconds, const std::function<double(double t, size_t i)>& f) {
  Samples s(static_cast<size_t>(SecondsToSamples(seconds)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(f(static_cast<double>(i) / kSampleRate, i));
  return s;
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
struct Glide {
  double f0, f1, glide, phase = 0;
  double Next(double t) {
    double k = std::min(1.0, t / glide);
    phase += f0 * std::pow(f1 / f0, k) / kSampleRate;
    return std::sin(kTwoPi * phase);
  }
};

// Band-passed noise whose centre follows `centre(t)`.
Samples Swish(double seconds, uint64_t seed, const std::function<double(double)>& centre,
              const std::function<double(double)>& env) {
  Noise n(seed);
  Svf f;
  return Make(seconds, [&](double t, size_t) {
    f.Set(centre(t), 2.0);
    f.Process(n.Next());
    return f.band * env(t);
  });
}

// Decaying inharmonic partials: struck wood or metal.
Samples Modal(double seconds, const std::vector<std::pair<double, double>>& partials, double gainFalloff) {
  return Make(seconds, [&](double t, size_t) {
    double v = 0, g = 1;
    for (const auto& [hz, tau] : partials) {
      v += g * std::exp(-t / tau) * std::sin(kTwoPi * hz * t);
      g *= gainFalloff;
    }
    return v * std::min(1.0, t / 0.0008);
  });
}

Samples Bell(double hz, double decay) { return VoiceFmBell(hz, 0.05, 3.5, 1.4, decay); }

// ---------------------------------------------------------------------------
// [SECTION] Recipes
// ---------------------------------------------------------------------------
Samples Button() {
  Glide g{1250, 680, 0.05};
  Noise n(1);
  auto s = Make(0.12, [&](double t, size_t) { return Perc(t, 0.001, 0.025) * g.Next(t) + std::exp(-t / 0.002) * n.Next() * 0.3; });
  Normalize(s, 0.5);
  return s;
}

Samples StickGrowLoop() {
  // Exactly one second that repeats: every partial and every LFO has a whole number
  // of cycles per second, the grain's noise is a one-second table read in a
  // circle, and the filters run one extra second first so that their state at the
  // end equals their state at the start. The seam is then as smooth as any sample.
  const size_t n = kSampleRate;
  Samples noiseTable(n);
  Noise noise(7);
  for (auto& v : noiseTable) v = noise.Next();
  Samples two(2 * n);
  Svf body, grain;
  grain.Set(2400, 4);
  double sawPhase = 0;
  for (size_t i = 0; i < two.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double lfo = std::sin(kTwoPi * 4 * t);
    sawPhase += 110.0 / kSampleRate;
    sawPhase -= std::floor(sawPhase);
    body.Set(700 + 350 * lfo, 3.0);
    float tone = body.Process(static_cast<float>(SawWave(sawPhase, 110.0 / kSampleRate)));
    double whine = 0.25 * std::sin(kTwoPi * 660 * t) * (0.6 + 0.4 * std::sin(kTwoPi * 2 * t));
    // Creaks: 12 little ticks a second, like a stretching bamboo stick; each tick
    // swells in over 2 ms so the tick train itself has no steps.
    double tickT = std::fmod(t * 12, 1.0) / 12;
    grain.Process(noiseTable[i % n]);
    double tick = std::min(1.0, tickT / 0.002) * std::exp(-tickT / 0.006) *
                  (std::sin(kTwoPi * 1800 * t) * 0.5 + grain.band * 0.8);
    two[i] = static_cast<float>(tone * 0.55 + whine + tick * 0.45);
  }
  Samples s(two.begin() + static_cast<long>(n), two.end());
  Normalize(s, 0.45);
  return s;
}

Samples KickBase() {
  auto s = Swish(0.3, 11, [](double t) { return 700 + 2600 * std::min(1.0, t / 0.12); },
                 [](double t) { return std::sin(kPi * std::min(1.0, t / 0.16)) * (t < 0.16 ? 1 : 0); });
  MixInto(s, DrumKick(1.7), SecondsToSamples(0.05), 0.8);
  return s;
}

Samples Kick() {
  auto s = KickBase();
  Normalize(s, 0.75);
  return s;
}

Samples KickBoing() {
  auto s = Make(0.55, [](double t, size_t) {
    double f = 210 + 140 * std::sin(kTwoPi * 14 * t) * std::exp(-t / 0.2) + 120 * t;
    return Perc(t, 0.004, 0.18) * std::sin(kTwoPi * f * t);
  });
  MixInto(s, DrumKick(1.5), 0, 0.5);
  Normalize(s, 0.75);
  return s;
}

Samples KickZap() {
  double phase = 0;
  Svf lp;
  lp.Set(3000, 1.5);
  auto s = Make(0.32, [&](double t, size_t) {
    double f = 1800 * std::pow(200.0 / 1800.0, std::min(1.0, t / 0.25));
    phase += f / kSampleRate;
    phase -= std::floor(phase);
    return lp.Process(static_cast<float>(SquareWave(phase, f / kSampleRate))) * Perc(t, 0.002, 0.1);
  });
  MixInto(s, DrumKick(1.6), SecondsToSamples(0.03), 0.6);
  Normalize(s, 0.7);
  return s;
}

Samples KickClang() {
  auto s = Modal(0.7, {{520, 0.25}, {1337, 0.18}, {2211, 0.12}, {3170, 0.08}, {4480, 0.05}}, 0.7);
  MixInto(s, DrumKick(1.5), 0, 0.7);
  Normalize(s, 0.75);
  return s;
}

Samples KickMagic() {
  Samples s = KickBase();
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) MixInto(s, Bell(MidiToHz(notes[i]), 0.25), SecondsToSamples(0.04 * i), 0.35);
  MixInto(s, DrumHat(5, 0.12), 0, 0.4);
  Normalize(s, 0.7);
  return s;
}

Samples Fall() {
  // The stick slapping down on the platform: a dry wooden thock.
  auto s = Modal(0.25, {{185, 0.06}, {472, 0.04}, {893, 0.025}, {1460, 0.015}}, 0.6);
  MixInto(s, DrumHat(3, 0.01), 0, 0.6);
  Normalize(s, 0.7);
  return s;
}

Samples Landing() {
  Noise n(21);
  OnePole lp;
  lp.SetLowpass(900);
  auto s = Make(0.3, [&](double t, size_t) { return lp.Lowpass(n.Next()) * Perc(t, 0.002, 0.03) * 2.0; });
  MixInto(s, DrumKick(0.85), 0, 0.9);
  Normalize(s, 0.7);
  return s;
}

Samples Score() {
  Samples s = Bell(MidiToHz(88), 0.25);     // E6
  MixInto(s, Bell(MidiToHz(93), 0.35), SecondsToSamples(0.08), 0.9);  // A6
  FadeOut(s, 0.1);
  Normalize(s, 0.55);
  return s;
}

Samples Perfect() {
  Samples s;
  const double notes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i) MixInto(s, Bell(MidiToHz(notes[i]), 0.3), SecondsToSamples(0.055 * i), 0.6);
  // A shimmer of high noise under the arpeggio.
  auto shimmer = Swish(0.7, 31, [](double) { return 9000.0; }, [](double t) { return Perc(t, 0.05, 0.2) * 0.6; });
  MixInto(s, shimmer, 0, 0.5);
  FadeOut(s, 0.15);
  Normalize(s, 0.65);
  return s;
}

Samples Dead() {
  // A falling slide whistle for the drop, then the thud at the bottom.
  double phase = 0;
  auto s = Make(1.0, [&](double t, size_t) {
    if (t > 0.6) return 0.0;
    double f = 950 * std::pow(170.0 / 950.0, t / 0.6) * (1 + 0.02 * std::sin(kTwoPi * 7 * t));
    phase += f / kSampleRate;
    double env = std::min(1.0, t / 0.02) * (t > 0.5 ? (0.6 - t) / 0.1 : 1.0);
    return std::sin(kTwoPi * phase) * env * 0.6;
  });
  MixInto(s, DrumKick(0.7), SecondsToSamples(0.6), 1.0);
  MixInto(s, DrumSnare(41), SecondsToSamples(0.6), 0.35);
  Normalize(s, 0.8);
  return s;
}

Samples RollUpDown() {
  Glide g{320, 900, 0.12};
  auto s = Make(0.2, [&](double t, size_t) { return g.Next(t) * Perc(t, 0.01, 0.06) * 0.7; });
  auto sw = Swish(0.2, 51, [](double t) { return 1500 + 6000 * t; }, [](double t) { return Perc(t, 0.03, 0.04); });
  MixInto(s, sw, 0, 0.6);
  Normalize(s, 0.6);
  return s;
}

Samples EatingFruit() {
  Samples s;
  for (int i = 0; i < 2; ++i) {
    auto crunch = Swish(0.06, 61 + static_cast<uint64_t>(i), [](double) { return 2600.0; },
                        [](double t) { return Perc(t, 0.002, 0.015); });
    MixInto(s, crunch, SecondsToSamples(0.07 * i), 1.0);
  }
  MixInto(s, Bell(MidiToHz(100), 0.12), SecondsToSamples(0.12), 0.5);  // E7 sparkle
  Glide g{500, 1300, 0.05};
  auto pop = Make(0.1, [&](double t, size_t) { return g.Next(t) * Perc(t, 0.002, 0.03); });
  MixInto(s, pop, SecondsToSamples(0.12), 0.6);
  Normalize(s, 0.65);
  return s;
}

Samples Pop() {
  Glide g{380, 1450, 0.03};
  auto s = Make(0.14, [&](double t, size_t) { return g.Next(t) * Perc(t, 0.002, 0.035); });
  Normalize(s, 0.6);
  return s;
}

Samples HitPlatform() {
  auto s = Modal(0.32, {{240, 0.08}, {611, 0.05}, {1043, 0.03}, {1720, 0.02}}, 0.65);
  MixInto(s, DrumKick(1.2), 0, 0.5);
  MixInto(s, DrumSnare(71), 0, 0.25);
  Normalize(s, 0.75);
  return s;
}

Samples SliceWatermelonBig() {
  auto s = Swish(0.14, 81, [](double t) { return 2500 + 7000 * (t / 0.14); }, [](double t) { return Perc(t, 0.01, 0.05); });
  // The wet splat: low thump, squelchy noise and a few juicy bubbles.
  Noise n(83);
  OnePole lp;
  lp.SetLowpass(1400);
  auto splat = Make(0.45, [&](double t, size_t) {
    return lp.Lowpass(n.Next()) * Perc(t, 0.004, 0.08) * 2.2 + std::sin(kTwoPi * 95 * t) * Perc(t, 0.002, 0.07);
  });
  MixInto(s, splat, SecondsToSamples(0.08), 0.9);
  for (int i = 0; i < 4; ++i) {
    Glide g{300.0 + 90 * i, 700.0 + 120 * i, 0.03};
    auto b = Make(0.06, [&](double t, size_t) { return g.Next(t) * Perc(t, 0.002, 0.015); });
    MixInto(s, b, SecondsToSamples(0.14 + 0.05 * i), 0.3);
  }
  Normalize(s, 0.8);
  return s;
}

Samples SliceNothing() {
  auto s = Swish(0.3, 91, [](double t) { return 600 + 3400 * std::sin(kPi * std::min(1.0, t / 0.22)); },
                 [](double t) { return t < 0.24 ? std::sin(kPi * t / 0.24) : 0.0; });
  Normalize(s, 0.6);
  return s;
}

struct ClipDef {
  const char* name;
  Samples (*make)();
};
const ClipDef kClips[] = {
    {"button", Button},
    {"stick_grow_loop", StickGrowLoop},
    {"kick", Kick},
    {"kick_18", KickBoing},
    {"kick_19", KickZap},
    {"kick_20", KickClang},
    {"kick_24", KickMagic},
    {"fall", Fall},
    {"landing", Landing},
    {"score", Score},
    {"perfect", Perfect},
    {"dead", Dead},
    {"roll_up_down", RollUpDown},
    {"eating_fruit", EatingFruit},
    {"pop_1", Pop},
    {"hit_platform", HitPlatform},
    {"slice_watermelon_big", SliceWatermelonBig},
    {"slice_nothing", SliceNothing},
};

}  // namespace

const std::vector<std::string>& EffectClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& c : kClips) v.emplace_back(c.name);
    return v;
  }();
  return names;
}

void WriteAllClips(const std::string& dir) {
  const size_t n = sizeof(kClips) / sizeof(kClips[0]);
  ParallelFor(n, [&](size_t i) {
    Samples s = kClips[i].make();
    // One-shots end in silence; the loop must not, or it would click at the seam.
    if (std::string(kClips[i].name) != "stick_grow_loop") FadeOut(s, 0.01);
    WriteWav(dir + "/" + kClips[i].name + ".wav", s);
  });
}

}  // namespace ContentTool
