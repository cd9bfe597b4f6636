/*
 * Synthesises notes and drum hits as mono sample vectors, mixes them into a stereo loop and writes
 * WAV or Ogg Vorbis files. A voice sizes its buffer from the hold time plus a tail, then fills it
 * sample by sample from oscillators, filtered noise and an envelope. Oscillator, filter and noise
 * state is local to the call, so the same arguments and seed give the same samples. For a loop,
 * notes go in through LoopBuffer::Add, then LoopReverb, then MasterLoop; mastering has to come
 * last, because reverb added afterwards would move the peak it has set.
 */
#include "content/tools/audio/Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace ContentTool {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// The buffer starts out silent. Seconds must not be negative, because the count is cast to an
// unsigned size.
Samples Alloc(double seconds) { return Samples(static_cast<size_t>(SecondsToSamples(seconds)), 0.f); }
double T(size_t i) { return static_cast<double>(i) / kSampleRate; }
}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Building blocks
// ---------------------------------------------------------------------------
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }
int SecondsToSamples(double s) { return static_cast<int>(std::lround(s * kSampleRate)); }

// Xorshift generator: the sequence depends only on the state, so a seed reproduces its noise
// exactly. The state must be nonzero, since zero shifts and xors to zero for ever.
float Noise::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 7;
  s_ ^= s_ << 17;
  // The top 53 bits divided by 2^52 give 0 up to 2; subtracting 1 centres the result on zero.
  return static_cast<float>(static_cast<double>(s_ >> 11) / 4503599627370496.0 - 1.0);
}

void Svf::Set(double cutoffHz, double q) {
  // The cap keeps this coefficient at or below 2 * sin(0.16 * pi), about 0.96, because this filter
  // form becomes unstable as it grows. Higher cutoffs are quietly lowered: at a rate of 44100 the
  // limit would be 7056 Hz.
  f_ = 2 * std::sin(kPi * std::min(cutoffHz, kSampleRate * 0.16) / kSampleRate);
  q_ = 1.0 / std::max(0.5, q);
}

// One step yields three outputs: low is returned, while band and high stay in the members for
// callers that want those instead. The order matters: low uses the previous band, high uses the
// new low, and band uses the new high.
float Svf::Process(float x) {
  low += static_cast<float>(f_) * band;
  high = x - low - static_cast<float>(q_) * band;
  band += static_cast<float>(f_) * high;
  return low;
}

void OnePole::SetLowpass(double cutoffHz) {
  // The share of the remaining distance to the input that Lowpass covers per sample; a higher
  // cutoff brings it closer to 1.
  a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate));
}
float OnePole::Lowpass(float x) {
  z_ += a_ * (x - z_);
  return z_;
}

// Envelope at time t for a note released at hold. The release reaches exactly zero at hold + r, so
// a voice needs a buffer tail of at least r or its end is cut off.
double Adsr(double t, double hold, double a, double d, double s, double r) {
  if (t < 0) return 0;
  auto held = [&](double tt) {
    if (tt < a) return tt / a;
    if (tt < a + d) return 1.0 - (1.0 - s) * (tt - a) / d;
    return s;
  };
  if (t < hold) return held(t);
  // Release starts from the level actually reached, so a note let go during its attack doesn't
  // jump. With a = 0.45 and hold = 0.225 it falls from 0.5, not from the sustain level.
  double level = held(hold), rt = t - hold;
  return rt >= r ? 0.0 : level * (1.0 - rt / r) * (1.0 - rt / r);
}

