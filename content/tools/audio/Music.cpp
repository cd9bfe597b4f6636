// The six theme tracks. Each is 16 bars: an 8-bar tune played twice, the second
// time with a fuller arrangement, over the theme's chord progression, with a
// bass line and soft drums in the theme's style.
#include "content/tools/audio/Music.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "content/tools/audio/Synth.h"

namespace ContentTool {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Notation
// ---------------------------------------------------------------------------
// "A4" -> 69; accepts sharps ("F#5") and flats ("Bb3").
int NoteToMidi(const std::string& n) {
  // Semitones above C, indexed by letter. A and B have the largest values because octave numbers
  // change at C, not at A.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // A rest's "r" would throw here, so ParseTune filters it out first.
  if (n.empty() || n[0] < 'A' || n[0] > 'G') throw std::runtime_error("bad note " + n);
  int semis = base[n[0] - 'A'];
  size_t i = 1;
  if (i < n.size() && n[i] == '#') semis += 1, ++i;
  else if (i < n.size() && n[i] == 'b') semis -= 1, ++i;
  // A missing octave makes stoi throw as well, so a bare "A" is not accepted; ChordTones appends
  // "3" for that reason.
  int octave = std::stoi(n.substr(i));
  // Octave 4 starts at 60, so A4 is 60 + 9 = 69 and Bb3 is 48 + 11 - 1 = 58.
  return 12 * (octave + 1) + semis;
}

struct Note {
  double beat;   // start, in beats from the tune's start
  double beats;  // length
  int midi;      // -1 for a rest
};

// "E5:1 r:0.5 G5:0.5" -> notes with running start times.
std::vector<Note> ParseTune(const std::string& text) {
  std::vector<Note> out;
  std::istringstream in(text);
  std::string tok;
  double beat = 0;
  // Tokens split on any whitespace, so the double spaces between bars in the tunes are only for
  // the reader.
  while (in >> tok) {
    auto colon = tok.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad token " + tok);
    double len = std::stod(tok.substr(colon + 1));
    std::string name = tok.substr(0, colon);
    // A rest stores no note; it only moves the time on. "E5:1 r:0.5 G5:0.5" gives two notes,
    // starting at beats 0 and 1.5.
    if (name != "r") out.push_back({beat, len, NoteToMidi(name)});
    beat += len;
  }
  return out;
}

// "Am" "F" "G7" "Cmaj7" "Dm9" -> chord tones (midi) around octave 3-4.
std::vector<int> ChordTones(const std::string& c) {
  size_t i = 1;
  std::string root = c.substr(0, 1);
  if (c.size() > 1 && (c[1] == '#' || c[1] == 'b')) root += c[1], ++i;
  std::string q = c.substr(i);
  int r = NoteToMidi(root + "3");
  // Roots end up between E3 (52) and D#4 (63): F stays at 53, while C moves from 48 to 60 and D
  // from 50 to 62.
  if (r < NoteToMidi("E3")) r += 12;  // keep chords in one comfortable register
  // "maj7" also starts with m, so it has to be ruled out before the third is lowered.
  bool minor = !q.empty() && q[0] == 'm' && q.rfind("maj", 0) != 0;
  // The triad always fills the first three places, which lets the tracks index t[0] to t[2]
  // without a size check. Anything beyond that depends on the chord.
  std::vector<int> t = {r, r + (minor ? 3 : 4), r + 7};
  // The order matters: "maj7" contains a 7 too, and would otherwise get the minor seventh.
  if (q.find("maj7") != std::string::npos) t.push_back(r + 11);
  else if (q.find('7') != std::string::npos) t.push_back(r + 10);
  // A ninth brings its minor seventh along. "Dm9" becomes 62, 65, 69, 72, 76.
  if (q.find('9') != std::string::npos) {
    t.push_back(r + 10);
    t.push_back(r + 14);
  }
  return t;
}

// ---------------------------------------------------------------------------
// [SECTION] Arrangement helpers
// ---------------------------------------------------------------------------
struct Song {
  double bpm;
  int beatsPerBar;
  // ChordOfBar wraps at 8, so a track has to supply eight entries.
  std::vector<std::string> chords;  // 8 bars, played twice
  std::string tune;                 // 8 bars
  // Borrowed, not owned. WriteMusicTrack points it at a local buffer before composing, and Play
  // must not run earlier.
  LoopBuffer* buf = nullptr;

