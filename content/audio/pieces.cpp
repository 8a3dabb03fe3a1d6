// The five pieces of music. The menu piece is slow and dark: pads, a bell in
// the distance, wind and a soft pulse for the garage on a rainy night. The four
// race pieces drive: each its own key, mode, tempo, drum groove, bass line and
// lead sound, arranged in sections (intro, theme, break, theme again, answer,
// outro) whose outro leads straight back into the intro when the file loops.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio/synth.h"

namespace snd {

namespace {

struct Mode {
  int steps[7];
};
const Mode kMinor = {{0, 2, 3, 5, 7, 8, 10}};
const Mode kHarmonic = {{0, 2, 3, 5, 7, 8, 11}};
const Mode kPhrygian = {{0, 1, 3, 5, 7, 8, 10}};
const Mode kDorian = {{0, 2, 3, 5, 7, 9, 10}};

// MIDI note of a scale degree (0 = root, 7 = root an octave up, may be negative).
int Degree(int root, const Mode& m, int degree) {
  int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  int idx = degree - oct * 7;
  return root + 12 * oct + m.steps[idx];
}

// 16-step patterns: 'x' loud, 'o' soft, anything else a rest.
void Steps(Track& t, const std::string& pattern, int bar, double pitch = 60, double accent = 1.0) {
  for (size_t s = 0; s < pattern.size() && s < 16; ++s) {
    if (pattern[s] != 'x' && pattern[s] != 'o') continue;
    Note n;
    n.beat = bar * 4 + s * 0.25;
    n.length = 0.25;
    n.pitch = pitch;
    n.velocity = (pattern[s] == 'x' ? 1.0 : 0.55) * accent;
    t.notes.push_back(n);
  }
}

void Add(Track& t, double beat, double length, double pitch, double velocity) {
  Note n;
  n.beat = beat;
  n.length = length;
  n.pitch = pitch;
  n.velocity = velocity;
  t.notes.push_back(n);
}

struct RaceDesign {
  double bpm;
  int root;  // the bass's root note (octave 1-2)
  const Mode* mode;
  int chords[4];  // scale degrees, one chord per bar
  const char* kick;
  const char* snare;
  const char* hat;
  const char* openHat;
  const char* bass;  // per 16th: 'r' root, 'o' octave, 'f' fifth, '-' hold, '.' rest
  Tone bassTone, padTone, leadTone, pluckTone;
  int leadOctave;  // octaves above the bass root
  double swing;    // delay of the off 16ths, in beats
  double delayBeats;
  uint64_t seed;
};

// What plays in each of the 64 bars.
struct Section {
  bool kick, snare, hats, bass, pad, lead, arp, clap;
};
Section SectionAt(int bar) {
  if (bar < 8) return {true, false, true, true, true, false, false, false};         // intro
  if (bar < 24) return {true, true, true, true, true, true, false, false};          // theme
  if (bar < 32) return {false, false, bar >= 28, false, true, false, true, false};  // break
  if (bar < 48) return {true, true, true, true, true, true, true, true};            // theme again
  if (bar < 56) return {true, true, true, true, false, false, true, true};          // answer
  return {true, false, true, true, true, false, false, false};                      // outro
}

int Near(int degree) { return degree > 3 ? degree - 7 : degree; }

// A two-bar motif in scale steps over the chord root, on a 16th grid.
struct Motif {
  int step[32];  // scale degree offset, or -100 for no onset
  int length[32];
};

Motif MakeMotif(content::Rng& rng) {
  Motif m;
  for (int i = 0; i < 32; ++i) m.step[i] = -100, m.length[i] = 0;
  const int chordTones[5] = {0, 2, 4, 7, -3};
  int deg = chordTones[rng.Int(0, 3)];
  int i = 0;
  while (i < 30) {
    const bool strong = (i % 4) == 0;
    const int lens[4] = {2, 2, 4, 6};
    int len = lens[rng.Int(0, 3)];
    if (i + len > 32) len = 32 - i;
    m.step[i] = deg;
    m.length[i] = len;
    i += len;
    if (rng.Uniform() < 0.2) i += 2;  // a breath
    // move by step mostly, leap to a chord tone on strong beats
    if (strong && rng.Uniform() < 0.4)
      deg = chordTones[rng.Int(0, 4)];
    else
      deg = std::clamp(deg + (rng.Uniform() < 0.5 ? 1 : -1) * rng.Int(1, 2), -2, 7);
  }
  return m;
}

Song BuildRace(const RaceDesign& d) {
  Song song;
  song.bpm = d.bpm;
  song.bars = 64;
  song.delayBeats = d.delayBeats;
  song.delayFeedback = 0.38;
  song.roomSize = 0.7;
  song.roomDamp = 0.4;
  song.master = 1.8;
  song.seed = d.seed;
  content::Rng rng(d.seed);

  Track kick{Instrument::Kick, Tone(), 1.0, 0, 0, 0.04, 0, {}};
  Track snare{Instrument::Snare, Tone(), 0.55, 0.05, 0.05, 0.25, 0, {}};
  Track clap{Instrument::Clap, Tone(), 0.35, -0.1, 0.1, 0.3, 0, {}};
  Track hats{Instrument::Hat, Tone(), 0.22, 0.3, 0, 0.05, 0, {}};
  Track open{Instrument::OpenHat, Tone(), 0.18, -0.3, 0, 0.1, 0, {}};
  Track toms{Instrument::Tom, Tone(), 0.5, 0.2, 0, 0.25, 0, {}};
  Track cymbal{Instrument::Cymbal, Tone(), 0.16, -0.4, 0, 0.3, 0, {}};
  Track bass{Instrument::Bass, d.bassTone, 0.55, 0, 0, 0.0, 0.6, {}};
  Track pad{Instrument::Pad, d.padTone, 0.22, 0, 0.1, 0.5, 0.5, {}};
  Track lead{Instrument::Lead, d.leadTone, 0.26, 0.1, 0.35, 0.3, 0.2, {}};
  Track arp{Instrument::Pluck, d.pluckTone, 0.18, -0.35, 0.4, 0.25, 0.3, {}};
  Track riser{Instrument::Riser, Tone(), 0.2, 0, 0.2, 0.4, 0, {}};

  Motif motif = MakeMotif(rng), answer = MakeMotif(rng);
  const int leadRoot = d.root + 12 * d.leadOctave;

  for (int bar = 0; bar < 64; ++bar) {
    const Section s = SectionAt(bar);
    // chords on the upper degrees are voiced below the root, so the lines move
    // by small steps from chord to chord
    const int chord = Near(d.chords[bar % 4]);
    const bool fill = bar == 7 || bar == 23 || bar == 47 || bar == 55 || bar == 63;
    const double swingOff = d.swing;
    if (s.kick) Steps(kick, fill && bar == 63 ? "x...x...x...x.x." : d.kick, bar);
    if (s.snare) Steps(snare, fill ? "....x...x.x.xxxx" : d.snare, bar, 60, fill ? 0.8 : 1.0);
    if (s.clap) Steps(clap, "....x.......x...", bar);
    if (s.hats) {
      for (size_t k = 0; k < 16; ++k) {
        char c = d.hat[k];
        if (c != 'x' && c != 'o') continue;
        Add(hats, bar * 4 + k * 0.25 + ((k & 1) ? swingOff : 0), 0.25, 60, c == 'x' ? 1.0 : 0.5);
      }
      Steps(open, d.openHat, bar);
    }
    if (bar == 63 || bar == 31) {  // tom run into the next section
      const double tp[4] = {50, 47, 43, 40};
      for (int k = 0; k < 4; ++k) Add(toms, bar * 4 + 3 + k * 0.25, 0.25, tp[k], 0.9);
    }
    if (bar == 31 || bar == 7 || bar == 47) Add(riser, bar * 4, 4, 60, 1.0);
    if (bar == 0 || bar == 8 || bar == 24 || bar == 32 || bar == 48 || bar == 56)
      Add(cymbal, bar * 4, 4, 60, bar == 24 ? 0.7 : 1.0);
    if (s.bass) {
      const int r = Degree(d.root, *d.mode, chord);
      for (int k = 0; k < 16; ++k) {
        char c = d.bass[k];
        if (c != 'r' && c != 'o' && c != 'f') continue;
        int len = 1;
        while (k + len < 16 && d.bass[k + len] == '-') ++len;
        int pitch = c == 'r' ? r : c == 'o' ? r + 12 : Degree(d.root, *d.mode, chord + 4);
        Add(bass, bar * 4 + k * 0.25, len * 0.25 * 0.9, pitch, (k % 4) == 0 ? 1.0 : 0.8);
      }
    }
    if (s.pad && bar % 2 == 0) {
      // two bars of the chord, root position spread over an octave and a half
      for (int v = 0; v < 4; ++v) {
        const int degs[4] = {0, 2, 4, 6};
        int pitch = Degree(d.root + 24, *d.mode, chord + degs[v]);
        Add(pad, bar * 4, 4, pitch, 0.8);
        int pitch2 = Degree(d.root + 24, *d.mode, Near(d.chords[(bar + 1) % 4]) + degs[v]);
        Add(pad, bar * 4 + 4, 4, pitch2, 0.8);
      }
    }
    if (s.lead) {
      // theme in two-bar motifs: the motif, then the answer on every other pair
      const Motif& m = ((bar / 2) % 2 == 0 || bar >= 40) ? motif : answer;
      const int half = (bar % 2) * 16;
      const int up = bar >= 32 ? 7 : 0;  // the second theme sits an octave up
      for (int k = 0; k < 16; ++k) {
        int st = m.step[half + k];
        if (st == -100) continue;
        int pitch = Degree(leadRoot, *d.mode, chord + st + up);
        while (pitch > 86) pitch -= 12;  // keep the lead out of the shrill top
        Add(lead, bar * 4 + k * 0.25, m.length[half + k] * 0.25 * 0.92, pitch, 0.9);
      }
    }
    if (s.arp) {
      const int pattern[8] = {0, 2, 4, 7, 4, 2, 0, 4};
      for (int k = 0; k < 16; ++k) {
        int pitch = Degree(d.root + 36, *d.mode, chord + pattern[k % 8]);
        Add(arp, bar * 4 + k * 0.25, 0.2, pitch, (k % 4) == 0 ? 1.0 : 0.7);
      }
    }
  }
  song.tracks = {kick, snare, clap, hats, open, cymbal, toms, bass, pad, lead, arp, riser};
  return song;
}

Tone MakeTone(double cutoff, double env, double res, double decay, double detune, double square, double attack,
              double release, double vibrato, double drive) {
  Tone t;
  t.cutoff = cutoff;
  t.envelope = env;
  t.resonance = res;
  t.decay = decay;
  t.detune = detune;
  t.square = square;
  t.attack = attack;
  t.release = release;
  t.vibrato = vibrato;
  t.drive = drive;
  return t;
}

RaceDesign Race(int which) {
  RaceDesign d{};
  switch (which) {
    case 1:  // E minor, 128: four on the floor, rolling off-beat bass, bright saw lead
      d = {128,
           40,
           &kMinor,
           {0, 5, 2, 6},
           "x...x...x...x...",
           "....x.......x...",
           "..x...x...x...x.",
           "..............x.",
           ".rr-.rr-.rr-.ro-",
           MakeTone(220, 900, 0.45, 0.09, 0.08, 0, 0.003, 0.03, 0, 1.6),
           MakeTone(1400, 0, 0.2, 0.3, 0.14, 0, 0.5, 0.9, 0, 1),
           MakeTone(1800, 2200, 0.3, 0.25, 0.07, 0.15, 0.01, 0.08, 0.25, 1.5),
           MakeTone(900, 3000, 0.5, 0.08, 0.05, 0, 0.002, 0.05, 0, 1),
           2,
           0.0,
           0.75,
           1101};
      break;
    case 2:  // G harmonic minor, 140: broken beat, sixteenth bass, hollow square lead
      d = {140,
           43,
           &kHarmonic,
           {0, 3, 5, 4},
           "x.....x...x.....",
           "....x.......x..o",
           "xoxoxoxoxoxoxoxo",
           "......x.......x.",
           "r-rr.rr.r-rf.rro",
           MakeTone(300, 1400, 0.55, 0.07, 0.1, 0, 0.002, 0.03, 0, 2.0),
           MakeTone(1100, 0, 0.3, 0.3, 0.1, 0, 0.7, 1.0, 0, 1),
           MakeTone(1200, 2600, 0.4, 0.18, 0.05, 0.85, 0.005, 0.1, 0.3, 1.8),
           MakeTone(1200, 2500, 0.4, 0.06, 0.03, 0.6, 0.002, 0.04, 0, 1),
           2,
           0.03,
           0.5,
           2202};
      break;
    case 3:  // A phrygian, 150: hard and fast, driven bass, plucked lead with long echo
      d = {150,
           33,
           &kPhrygian,
           {0, 1, 0, 6},
           "x...x...x...x..x",
           "....x.......x...",
           "xxoxxxoxxxoxxxox",
           "..x...x...x...x.",
           "rrorrrorrrorrfor",
           MakeTone(180, 1800, 0.6, 0.05, 0.12, 0, 0.002, 0.02, 0, 2.6),
           MakeTone(900, 0, 0.35, 0.3, 0.2, 0, 0.3, 0.7, 0, 1),
           MakeTone(2400, 3000, 0.2, 0.12, 0.1, 0.0, 0.003, 0.12, 0.15, 2.4),
           MakeTone(700, 3500, 0.6, 0.05, 0.07, 0, 0.002, 0.04, 0, 1),
           3,
           0.0,
           0.75,
           3303};
      break;
    default:  // C sharp dorian, 122: heavy half-time swagger, wide detuned lead
      d = {122,
           37,
           &kDorian,
           {0, 3, 0, 6},
           "x.....x.x.......",
           "........x.......",
           "x.x.x.x.x.x.x.x.",
           "...x.......x....",
           "r--.r-f-o--.r-r.",
           MakeTone(260, 700, 0.35, 0.15, 0.18, 0, 0.004, 0.05, 0, 1.8),
           MakeTone(1600, 0, 0.15, 0.3, 0.25, 0, 0.9, 1.2, 0, 1),
           MakeTone(1500, 1500, 0.35, 0.35, 0.2, 0.35, 0.02, 0.15, 0.35, 1.6),
           MakeTone(1000, 2000, 0.3, 0.1, 0.1, 0.3, 0.002, 0.05, 0, 1),
           2,
           0.04,
           1.5,
           4404};
      break;
  }
  return d;
}

Song BuildMenu() {
  Song song;
  song.bpm = 68;
  song.bars = 32;
  song.delayBeats = 1.5;
  song.delayFeedback = 0.5;
  song.roomSize = 0.92;
  song.roomDamp = 0.55;
  song.master = 1.1;
  song.seed = 5005;
  content::Rng rng(5005);
  const int root = 38;                 // D
  const int chords[4] = {0, 5, 3, 4};  // i, VI, iv, v, two bars each

  Track pad{Instrument::Pad, MakeTone(700, 0, 0.25, 0.3, 0.18, 0, 2.5, 3.0, 0, 1), 0.35, 0, 0.1, 0.6, 0, {}};
  Track sub{Instrument::Bass, MakeTone(120, 80, 0.1, 0.5, 0.05, 0, 0.4, 1.0, 0, 1), 0.45, 0, 0, 0.1, 0, {}};
  Track bell{Instrument::Bell, MakeTone(1000, 0, 0, 2.2, 0, 0, 0.002, 1.0, 0, 1), 0.22, 0.3, 0.5, 0.6, 0, {}};
  Track wind{Instrument::Wind, MakeTone(500, 0, 0.5, 0.3, 0, 0, 6.0, 6.0, 0, 1), 0.12, -0.2, 0, 0.4, 0, {}};
  Track kick{Instrument::Kick, Tone(), 0.35, 0, 0, 0.2, 0, {}};
  Track hat{Instrument::Hat, Tone(), 0.06, 0.4, 0.3, 0.3, 0, {}};
  Track pluck{
      Instrument::Pluck, MakeTone(500, 900, 0.3, 0.15, 0.05, 0.2, 0.004, 0.2, 0, 1), 0.14, -0.3, 0.6, 0.5, 0, {}};

  for (int bar = 0; bar < 32; bar += 2) {
    const int chord = chords[(bar / 2) % 4];
    const int degs[4] = {0, 2, 4, 7};
    for (int v = 0; v < 4; ++v) Add(pad, bar * 4, 8, Degree(root + 12, kMinor, chord + degs[v]), 0.7);
    Add(sub, bar * 4, 7.5, Degree(root - 12, kMinor, chord) + 12, 0.8);
  }
  // wind rises and falls in long strokes across the whole loop
  for (int k = 0; k < 4; ++k) Add(wind, k * 32 + 4, 24, 60, 1.0);
  // a heartbeat in the middle, hats barely there
  for (int bar = 8; bar < 28; ++bar) {
    Add(kick, bar * 4, 0.5, 60, 0.9);
    Add(kick, bar * 4 + 2.5, 0.5, 60, 0.5);
    if (bar >= 12 && bar < 26)
      for (int k = 0; k < 8; ++k) Add(hat, bar * 4 + k * 0.5 + 0.25, 0.25, 60, k % 2 ? 0.5 : 0.9);
  }
  // a slow bell line: chord tones around middle D, a few per bar, with rests
  for (int bar = 0; bar < 32; ++bar) {
    if (bar >= 30) break;  // quiet before the loop comes round
    const int chord = chords[(bar / 2) % 4];
    double beat = 0;
    while (beat < 4) {
      if (rng.Uniform() < 0.55) {
        const int tones[5] = {0, 2, 4, 7, 9};
        int pitch = Degree(root + 24, kMinor, Near(chord) + tones[rng.Int(0, 4)]);
        Add(bell, bar * 4 + beat, 1.5, pitch, rng.Range(0.5, 0.9));
      }
      beat += rng.Uniform() < 0.5 ? 1.0 : 1.5;
    }
  }
  // a low plucked figure in the second half
  for (int bar = 16; bar < 28; ++bar) {
    const int chord = chords[(bar / 2) % 4];
    const int fig[4] = {0, 4, 7, 4};
    for (int k = 0; k < 4; ++k) Add(pluck, bar * 4 + k, 0.8, Degree(root + 12, kMinor, chord + fig[k]), 0.7);
  }
  song.tracks = {pad, sub, bell, wind, kick, hat, pluck};
  return song;
}

}  // namespace

const char* PieceFile(int index) {
  static const char* const kFiles[kPieceCount] = {"menu.maf", "1.maf", "2.maf", "3.maf", "4.maf"};
  return kFiles[std::clamp(index, 0, kPieceCount - 1)];
}

Stereo RenderPiece(int index) {
  if (index <= 0) return RenderSong(BuildMenu());
  return RenderSong(BuildRace(Race(index)));
}

}  // namespace snd