// Linear rise followed by exponential decay, down to about 37% after tau seconds. It never reaches
// zero, so the caller's buffer length decides where the sound stops.
double Perc(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Both sides of the wrap meet at zero: at phase 0 the sum is -1 - (-1) = 0, and just below 1 it
// approaches 1 - 1 = 0.
double SawWave(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

double SquareWave(double phase, double dt) {
  double v = phase < 0.5 ? 1.0 : -1.0;
  v += PolyBlep(phase, dt);
  // The falling edge at half a cycle needs the opposite correction, so the phase is shifted by 0.5
  // to bring that edge to the wrap point.
  v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
  return v;
}

// ---------------------------------------------------------------------------
// [SECTION] Voices
// ---------------------------------------------------------------------------
Samples VoicePluck(double hz, double hold, double brightness, double decaySeconds, uint64_t seed) {
  // Karplus-Strong: a noise burst circulating in a delay line with a damping filter.
  Samples out = Alloc(hold + decaySeconds);
  // One trip round the line is one period, rounded to whole samples, so tuning gets coarser as
  // pitch rises. 44100 / 440 = 100.2, for example, would give 100. The minimum of 2 keeps the line
  // usable for extreme pitches.
  size_t len = std::max<size_t>(2, static_cast<size_t>(std::lround(kSampleRate / hz)));
  std::vector<float> line(len);
  Noise n(seed);
  OnePole shape;
  // Brightness from 0 to 1 moves the burst's cutoff from 400 to 9400 Hz, which sets how hard the
  // pluck sounds.
  shape.SetLowpass(400 + brightness * 9000);
  for (auto& v : line) v = shape.Lowpass(n.Next());
  // Per-period loss that makes the string ring for about decaySeconds.
  double periods = decaySeconds * hz;
  // Gain per trip, chosen so that the level is down to 0.001 after decaySeconds. At 200 Hz and 2 s
  // there are 400 trips, and 0.001^(1/400) is about 0.983.
  float loss = static_cast<float>(std::pow(0.001, 1.0 / std::max(1.0, periods)));
  // At 0.5 two neighbouring samples are averaged equally and highs die fastest; at 0.95 the line
  // is nearly unfiltered and stays bright.
  float blend = static_cast<float>(0.5 + 0.45 * brightness);
  size_t idx = 0;
  float prev = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float cur = line[idx];
    float next = (blend * cur + (1 - blend) * prev) * loss;
    // Keeps the value as read, before filtering, so the damping stays a plain two-point average.
    prev = cur;
    line[idx] = next;
    idx = (idx + 1) % len;
    double t = T(i);
    double damp = t > hold ? std::exp(-(t - hold) / 0.08) : 1.0;  // let go: the string is muted
    out[i] = static_cast<float>(cur * damp);
  }
  return out;
}

// The modulator runs at ratio times the pitch, so a ratio that is not a whole number gives
// inharmonic, bell-like partials. After a tail of three decays, decay and release together have
// fallen to about e^-8, so the cut is inaudible.
Samples VoiceFmBell(double hz, double hold, double ratio, double index, double decay) {
  Samples out = Alloc(hold + decay * 3);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    double env = Perc(t, 0.002, decay) * (t > hold ? std::exp(-(t - hold) / (decay * 0.6)) : 1.0);
    // The modulation fades faster than the volume: the strike is rich in overtones and the tail
    // settles towards a sine.
    double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(kTwoPi * hz * ratio * t);
    out[i] = static_cast<float>(env * std::sin(kTwoPi * hz * t + mod));
  }
  return out;
}

Samples VoiceRhodes(double hz, double hold) {
  // Electric piano: a soft FM body plus a short bright tine.
  Samples out = Alloc(hold + 1.2);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    double env = Perc(t, 0.004, 1.6) * (t > hold ? std::exp(-(t - hold) / 0.25) : 1.0);
    // The modulator shares the carrier's pitch, so the overtones it creates stay harmonic.
    double mod = 1.2 * std::exp(-t / 0.5) * std::sin(kTwoPi * hz * t);
    double body = std::sin(kTwoPi * hz * t + mod);
    double tine = 0.25 * std::exp(-t / 0.06) * std::sin(kTwoPi * hz * 7.0 * t);
    out[i] = static_cast<float>(env * (body + tine) * 0.8);
  }
  return out;
}