  double BeatSeconds() const { return 60.0 / bpm; }
  // Each position is rounded from the absolute beat, so rounding errors do not add up over the
  // track.
  long At(double beat) const { return std::lround(beat * BeatSeconds() * kSampleRate); }
  int Bars() const { return 16; }
  const std::string& ChordOfBar(int bar) const { return chords[static_cast<size_t>(bar % 8)]; }
  void Play(const Samples& s, double beat, double gain, double pan) const { buf->Add(s, At(beat), gain, pan); }
};

using Voice = std::function<Samples(double hz, double hold, int index)>;

// The tune, in both halves; `second` plays only the second half (for doubling).
void PlayTune(const Song& s, const Voice& v, double gain, double pan, int transpose, bool firstHalf, bool secondHalf) {
  auto notes = ParseTune(s.tune);
  // Beats in one half: 32 in 4/4 and 24 in 3/4. A tune's lengths must add up to this, since
  // nothing here checks it and the second pass starts at this beat regardless.
  const double half = 8.0 * s.beatsPerBar;
  // The index keeps counting into the second pass, so voices that use it get a different number
  // for each note, even when the tune repeats.
  int idx = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if ((pass == 0 && !firstHalf) || (pass == 1 && !secondHalf)) continue;
    for (const auto& n : notes) {
      // Holding 92% of the written length separates repeated notes. One beat at 104 bpm lasts
      // 0.577 s and is held for 0.531 s.
      double hold = n.beats * s.BeatSeconds() * 0.92;
      s.Play(v(MidiToHz(n.midi + transpose), hold, idx++), pass * half + n.beat, gain, pan);
    }
  }
}

void Drum(const Song& s, const Samples& hit, double beat, double gain, double pan) { s.Play(hit, beat, gain, pan); }

// ---------------------------------------------------------------------------
// [SECTION] The tracks
// ---------------------------------------------------------------------------
void Bamboo(Song& s) {
  // D major pentatonic: a bamboo flute over guzheng arpeggios, wood block and frame drum.
  s.chords = {"D", "Bm", "G", "A", "D", "Bm", "Em", "D"};
  s.tune =
      "A4:1 B4:0.5 D5:0.5 E5:1.5 D5:0.5  B4:1 A4:1 F#4:2  E4:0.5 F#4:0.5 A4:1 B4:1 D5:1  E5:3 r:1 "
      "F#5:1 E5:0.5 D5:0.5 B4:1 D5:1  E5:1 D5:0.5 B4:0.5 A4:2  B4:1 A4:0.5 F#4:0.5 E4:1 F#4:1  D4:3 r:1";
  PlayTune(s, [](double hz, double hold, int i) { return VoiceFlute(hz, hold, 100 + static_cast<uint64_t>(i)); },
           0.42, 0.1, 0, true, true);
  // The doubling voice enters only in the second half, an octave lower and panned to the other
  // side. The other tracks thicken their repeat in the same way, each with its own voice and
  // octave.
  PlayTune(s, [](double hz, double hold, int i) { return VoicePluck(hz, hold, 0.7, 1.4, 900 + static_cast<uint64_t>(i)); },
           0.22, -0.35, -12, false, true);
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 4.0;
    // Guzheng: an up-and-down arpeggio in eighths.
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int k = 0; k < 8; ++k) {
      int idx = pattern[k];
      // Index 3 means the root two octaves up rather than t[3], which a plain triad does not have.
      // Over "D" the bar plays 74, 78, 81, 86, 81, 78, 81, 78.
      int midi = idx < 3 ? t[static_cast<size_t>(idx)] + 12 : t[0] + 24;
      s.Play(VoicePluck(MidiToHz(midi), 0.5, 0.55, 1.0, static_cast<uint64_t>(bar * 8 + k)), b0 + k * 0.5,
             k == 0 ? 0.2 : 0.15, -0.25 + 0.07 * k);
    }
    // The root falls on the first beat and the fifth on the third, both an octave below the chord:
    // 50 and 57 over "D".
    s.Play(VoiceBass(MidiToHz(t[0] - 12), 1.7), b0, 0.5, 0);
    s.Play(VoiceBass(MidiToHz(t[2] - 12), 1.7), b0 + 2, 0.42, 0);
    Drum(s, DrumTom(92), b0, 0.38, 0);
    Drum(s, DrumTom(120), b0 + 2.5, 0.22, 0.2);
    for (int k = 0; k < 4; ++k) Drum(s, DrumWoodBlock(k % 2 ? 980 : 820), b0 + k + 0.5, bar >= 8 ? 0.12 : 0.08, 0.4);
    // Bars count from 0, so this is the repeat of the tune. The same test marks the fuller half in
    // Night and Snow.
    if (bar >= 8) {
      for (int k = 0; k < 8; ++k) Drum(s, DrumShaker(static_cast<uint64_t>(bar * 16 + k)), b0 + k * 0.5, 0.12, -0.4);
    }
  }
}

