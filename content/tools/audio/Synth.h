// Our small synth: oscillators, envelopes, filters, a few instrument voices and
// drums, a loop buffer that wraps note tails around, a reverb, and the WAV and
// Ogg Vorbis writers. Everything is deterministic (seeded noise) so a build
// always produces the same sounds. Plain functions on float samples in [-1, 1].
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ContentTool {

constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

// ---------------------------------------------------------------------------
// [SECTION] Building blocks
// ---------------------------------------------------------------------------
double MidiToHz(double midi);
int SecondsToSamples(double s);

class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed * 2654435761u + 1) {}
  float Next();  // white, [-1, 1]
 private:
  uint64_t s_;
};

// A state-variable filter (Chamberlin), stable for cutoffs well below Nyquist.
class Svf {
 public:
  void Set(double cutoffHz, double q);
  // Returns low-pass; band and high pass are left in the members.
  float Process(float x);
  float low = 0, band = 0, high = 0;

 private:
  double f_ = 0.1, q_ = 1.0;
};

class OnePole {
 public:
  void SetLowpass(double cutoffHz);
  float Lowpass(float x);
  float Highpass(float x) { return x - Lowpass(x); }

 private:
  float a_ = 0.5f, z_ = 0;
};

// Attack-decay-sustain-release amplitude at time t of a note held `hold` seconds.
double Adsr(double t, double hold, double a, double d, double s, double r);
// Exponential decay with time constant tau, after a short linear attack.
double Perc(double t, double attack, double tau);

// Band-limited sawtooth and square steps (polyBLEP).
double PolyBlep(double t, double dt);
double SawWave(double phase, double dt);
double SquareWave(double phase, double dt);

// ---------------------------------------------------------------------------
// [SECTION] Voices: each renders one note into a new buffer (tail included)
// ---------------------------------------------------------------------------
Samples VoicePluck(double hz, double hold, double brightness, double decaySeconds, uint64_t seed);
Samples VoiceFmBell(double hz, double hold, double ratio, double index, double decay);
Samples VoiceRhodes(double hz, double hold);
Samples VoiceFlute(double hz, double hold, uint64_t seed);
Samples VoicePad(double hz, double hold);
Samples VoiceBass(double hz, double hold);
Samples VoiceSynthBass(double hz, double hold);
Samples VoiceSquareLead(double hz, double hold);
Samples VoiceMarimba(double hz, double hold);
Samples VoiceSteelPan(double hz, double hold);

Samples DrumKick(double tune = 1.0);
Samples DrumSnare(uint64_t seed);
Samples DrumHat(uint64_t seed, double decay = 0.04);
Samples DrumShaker(uint64_t seed);
Samples DrumWoodBlock(double hz = 820);
Samples DrumTom(double hz);
Samples DrumBrush(uint64_t seed);
Samples DrumSleighBells(uint64_t seed);
Samples DrumRim();

// ---------------------------------------------------------------------------
// [SECTION] Mixing
// ---------------------------------------------------------------------------
// A stereo loop of fixed length: notes that run past the end continue at the
// start, so the loop is seamless by construction.
class LoopBuffer {
 public:
  explicit LoopBuffer(size_t frames) : l(frames, 0.f), r(frames, 0.f) {}
  size_t frames() const { return l.size(); }
  // Adds `s` at frame `start` with gain and pan (-1 left .. 1 right).
  void Add(const Samples& s, long start, double gain, double pan);
  Samples l, r;
};

// A Schroeder-style stereo reverb applied to the loop as a steady state: the
// loop runs through it twice and the second pass is kept, so the tail of the
// end rings on into the start.
void LoopReverb(LoopBuffer& buf, double wet, double roomSize, double damping);
// Soft saturation and normalisation of the loop to `peak`.
void MasterLoop(LoopBuffer& buf, double peak);

// One-shot helpers for effects.
void Normalize(Samples& s, double peak);
void FadeOut(Samples& s, double seconds);
void MixInto(Samples& dst, const Samples& src, long offset, double gain);

// ---------------------------------------------------------------------------
// [SECTION] Files
// ---------------------------------------------------------------------------
void WriteWav(const std::string& file, const Samples& mono);
// Ogg Vorbis, stereo, variable bit rate at `quality` (-0.1 .. 1).
void WriteOggVorbis(const std::string& file, const Samples& left, const Samples& right, double quality);

}  // namespace ContentTool