Samples VoiceFlute(double hz, double hold, uint64_t seed) {
  Samples out = Alloc(hold + 0.25);
  Noise n(seed);
  Svf breath;
  // The breath noise is centred an octave above the note, with a narrow band so that it takes on
  // some pitch.
  breath.Set(hz * 2, 4);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    double env = Adsr(t, hold, 0.07, 0.12, 0.8, 0.2);
    // Vibrato fades in once the note has settled.
    double vib = 1.0 + 0.006 * std::min(1.0, std::max(0.0, (t - 0.25) / 0.3)) * std::sin(kTwoPi * 5.2 * t);
    // Vibrato changes the frequency, so phase is summed step by step. Multiplying the varying
    // frequency by t would make the pitch swing grow with time.
    phase += hz * vib / kSampleRate;
    phase -= std::floor(phase);
    double tone = std::sin(kTwoPi * phase) + 0.22 * std::sin(2 * kTwoPi * phase) + 0.06 * std::sin(3 * kTwoPi * phase);
    breath.Process(n.Next());
    // Air starts at 0.68 and drops quickly to 0.18, giving a puff at the onset. It uses the
    // filter's band output, not the low one that Process returns.
    double air = breath.band * (0.18 + 0.5 * std::exp(-t / 0.05));
    out[i] = static_cast<float>(env * (tone * 0.75 + air));
  }
  return out;
}

// Three slightly detuned saws drift against each other to thicken the tone. The low-pass follows
// the pitch, so high notes keep their overtones: 220 Hz gives a cutoff of 1380 Hz.
Samples VoicePad(double hz, double hold) {
  Samples out = Alloc(hold + 0.9);
  const double detune[3] = {-0.09, 0.0, 0.11};  // semitones
  // Staggered starting phases keep the three saw jumps from lining up at the start of the note.
  double phase[3] = {0.1, 0.5, 0.8};
  Svf lp;
  lp.Set(hz * 4 + 500, 0.8);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i), v = 0;
    for (int k = 0; k < 3; ++k) {
      double f = hz * std::pow(2.0, detune[k] / 12.0), dt = f / kSampleRate;
      phase[k] += dt;
      phase[k] -= std::floor(phase[k]);
      v += SawWave(phase[k], dt);
    }
    float x = lp.Process(static_cast<float>(v / 3));
    out[i] = static_cast<float>(x * Adsr(t, hold, 0.45, 0.3, 0.85, 0.8));
  }
  return out;
}

Samples VoiceBass(double hz, double hold) {
  Samples out = Alloc(hold + 0.15);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    double env = Adsr(t, hold, 0.006, 0.25, 0.55, 0.12);
    // The second harmonic fades within a few tenths of a second, so the attack has definition and
    // the sustain is close to a pure sine.
    double v = std::sin(kTwoPi * hz * t) + 0.18 * std::sin(2 * kTwoPi * hz * t) * std::exp(-t / 0.2);
    out[i] = static_cast<float>(env * v);
  }
  return out;
}

Samples VoiceSynthBass(double hz, double hold) {
  Samples out = Alloc(hold + 0.12);
  Svf lp;
  double phase = 0, dt = hz / kSampleRate;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // The cutoff sweeps from 1080 down towards 180 Hz on each note. Set changes only the
    // coefficients, so the filter's memory carries on and the sweep doesn't click.
    lp.Set(180 + 900 * std::exp(-t / 0.09), 1.2);
    phase += dt;
    phase -= std::floor(phase);
    float x = lp.Process(static_cast<float>(SawWave(phase, dt) * 0.6 + 0.5 * std::sin(kTwoPi * phase)));
    out[i] = static_cast<float>(x * Adsr(t, hold, 0.004, 0.2, 0.7, 0.1));
  }
  return out;
}

Samples VoiceSquareLead(double hz, double hold) {
  Samples out = Alloc(hold + 0.2);
  Svf lp;
  lp.Set(2200, 0.7);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // Vibrato depth grows to 0.4% over the first 0.3 s. The step dt is recomputed with it, so the
    // edge smoothing in SquareWave matches the current pitch.
    double f = hz * (1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3)), dt = f / kSampleRate;
    phase += dt;
    phase -= std::floor(phase);
    float x = lp.Process(static_cast<float>(SquareWave(phase, dt)));
    out[i] = static_cast<float>(x * 0.5 * Adsr(t, hold, 0.01, 0.15, 0.7, 0.15));
  }
  return out;
}