void Night(Song& s) {
  // A minor lullaby in 3/4: music box over electric piano, warm bass and brushes.
  s.chords = {"Am", "F", "C", "G", "Am", "F", "G", "E"};
  s.tune = "A4:1 C5:1 E5:1  F5:2 E5:1  E5:1 G5:1 E5:1  D5:3  C5:1 E5:1 A5:1  A5:1.5 G5:0.5 F5:1  E5:1 D5:1 B4:1  B4:3";
  // Doubling the frequency lifts the tune an octave above the written notes; the second voice
  // below plays it as written.
  PlayTune(s, [](double hz, double hold, int) { return VoiceFmBell(hz * 2, hold, 3.5, 1.2, 0.7); }, 0.26, 0.15, 0, true, true);
  PlayTune(s, [](double hz, double hold, int) { return VoiceFmBell(hz, hold, 2.0, 0.8, 0.9); }, 0.18, -0.2, 0, false, true);
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 3.0;
    // The tones enter 0.04 beat apart, about 29 ms at 84 bpm, which rolls the chord gently. The
    // triads used here spread from -0.3 to 0.3 across the stereo field.
    for (int k = 0; k < static_cast<int>(t.size()); ++k) s.Play(VoiceRhodes(MidiToHz(t[k] + 12), 3 * s.BeatSeconds()), b0 + k * 0.04, 0.12, -0.3 + 0.3 * k);
    s.Play(VoiceBass(MidiToHz(t[0] - 12), 2.6 * s.BeatSeconds()), b0, 0.45, 0);
    Drum(s, DrumBrush(static_cast<uint64_t>(bar * 3 + 1)), b0 + 1, 0.16, 0.3);
    Drum(s, DrumBrush(static_cast<uint64_t>(bar * 3 + 2)), b0 + 2, 0.13, 0.3);
    if (bar >= 8) Drum(s, DrumKick(0.8), b0, 0.25, 0);
  }
}