// A struck bar rings freely, so hold affects only the buffer length, which is at least 0.7 s, and
// not the decay.
Samples VoiceMarimba(double hz, double hold) {
  Samples out = Alloc(std::max(hold, 0.1) + 0.6);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    double v = std::exp(-t / 0.25) * std::sin(kTwoPi * hz * t) + 0.3 * std::exp(-t / 0.04) * std::sin(kTwoPi * hz * 3.93 * t);
    // A 2 ms ramp softens the onset.
    out[i] = static_cast<float>(v * std::min(1.0, t / 0.002));
  }
  return out;
}

Samples VoiceSteelPan(double hz, double hold) {
  Samples out = Alloc(hold + 0.8);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // The envelope starts at zero, which also hides the step that the second partial's phase
    // offset of 0.3 would cause at the first sample.
    double env = Perc(t, 0.003, 0.5) * (t > hold ? std::exp(-(t - hold) / 0.2) : 1.0);
    double v = std::sin(kTwoPi * hz * t) + 0.45 * std::exp(-t / 0.3) * std::sin(kTwoPi * hz * 2.0 * t + 0.3) +
               0.2 * std::exp(-t / 0.15) * std::sin(kTwoPi * hz * 3.02 * t);
    out[i] = static_cast<float>(env * v * 0.7);
  }
  return out;
}

Samples DrumKick(double tune) {
  Samples out = Alloc(0.45);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // The pitch drops from 135 to 45 Hz at tune 1, which makes the thump. Because it moves, phase
    // is accumulated rather than computed from t.
    double f = (45 + 90 * std::exp(-t / 0.035)) * tune;
    phase += f / kSampleRate;
    double click = std::exp(-t / 0.003) * 0.3;
    out[i] = static_cast<float>(std::exp(-t / 0.16) * std::sin(kTwoPi * phase) + click);
  }
  return out;
}

Samples DrumSnare(uint64_t seed) {
  Samples out = Alloc(0.3);
  Noise n(seed);
  Svf bp;
  bp.Set(2000, 1.2);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // The call is made to advance the filter; the band output is read below and mixed with a short
    // 190 Hz tone for the drum body.
    bp.Process(n.Next());
    double tone = std::exp(-t / 0.05) * std::sin(kTwoPi * 190 * t);
    out[i] = static_cast<float>(std::exp(-t / 0.09) * bp.band * 1.4 + tone * 0.5);
  }
  return out;
}

Samples DrumHat(uint64_t seed, double decay) {
  // Five decay times bring the level to about 0.7%, so a longer decay lengthens the buffer too and
  // isn't cut short.
  Samples out = Alloc(decay * 5);
  Noise n(seed);
  Svf hp;
  hp.Set(7000, 0.8);
  for (size_t i = 0; i < out.size(); ++i) {
    hp.Process(n.Next());
    out[i] = static_cast<float>(std::exp(-T(i) / decay) * hp.high * 0.6);
  }
  return out;
}

Samples DrumShaker(uint64_t seed) {
  Samples out = Alloc(0.12);
  Noise n(seed);
  Svf hp;
  hp.Set(5500, 0.9);
  for (size_t i = 0; i < out.size(); ++i) {
    hp.Process(n.Next());
    // The 12 ms rise makes a soft swish where DrumHat, which starts at full level, gives a sharp
    // tick.
    out[i] = static_cast<float>(Perc(T(i), 0.012, 0.03) * hp.high * 0.5);
  }
  return out;
}

Samples DrumWoodBlock(double hz) {
  Samples out = Alloc(0.15);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    out[i] = static_cast<float>(std::exp(-t / 0.03) * (std::sin(kTwoPi * hz * t) + 0.4 * std::sin(kTwoPi * hz * 2.7 * t)));
  }
  return out;
}

Samples DrumTom(double hz) {
  Samples out = Alloc(0.5);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // Starts 30% sharp and settles to hz, a milder drop than the kick's.
    phase += hz * (1 + 0.3 * std::exp(-t / 0.04)) / kSampleRate;
    out[i] = static_cast<float>(std::exp(-t / 0.18) * std::sin(kTwoPi * phase));
  }
  return out;
}

Samples DrumBrush(uint64_t seed) {
  Samples out = Alloc(0.25);
  Noise n(seed);
  Svf bp;
  bp.Set(3500, 0.7);
  for (size_t i = 0; i < out.size(); ++i) {
    bp.Process(n.Next());
    // An even slower attack than the shaker's, with mid-band noise, reads as a sweep rather than a
    // hit.
    out[i] = static_cast<float>(Perc(T(i), 0.02, 0.07) * bp.band * 0.8);
  }
  return out;
}

Samples DrumSleighBells(uint64_t seed) {
  Samples out = Alloc(0.35);
  Noise n(seed);
  const double partials[] = {5200, 6900, 8300, 9700, 11800};
  Svf hp;
  hp.Set(8000, 0.8);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i), v = 0;
    // Offsetting each partial by k radians keeps them from starting in step.
    for (size_t k = 0; k < 5; ++k) v += std::sin(kTwoPi * partials[k] * t + static_cast<double>(k));
    hp.Process(n.Next());
    // A few rapid jingles: a shaken bell strap.
    double shake = 0.6 + 0.4 * std::sin(kTwoPi * 28 * t);
    out[i] = static_cast<float>(Perc(t, 0.004, 0.09) * shake * (v * 0.12 + hp.high * 0.35));
  }
  return out;
}

Samples DrumRim() {
  Samples out = Alloc(0.06);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = T(i);
    // The pitch is fixed, so phase can come straight from t; fmod keeps it in the 0 to 1 range
    // that SquareWave needs.
    out[i] = static_cast<float>(std::exp(-t / 0.008) * (SquareWave(std::fmod(t * 1700, 1.0), 1700.0 / kSampleRate) * 0.5));
  }
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] Mixing
// ---------------------------------------------------------------------------
void LoopBuffer::Add(const Samples& s, long start, double gain, double pan) {
  // The buffer must already have its length: n is a divisor below, and r is indexed with positions
  // derived from l.
  const long n = static_cast<long>(l.size());
  // Equal-power pan.
  double a = (std::clamp(pan, -1.0, 1.0) + 1) * kPi / 4;
  // Centre pan gives both sides cos(pi/4), about 0.707, so power stays constant as a sound moves;
  // -1 and 1 leave one side silent.
  float gl = static_cast<float>(gain * std::cos(a)), gr = static_cast<float>(gain * std::sin(a));
  // The remainder of a negative number is negative in C++, so n is added back: start -1 in a
  // buffer of 1000 becomes 999. Notes may therefore begin before the loop point.
  long pos = ((start % n) + n) % n;
  for (size_t i = 0; i < s.size(); ++i) {
    l[static_cast<size_t>(pos)] += s[i] * gl;
    r[static_cast<size_t>(pos)] += s[i] * gr;
    // Wrapping here puts a note's tail at the loop's start. A sound longer than the buffer goes
    // round again and adds to itself.
    if (++pos == n) pos = 0;
  }
}

namespace {
// Delay line with a low-pass in its feedback path, so echoes get darker as they repeat. Feedback
// must stay below 1 for them to die away, and buf must be sized before Process because its size is
// a divisor.
struct Comb {
  std::vector<float> buf;
  size_t idx = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    float out = buf[idx];
    store = out * (1 - damp) + store * damp;
    buf[idx] = x + store * feedback;
    idx = (idx + 1) % buf.size();
    return out;
  }
};
// Smears the comb echoes into a denser tail without lengthening it much. Like Comb, it needs a
// non-empty buf.
struct Allpass {
  std::vector<float> buf;
  size_t idx = 0;
  float Process(float x) {
    float b = buf[idx];
    buf[idx] = x + b * 0.5f;
    idx = (idx + 1) % buf.size();
    return b - x;
  }
};
}  // namespace