void Sea(Song& s) {
  // C major calypso: steel pan tune, marimba offbeats, a bouncing bass, shakers.
  s.chords = {"C", "Am", "F", "G", "C", "Am", "G", "C"};
  s.tune =
      "E5:0.5 G5:0.5 C6:1 G5:0.5 E5:0.5 G5:1  A5:1.5 G5:0.5 E5:1 C5:1  F5:0.5 A5:0.5 C6:1 A5:0.5 F5:0.5 A5:1  "
      "G5:1.5 F5:0.5 D5:2  E5:0.5 G5:0.5 C6:1 D6:0.5 C6:0.5 G5:1  A5:1 C6:1 E6:1 C6:1  "
      "D6:0.5 C6:0.5 B5:1 G5:0.5 A5:0.5 B5:1  C6:3 r:1";
  // The tune is written an octave above where it sounds; the marimba doubles it another octave
  // down.
  PlayTune(s, [](double hz, double hold, int) { return VoiceSteelPan(hz, hold); }, 0.3, 0.15, -12, true, true);
  PlayTune(s, [](double hz, double hold, int) { return VoiceMarimba(hz, hold); }, 0.16, -0.3, -24, false, true);
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 4.0;
    for (int k = 0; k < 4; ++k) {
      for (int n = 0; n < 3; ++n) s.Play(VoiceMarimba(MidiToHz(t[n] + 12), 0.2), b0 + k + 0.5, 0.09, -0.4 + 0.4 * n);
    }
    // The second note comes half a beat before the third beat, which gives the bounce. Together
    // with the table below, the bar goes root, fifth, root, fifth.
    const double bassBeats[4] = {0, 1.5, 2, 3};
    const size_t bassTone[4] = {0, 2, 0, 2};
    for (int k = 0; k < 4; ++k) {
      s.Play(VoiceBass(MidiToHz(t[bassTone[k]] - 12), 0.35), b0 + bassBeats[k], 0.5, 0);
    }
    Drum(s, DrumKick(), b0, 0.4, 0);
    Drum(s, DrumKick(), b0 + 2, 0.32, 0);
    Drum(s, DrumRim(), b0 + 1.5, 0.12, 0.3);
    Drum(s, DrumRim(), b0 + 3, 0.12, 0.3);
    for (int k = 0; k < 8; ++k) Drum(s, DrumShaker(static_cast<uint64_t>(bar * 8 + k)), b0 + k * 0.5, k % 2 ? 0.1 : 0.16, -0.35);
  }
}

void City(Song& s) {
  // Lo-fi city groove: swung hats, electric piano sevenths, synth bass, soft square lead.
  s.chords = {"Dm9", "G7", "Cmaj7", "Am7", "Dm9", "G7", "Em7", "A7"};
  s.tune =
      "r:0.5 A4:0.5 C5:0.5 E5:1 D5:0.5 C5:1  B4:1 A4:0.5 G4:0.5 E4:2  r:0.5 G4:0.5 B4:0.5 D5:1 E5:0.5 D5:1  C5:2 A4:1 r:1  "
      "r:0.5 A4:0.5 C5:0.5 E5:1 F5:0.5 E5:1  D5:1 B4:0.5 G4:0.5 A4:2  G4:0.5 B4:0.5 D5:1 E5:1 G5:1  E5:1 C#5:1 A4:2";
  PlayTune(s, [](double hz, double hold, int) { return VoiceSquareLead(hz, hold); }, 0.2, 0.2, 0, true, true);
  PlayTune(s, [](double hz, double hold, int) { return VoiceRhodes(hz, hold); }, 0.18, -0.25, 12, false, true);
  // At 90 bpm a beat lasts 0.667 s, so the off eighth falls at 0.387 s instead of 0.333 s.
  // PlayTune does not apply this: the melody stays on straight eighths.
  const double swing = 0.58;  // the off eighth lands late
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 4.0;
    // The chords fall at beats 0, 1.58 and 2.58; the last sum is the straight 2.5 moved by the
    // same delay as the hats.
    for (double at : {0.0, 1.0 + swing, 2.5 + swing - 0.5}) {
      // Chords here have four or five tones, so the loop follows the size. The fifth tone of "Dm9"
      // lands at pan 0.3, mirroring the first.
      for (int k = 0; k < static_cast<int>(t.size()); ++k) s.Play(VoiceRhodes(MidiToHz(t[k] + 12), 0.7), b0 + at + k * 0.01, 0.085, -0.3 + 0.15 * k);
    }
    const double bassAt[4] = {0, 1.5, 2, 3 + swing};
    // Root, root, fifth, then the third as a late pickup into the next bar. "Dm9" gives 50, 50,
    // 57, 53 after the octave drop.
    const int bassNote[4] = {t[0], t[0], t[2], t[1]};
    for (int k = 0; k < 4; ++k) s.Play(VoiceSynthBass(MidiToHz(bassNote[k] - 12), 0.4), b0 + bassAt[k], 0.4, 0);
    Drum(s, DrumKick(), b0, 0.45, 0);
    Drum(s, DrumKick(), b0 + 2 + swing, 0.3, 0);
    Drum(s, DrumSnare(static_cast<uint64_t>(bar * 2)), b0 + 1, 0.26, 0.1);
    Drum(s, DrumSnare(static_cast<uint64_t>(bar * 2 + 1)), b0 + 3, 0.26, 0.1);
    for (int k = 0; k < 4; ++k) {
      Drum(s, DrumHat(static_cast<uint64_t>(bar * 8 + 2 * k)), b0 + k, 0.14, 0.35);
      // On-beat hats take the even numbers and off-beat hats the odd ones, so no two hats in the
      // track share a number.
      Drum(s, DrumHat(static_cast<uint64_t>(bar * 8 + 2 * k + 1), 0.03), b0 + k + swing, 0.09, 0.35);
    }
  }
}