void LoopReverb(LoopBuffer& buf, double wet, double roomSize, double damping) {
  // Freeverb's tunings, with the right channel spread a little.
  const size_t combs[4] = {1116, 1277, 1422, 1557}, aps[2] = {556, 441};
  for (int ch = 0; ch < 2; ++ch) {
    Samples& x = ch == 0 ? buf.l : buf.r;
    std::vector<Comb> cs(4);
    std::vector<Allpass> as(2);
    for (size_t k = 0; k < 4; ++k) cs[k].buf.assign(combs[k] + static_cast<size_t>(ch) * 23, 0.f);
    for (size_t k = 0; k < 2; ++k) as[k].buf.assign(aps[k] + static_cast<size_t>(ch) * 23, 0.f);
    Samples out(x.size());
    // Room size 0 to 1 maps to feedback of 0.7 to 0.98, which keeps the combs below the point
    // where they would build up.
    const float fb = static_cast<float>(0.7 + 0.28 * roomSize), damp = static_cast<float>(damping);
    // The first pass only fills the delay lines, and their state is kept for the second, which is
    // recorded. The loop's start thus already carries the reverb of its end. Both passes must read
    // the dry signal, so x is changed only afterwards.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < x.size(); ++i) {
        // A quarter of the input goes to each of the four combs, which offsets summing them.
        float in = x[i] * 0.25f, acc = 0;
        for (auto& c : cs) acc += c.Process(in, fb, damp);
        for (auto& a : as) acc = a.Process(acc);
        if (pass == 1) out[i] = acc;
      }
    }
    for (size_t i = 0; i < x.size(); ++i) x[i] += static_cast<float>(wet) * out[i];
  }
}

void MasterLoop(LoopBuffer& buf, double peak) {
  // Remove any DC offset: a constant would survive the loop but can click at its start.
  for (Samples* ch : {&buf.l, &buf.r}) {
    double mean = 0;
    for (float v : *ch) mean += v;
    mean /= static_cast<double>(ch->size());
    for (float& v : *ch) v = static_cast<float>(v - mean);
  }
  // One peak is taken over both channels so that the stereo balance survives. The small floor
  // avoids dividing by zero when the loop is silent.
  float maxAbs = 1e-6f;
  for (size_t i = 0; i < buf.frames(); ++i) maxAbs = std::max({maxAbs, std::fabs(buf.l[i]), std::fabs(buf.r[i])});
  // Drive gently into tanh, then normalise the result to the target peak.
  const float drive = static_cast<float>(1.3 / maxAbs);
  float outMax = 1e-6f;
  for (Samples* ch : {&buf.l, &buf.r}) {
    for (float& v : *ch) {
      // The loudest sample lands at tanh(1.3), about 0.86. Quieter ones are squeezed less: a
      // sample at a tenth of the peak ends near 0.15 of the final peak. The curve has no memory,
      // so the loop seam stays continuous.
      v = std::tanh(v * drive);
      outMax = std::max(outMax, std::fabs(v));
    }
  }
  const float k = static_cast<float>(peak) / outMax;
  for (Samples* ch : {&buf.l, &buf.r}) {
    for (float& v : *ch) v *= k;
  }
}

// Scales linearly, without MasterLoop's saturation. The floor on m leaves an all-zero buffer at
// zero instead of dividing by zero.
void Normalize(Samples& s, double peak) {
  float m = 1e-6f;
  for (float v : s) m = std::max(m, std::fabs(v));
  const float k = static_cast<float>(peak) / m;
  for (float& v : s) v *= k;
}

void FadeOut(Samples& s, double seconds) {
  size_t n = std::min(s.size(), static_cast<size_t>(SecondsToSamples(seconds)));
  for (size_t i = 0; i < n; ++i) {
    // Here i counts back from the end, so the last sample becomes zero. With n = 4 the final
    // samples are scaled by 9/16, 1/4, 1/16 and 0, in playing order.
    double g = static_cast<double>(i) / static_cast<double>(n);
    s[s.size() - 1 - i] *= static_cast<float>(g * g);
  }
}

// Linear counterpart of LoopBuffer::Add: dst grows with silence to fit src instead of wrapping,
// and a negative offset drops the whole sound. dst and src must be different vectors, since
// resizing dst would also change src.
void MixInto(Samples& dst, const Samples& src, long offset, double gain) {
  if (offset < 0) return;
  size_t need = static_cast<size_t>(offset) + src.size();
  if (dst.size() < need) dst.resize(need, 0.f);
  for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(offset) + i] += static_cast<float>(src[i] * gain);
}

// ---------------------------------------------------------------------------
// [SECTION] Files
// ---------------------------------------------------------------------------
namespace {
// Writes bytes lowest first, as WAV requires, whatever the byte order of the host.
void Put32(std::ofstream& f, uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
               static_cast<char>((v >> 24) & 0xFF)};
  f.write(b, 4);
}
void Put16(std::ofstream& f, uint16_t v) {
  char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  f.write(b, 2);
}
}  // namespace

void WriteWav(const std::string& file, const Samples& mono) {
  std::ofstream f(file, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
  f.write("RIFF", 4);
  // The size excludes the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
  // chunk's header make 36, plus the samples.
  Put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kSampleRate);
  // Bytes per second: one channel of two-byte samples.
  Put32(f, kSampleRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, dataBytes);
  std::vector<char> pcm(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    // Clamping comes before scaling because a value such as 1.5 would not fit in 16 bits; it
    // becomes 32767 instead.
    auto v = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
    pcm[2 * i] = static_cast<char>(v & 0xFF);
    pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  f.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
  // Stream errors persist, so a failed open also shows up here.
  if (!f) throw std::runtime_error("cannot write " + file);
}

// Encodes a stereo file with variable bitrate. The length is taken from left, so right must have
// at least as many samples.
void WriteOggVorbis(const std::string& file, const Samples& left, const Samples& right, double quality) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + file);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, static_cast<float>(quality)) != 0) {
    std::fclose(out);
    throw std::runtime_error("vorbis encoder set-up failed");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "gapstride content_tool");
  vorbis_comment_add_tag(&vc, "LOOP", "whole file");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x47415053);  // a fixed serial keeps the file identical between builds
  ogg_packet header, headerComm, headerCode;
  // A Vorbis stream must open with these three packets in this order. The flush below forces them
  // out so that audio begins on a fresh page.
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page og;
  auto writePage = [&](const ogg_page& p) {
    std::fwrite(p.header, 1, static_cast<size_t>(p.header_len), out);
    std::fwrite(p.body, 1, static_cast<size_t>(p.body_len), out);
  };
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  // Feeding the encoder in small chunks bounds the analysis buffer it has to provide.
  const size_t chunk = 4096;
  bool eos = false;
  size_t pos = 0;
  while (!eos) {
    // Reaches 0 once the input is used up, or on the first turn for empty input, and that triggers
    // the end-of-stream call.
    size_t n = std::min(chunk, left.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    } else {
      // The encoder owns this memory. It must be filled before vorbis_analysis_wrote reports how
      // many samples are valid.
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::copy(left.begin() + static_cast<long>(pos), left.begin() + static_cast<long>(pos + n), buf[0]);
      std::copy(right.begin() + static_cast<long>(pos), right.begin() + static_cast<long>(pos + n), buf[1]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    // The encoder holds samples back until a block is complete, so a chunk may yield no blocks or
    // several; all that are ready are drained before more input goes in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        // Pages come out when enough packets have gathered, or when the last packet arrives. The
        // page flagged as the end is what stops the outer loop.
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Teardown runs in reverse dependency order: the block and encoder state refer to vi, so vi is
  // cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Closing flushes what is still buffered, so a full disk may first be noticed here.
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + file);
}

}  // namespace ContentTool