void Country(Song& s) {
  // G major hoedown: banjo-like picking, boom-chick guitar, walking root and fifth, brushes.
  s.chords = {"G", "C", "G", "D", "G", "C", "D", "G"};
  s.tune =
      "D5:0.5 B4:0.5 G4:0.5 B4:0.5 D5:1 G5:1  E5:1 C5:0.5 E5:0.5 G5:2  D5:0.5 E5:0.5 D5:0.5 B4:0.5 G4:1 B4:1  "
      "A4:1 D5:1 F#5:1 A5:1  G5:0.5 F#5:0.5 G5:0.5 D5:0.5 B4:1 D5:1  E5:0.5 F#5:0.5 G5:1 E5:1 C5:1  "
      "D5:1 A4:0.5 B4:0.5 C5:1 F#4:1  G4:3 r:1";
  PlayTune(s, [](double hz, double hold, int i) { return VoicePluck(hz, hold, 0.9, 0.9, 300 + static_cast<uint64_t>(i)); },
           0.4, 0.2, 0, true, true);
  PlayTune(s, [](double hz, double hold, int i) { return VoiceFlute(hz, hold, 700 + static_cast<uint64_t>(i)); }, 0.16, -0.25,
           12, false, true);
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 4.0;
    s.Play(VoiceBass(MidiToHz(t[0] - 12), 0.4), b0, 0.5, 0);
    // Two octaves down puts the fifth below the root: over "G" the bass steps from 43 down to 38.
    s.Play(VoiceBass(MidiToHz(t[2] - 24), 0.4), b0 + 2, 0.45, 0);
    for (double at : {1.0, 3.0, 3.5}) {
      // A strum: the chord's strings a few milliseconds apart.
      for (int k = 0; k < 3; ++k) {
        // Times 4 turns the half beat into a whole number: beats 1, 3 and 3.5 give 4, 12 and 14,
        // so the offsets are 12 to 14, 36 to 38 and 42 to 44. The last group runs past the stride
        // of 40 but lands on 2 to 4 of the next bar, which that bar leaves free.
        s.Play(VoicePluck(MidiToHz(t[k] + 12), 0.3, 0.6, 0.6, static_cast<uint64_t>(bar * 40 + static_cast<int>(at * 4) * 3 + k)),
               b0 + at + 0.025 * k, 0.13, -0.3 + 0.2 * k);
      }
    }
    Drum(s, DrumKick(1.1), b0, 0.35, 0);
    Drum(s, DrumKick(1.1), b0 + 2, 0.3, 0);
    Drum(s, DrumBrush(static_cast<uint64_t>(bar * 2)), b0 + 1, 0.22, 0.2);
    Drum(s, DrumBrush(static_cast<uint64_t>(bar * 2 + 1)), b0 + 3, 0.22, 0.2);
    for (int k = 0; k < 8; ++k) Drum(s, DrumShaker(static_cast<uint64_t>(bar * 8 + k)), b0 + k * 0.5, 0.08, -0.4);
  }
}

void Snow(Song& s) {
  // F major waltz: celesta tune, string pad, waltz bass and pizzicato, sleigh bells.
  s.chords = {"F", "Dm", "Bb", "C", "F", "Dm", "Bb", "C"};
  s.tune = "C5:1 F5:1 A5:1  A5:2 F5:1  D5:1 F5:1 Bb5:1  G5:3  A5:1 G5:1 F5:1  D5:1 F5:1 A5:1  D5:1 F5:1 G5:1  E5:3";
  PlayTune(s, [](double hz, double hold, int) { return VoiceFmBell(hz * 2, hold, 4.0, 0.9, 0.5); }, 0.26, 0.1, 0, true, true);
  PlayTune(s, [](double hz, double hold, int) { return VoiceFmBell(hz, hold, 1.0, 0.6, 0.8); }, 0.14, -0.2, 0, false, true);
  for (int bar = 0; bar < s.Bars(); ++bar) {
    auto t = ChordTones(s.ChordOfBar(bar));
    double b0 = bar * 3.0;
    // The pad uses the chord tones where ChordTones puts them, below the plucked notes an octave
    // higher, and gets louder in the repeat.
    for (int k = 0; k < 3; ++k) s.Play(VoicePad(MidiToHz(t[k]), 3 * s.BeatSeconds()), b0, bar >= 8 ? 0.1 : 0.07, -0.4 + 0.4 * k);
    s.Play(VoiceBass(MidiToHz(t[0] - 12), 0.8 * s.BeatSeconds()), b0, 0.45, 0);
    for (int beat = 1; beat <= 2; ++beat) {
      // Starting at 1 leaves out the root, which the bass has already played on the first beat.
      // Beats two and three get only the third and the fifth.
      for (int k = 1; k < 3; ++k) {
        s.Play(VoicePluck(MidiToHz(t[k] + 12), 0.15, 0.4, 0.4, static_cast<uint64_t>(bar * 10 + beat * 3 + k)),
               b0 + beat, 0.12, -0.2 + 0.3 * k);
      }
    }
    for (int beat = 0; beat < 3; ++beat) {
      Drum(s, DrumSleighBells(static_cast<uint64_t>(bar * 3 + beat)), b0 + beat, beat == 0 ? 0.16 : 0.1, 0.45);
    }
  }
}

struct TrackDef {
  const char* name;
  double bpm;
  int beatsPerBar;
  // Fills in the chords and the tune and plays the whole arrangement into the song's buffer. It
  // relies on tempo, metre and buffer being set already.
  void (*compose)(Song&);
};
// 16 bars each: 4/4 tracks at <= 128 bpm and 3/4 tracks at <= 96 bpm last at least 30 s.
const TrackDef kTracks[] = {
    {"bg_bamboo", 88, 4, Bamboo}, {"bg_night", 84, 3, Night},     {"bg_sea", 104, 4, Sea},
    {"bg_city", 90, 4, City},     {"bg_country", 116, 4, Country}, {"bg_snow", 92, 3, Snow},
};

}  // namespace

size_t MusicTrackCount() { return sizeof(kTracks) / sizeof(kTracks[0]); }
// The index is not checked here or in WriteMusicTrack, so it must be below MusicTrackCount().
const char* MusicTrackName(size_t index) { return kTracks[index].name; }

void WriteMusicTrack(size_t index, const std::string& dir) {
  const TrackDef& def = kTracks[index];
  Song s;
  s.bpm = def.bpm;
  s.beatsPerBar = def.beatsPerBar;
  // The length goes through the same At() as the notes, so the end of the buffer is exactly where
  // a 17th bar would begin. Country has 64 beats at 116 bpm, about 33.1 s.
  const size_t frames = static_cast<size_t>(s.At(16.0 * s.beatsPerBar));
  LoopBuffer buf(frames);
  s.buf = &buf;
  def.compose(s);
  // The order counts: the reverb needs the finished mix, and MasterLoop has to see the level with
  // the reverb included.
  LoopReverb(buf, 0.32, 0.75, 0.35);
  MasterLoop(buf, 0.85);
  WriteOggVorbis(dir + "/" + def.name + ".ogg", buf.l, buf.r, 0.3);
}

}  // namespace ContentTool
