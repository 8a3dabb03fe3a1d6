/*
 * Renders a song description into a stereo buffer meant to repeat without a seam. Drum hits are
 * made once per song, while pitched notes are synthesised into buffers of their own and reused
 * within a track when the same note returns. Each track is summed into a loop-length buffer, then
 * ducked under the kick, panned into the mix and tapped for the echo and reverb sends. The effects
 * run only after all tracks are in, and the high-pass, soft clip and level come last because they
 * depend on the finished mix. Noise comes from seeded generators, so the order in which notes draw
 * from them is part of the result.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace snd {

namespace {

// ---- drums: rendered once per song, then laid down scaled by velocity ----

Buffer KickHit() {
  Buffer b(size_t(Seconds(0.45)));
  double ph = 0;
  content::Rng rng(31);
  Biquad click = BandPass(3500.0, 0.9);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    // The pitch drops from 156 Hz towards 46 Hz; after 35 ms it is about 86 Hz. Because it moves,
    // the phase is summed sample by sample in cycles; computing sin(hz * t) directly would bend
    // the pitch wrongly.
    double hz = 46.0 + 110.0 * std::exp(-t / 0.035);
    ph += hz / kRate;
    double body = std::sin(kTwoPi * ph) * std::exp(-t / 0.16);
    double c = click.Run(Noise(rng)) * std::exp(-t / 0.003);
    // The tanh flattens the loud start of the body and leaves the quieter tail nearly a pure sine.
    // The click is added after it, so the body does not squash it.
    b[i] = float(std::tanh(1.6 * body) + 0.5 * c);
  }
  return b;
}

Buffer SnareHit() {
  Buffer b(size_t(Seconds(0.35)));
  content::Rng rng(32);
  Biquad hp = HighPass(900.0), lp = LowPass(7500.0);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double hz = 180.0 + 60.0 * std::exp(-t / 0.01);
    ph += hz / kRate;
    double tone = std::sin(kTwoPi * ph) * std::exp(-t / 0.05);
    double noise = lp.Run(hp.Run(Noise(rng))) * std::exp(-t / 0.11);
    b[i] = float(0.6 * tone + 0.9 * noise);
  }
  return b;
}

Buffer ClapHit() {
  Buffer b(size_t(Seconds(0.3)));
  content::Rng rng(33);
  Biquad bp = BandPass(1300.0, 1.1);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double env = 0;
    // Three quick strikes at 0, 11 and 22 ms, each dying within a few milliseconds. Taking the
    // maximum rather than the sum keeps the envelope from exceeding 1 where they overlap.
    for (int k = 0; k < 3; ++k) {
      double tk = t - k * 0.011;
      if (tk >= 0) env = std::max(env, std::exp(-tk / 0.006));
    }
    // The longer tail starts at full level together with the third strike and takes over as that
    // strike fades.
    if (t > 0.022) env = std::max(env, std::exp(-(t - 0.022) / 0.08));
    b[i] = float(bp.Run(Noise(rng)) * env * 2.0);
  }
  return b;
}

Buffer HatHit(double decay, uint64_t seed) {
  // Six decay times bring the noise down to exp(-6), about 0.25% of its start, before the buffer
  // ends. A decay of 0.022 gives 132 ms.
  Buffer b(size_t(Seconds(decay * 6.0)));
  content::Rng rng(seed);
  Biquad hp = HighPass(7000.0, 0.9), pk = Peaking(10000.0, 1.0, 4.0);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    b[i] = float(pk.Run(hp.Run(Noise(rng))) * std::exp(-t / decay));
  }
  return b;
}

// A crash cymbal: bright noise and a cloud of inharmonic partials, long decay.
Buffer CymbalHit() {
  Buffer b(size_t(Seconds(2.2)));
  content::Rng rng(36);
  Biquad hp = HighPass(4200.0, 0.8), hp2 = HighPass(2500.0);
  double ph[12], dt[12];
  // Each partial draws its phase and then its frequency, so changing this order or the count also
  // changes the noise drawn afterwards.
  for (int k = 0; k < 12; ++k) ph[k] = rng.Uniform(), dt[k] = rng.Range(3000.0, 9000.0) / kRate;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double ring = 0;
    for (int k = 0; k < 12; ++k) {
      // Each partial is a plain square wave, and twelve of them can add up to 12 in either
      // direction, hence the small 0.08 weight against the noise below.
      ring += ph[k] < 0.5 ? 1.0 : -1.0;
      ph[k] += dt[k];
      if (ph[k] >= 1.0) ph[k] -= 1.0;
    }
    double x = hp.Run(Noise(rng)) + 0.08 * hp2.Run(ring);
    // A 2 ms fade-in avoids a step at the start. The two decays weigh 0.6 and 0.4, so together
    // they start from 1: a fast splash over a slow ring.
    b[i] = float(x * std::min(1.0, t / 0.002) * (0.6 * std::exp(-t / 0.5) + 0.4 * std::exp(-t / 0.08)));
  }
  return b;
}

Buffer TomHit(double pitch) {
  Buffer b(size_t(Seconds(0.5)));
  double base = MidiHz(pitch), ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    // Starts at one and a half times the note's pitch and settles on it with a 30 ms time
    // constant.
    double hz = base * (1.0 + 0.5 * std::exp(-t / 0.03));
    ph += hz / kRate;
    b[i] = float(std::tanh(1.3 * std::sin(kTwoPi * ph)) * std::exp(-t / 0.18));
  }
  return b;
}

// ---- pitched instruments: one note into a fresh buffer ----

// Attack, hold for the note's length, then an exponential release that is
// faded to exactly zero at the end of the note's buffer.
constexpr double kReleaseSpan = 3.0;  // release times rendered after the note ends
// Times are in seconds from the note's start. The attack ramp keeps running during the release, so
// a note shorter than its attack never reaches full level.
double AmpEnvelope(double t, double held, const Tone& tone) {
  double a = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
  if (t > held) {
    // The 1 ms floor prevents a division by zero for a tone without release. NoteSamples must use
    // the same floor, or the buffer would not match the fade.
    double r = std::max(tone.release, 0.001);
    double x = (t - held) / r;
    // The exponential alone would still be at 5% after three release times and click when cut; the
    // linear factor takes it to zero there. With a release of 0.2 s, the level is 0.245 after 0.2
    // s and 0 after 0.6 s.
    a *= std::exp(-x) * std::max(0.0, 1.0 - x / kReleaseSpan);
  }
  return a;
}

int NoteSamples(double held, const Tone& tone) {
  // The extra 2 ms leave a few silent samples after the fade. PadChord relies on them, since it
  // refreshes its level only every 32 samples and needs one refresh to land past the zero point.
  return Seconds(held + std::max(tone.release, 0.001) * kReleaseSpan + 0.002);
}

Buffer BassNote(const Note& n, double held, const Tone& tone) {
  Buffer b(size_t(NoteSamples(held, tone)));
  double f = MidiHz(n.pitch), f2 = MidiHz(n.pitch + tone.detune);
  // Phases are counted in cycles, 0 to 1. The second saw starts at 0.37 so that the two do not
  // jump together on the first sample.
  double dt = f / kRate, dt2 = f2 / kRate, p1 = 0, p2 = 0.37, ps = 0;
  double fenv = 1.0;
  // Per-sample factor that lets the filter envelope fall to 1/e after tone.decay seconds without
  // calling exp in the loop.
  const double fdecay = std::exp(-1.0 / (tone.decay * kRate));
  Svf svf;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double osc = 0.5 * (SawBlep(p1, dt) + SawBlep(p2, dt2));
    // Velocity opens the filter as well as setting the level in RenderSong, so a harder note is
    // brighter too. That is why velocity has to be part of the cache key.
    double cut = tone.cutoff + tone.envelope * n.velocity * fenv;
    fenv *= fdecay;
    double y = svf.Run(osc, cut, tone.resonance);
    // A sine at the undetuned pitch joins after the filter, so a low cutoff cannot thin out the
    // fundamental.
    y += 0.6 * std::sin(kTwoPi * ps);
    // Clipping comes before the envelope, so the amount of distortion does not change while the
    // note fades in or out.
    b[i] = float(SoftClip(tone.drive * y) * AmpEnvelope(t, held, tone));
    p1 += dt;
    p1 -= std::floor(p1);
    p2 += dt2;
    p2 -= std::floor(p2);
    ps += dt;
    ps -= std::floor(ps);
  }
  return b;
}

// A pad chord: all its notes through one filter, two detuned saws per note on
// each side for width.
Buffer PadChord(const Note* notes, int count, double held, const Tone& tone, int side) {
  Buffer b(size_t(NoteSamples(held, tone)));
  // Detune factors by side and voice. With a detune of 0.1 semitones, side 0 plays at -0.1 and
  // +0.03 and side 1 at +0.1 and -0.035, so the two sides drift against each other.
  const double spread[2][2] = {{-1.0, 0.3}, {1.0, -0.35}};
  std::vector<double> dts, ph, gain;
  for (int k = 0; k < count; ++k)
    for (int v = 0; v < 2; ++v) {
      dts.push_back(MidiHz(notes[k].pitch + tone.detune * spread[side][v]) / kRate);
      ph.push_back(0.13 * v + 0.29 * side + 0.17 * k);
      // Velocity is applied here, per note, because the chord leaves as one buffer and the caller
      // can no longer scale its notes separately.
      gain.push_back(notes[k].velocity * 0.5);
    }
  const size_t voices = dts.size();
  Svf svf;
  double cut = tone.cutoff, amp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    // The first sample also takes this branch, so the initial cut and amp are replaced before use.
    if ((i & 31) == 0) {  // the slow movements are updated every 32 samples
      double t = double(i) / kRate;
      // The cutoff sways by 25% over about nine seconds. Adding the side number as radians keeps
      // the two sides out of step.
      cut = tone.cutoff * (1.0 + 0.25 * std::sin(kTwoPi * 0.11 * t + side));
      amp = AmpEnvelope(t, held, tone);
    }
    double osc = 0;
    for (size_t v = 0; v < voices; ++v) {
      osc += gain[v] * SawBlep(ph[v], dts[v]);
      ph[v] += dts[v];
      if (ph[v] >= 1.0) ph[v] -= 1.0;
    }
    b[i] = float(svf.Run(osc, cut, tone.resonance) * amp);
  }
  return b;
}

Buffer LeadNote(const Note& n, double held, const Tone& tone) {
  Buffer b(size_t(NoteSamples(held, tone)));
  double p1 = 0, p2 = 0.5;
  const double dt0 = MidiHz(n.pitch) / kRate, dt20 = MidiHz(n.pitch + tone.detune) / kRate;
  double fenv = 1.0;
  const double fdecay = std::exp(-1.0 / (tone.decay * kRate));
  Svf svf;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    // Vibrato waits 0.18 s, then grows to full depth by 0.48 s, so short notes stay steady.
    // tone.vibrato is the depth in semitones.
    double vib = tone.vibrato * std::min(1.0, std::max(0.0, (t - 0.18) / 0.3)) * std::sin(kTwoPi * 5.3 * t);
    // The first two terms of the exponential series: for half a semitone this gives 1.02930,
    // matching the true ratio to about five digits. Large depths would drift off pitch.
    double bend = 1.0 + vib * (0.0577623 + vib * 0.0016683);  // 2^(vib / 12) for small vib
    double dt = dt0 * bend, dt2 = dt20 * bend;
    // Saw and square read the same phase, so tone.square blends two aligned waveforms rather than
    // two separate voices.
    double osc = (1.0 - tone.square) * SawBlep(p1, dt) + tone.square * SquareBlep(p1, dt);
    osc = 0.7 * osc + 0.3 * SawBlep(p2, dt2);
    double cut = tone.cutoff + tone.envelope * fenv;
    fenv *= fdecay;
    double y = svf.Run(osc, cut, tone.resonance);
    // Dividing by SoftClip(tone.drive) maps an input of 1 back to 1, so drive changes the colour
    // more than the peak level. The drive must not be zero.
    b[i] = float(SoftClip(tone.drive * y) / SoftClip(tone.drive) * AmpEnvelope(t, held, tone));
    p1 += dt;
    p1 -= std::floor(p1);
    p2 += dt2;
    p2 -= std::floor(p2);
  }
  return b;
}

Buffer PluckNote(const Note& n, double held, const Tone& tone) {
  Buffer b(size_t(NoteSamples(held, tone)));
  double dt = MidiHz(n.pitch) / kRate, dt2 = MidiHz(n.pitch + tone.detune) / kRate, p1 = 0, p2 = 0.2;
  double fenv = 1.0, aenv = 1.0;
  const double fdecay = std::exp(-1.0 / (tone.decay * kRate));
  // The level decays 2.5 times more slowly than the filter envelope, so the pluck darkens before
  // it fades, even while the note is held.
  const double adecay = std::exp(-1.0 / (tone.decay * 2.5 * kRate));
  Svf svf;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double osc = (1.0 - tone.square) * SawBlep(p1, dt) + tone.square * SquareBlep(p1, dt) + 0.5 * SawBlep(p2, dt2);
    double cut = tone.cutoff + tone.envelope * n.velocity * fenv;
    double amp = aenv * AmpEnvelope(t, held, tone);
    fenv *= fdecay;
    aenv *= adecay;
    b[i] = float(svf.Run(osc * 0.7, cut, tone.resonance) * amp);
    p1 += dt;
    p1 -= std::floor(p1);
    p2 += dt2;
    p2 -= std::floor(p2);
  }
  return b;
}

Buffer BellNote(const Note& n, double held, const Tone& tone) {
  Buffer b(size_t(NoteSamples(held, tone)));
  double f = MidiHz(n.pitch);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double index = 1.3 * std::exp(-t / 0.3) + 0.15;  // soft strike, mellow ring
    // The modulator runs at 3.5 times the pitch, which places overtones at non-integer multiples
    // such as 2.5 and 4.5 and gives the metallic colour. As the index falls from 1.45 towards
    // 0.15, they recede and a nearly pure tone remains.
    double mod = std::sin(kTwoPi * f * 3.5 * t) * index;
    double car = std::sin(kTwoPi * f * t + mod) + 0.3 * std::sin(kTwoPi * f * 2.0 * t);
    double amp = std::min(1.0, t / 0.002) * std::exp(-t / tone.decay) * AmpEnvelope(t, held, tone);
    b[i] = float(car * amp * 0.6);
  }
  return b;
}

Buffer RiserNote(const Note& n, double held, content::Rng& rng) {
  Buffer b(size_t(Seconds(held + 0.05)));
  Svf svf;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double x = std::min(1.0, t / held);
    // Cutoff and level both follow the square of the progress, which saves most of the rise for
    // the end: halfway through, the cutoff is 1600 Hz and the level a quarter.
    double cut = 300.0 + 5200.0 * x * x;
    // After the held time the noise dies with a 10 ms constant, and the 50 ms tail brings it below
    // 1% before the buffer stops.
    double amp = x * x * (t > held ? std::exp(-(t - held) / 0.01) : 1.0);
    b[i] = float(svf.Run(Noise(rng), cut, 0.7) * amp * n.velocity);
  }
  return b;
}

Buffer WindNote(const Note& n, double held, const Tone& tone, content::Rng& rng) {
  Buffer b(size_t(NoteSamples(held, tone)));
  Svf svf;
  // A random start for the slow cutoff sweep, whose period is about 14 s, lets each wind note open
  // at a different point.
  double phase = rng.Uniform() * kTwoPi;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double cut = tone.cutoff * (1.0 + 0.6 * std::sin(phase + kTwoPi * 0.07 * t));
    b[i] = float(svf.Run(Noise(rng), cut, tone.resonance) * AmpEnvelope(t, held, tone) * n.velocity);
  }
  return b;
}

// ---- effects, run around the loop ----

struct Comb {
  std::vector<float> line;
  size_t pos = 0;
  double store = 0;
  // Reading before writing makes the delay exactly the line's length, so the line must be filled
  // before the first call. store is a one-pole low-pass in the feedback path, so each pass round
  // the line loses more treble.
  double Run(double x, double feedback, double damp) {
    double y = line[pos];
    store = y * (1 - damp) + store * damp;
    line[pos] = float(x + store * feedback);
    if (++pos == line.size()) pos = 0;
    return y;
  }
};
struct Allpass {
  std::vector<float> line;
  size_t pos = 0;
  // Half of the old value is fed back into the line, which smears each echo into a denser cluster.
  // The line must not be empty here either.
  double Run(double x) {
    double b = line[pos];
    line[pos] = float(x + b * 0.5);
    if (++pos == line.size()) pos = 0;
    return b - x;
  }
};

// A Schroeder-Moorer room (parallel damped combs into series all-passes).
void Reverb(const Buffer& in, Buffer& outL, Buffer& outR, double size, double damp) {
  // Delay lengths in samples, spaced unevenly so that the repeats rarely coincide. The right
  // channel's lines are 23 samples longer, which makes its tail differ from the left one.
  const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int passes[4] = {556, 441, 341, 225};
  Comb cl[8], cr[8];
  Allpass al[4], ar[4];
  for (int i = 0; i < 8; ++i) {
    cl[i].line.assign(size_t(combs[i]), 0.0f);
    cr[i].line.assign(size_t(combs[i] + 23), 0.0f);
  }
  for (int i = 0; i < 4; ++i) {
    al[i].line.assign(size_t(passes[i]), 0.0f);
    ar[i].line.assign(size_t(passes[i] + 23), 0.0f);
  }
  // A size of 0 gives a feedback of 0.7 and a size of 1 gives 0.98. From about 1.07 it would reach
  // 1 and the tail would no longer die away.
  const double fb = 0.7 + 0.28 * size, dm = damp * 0.4;
  const int n = int(in.size());
  // Up to the last eight seconds of the loop are played in first with the output dropped, so the
  // tail of the ending already sounds at the start. The limit of n keeps n + k from going
  // negative.
  const int warm = std::min(n, Seconds(8.0));
  for (int k = -warm; k < n; ++k) {
    double x = in[size_t(k < 0 ? n + k : k)] * 0.015;
    double l = 0, r = 0;
    for (int i = 0; i < 8; ++i) {
      l += cl[i].Run(x, fb, dm);
      r += cr[i].Run(x, fb, dm);
    }
    for (int i = 0; i < 4; ++i) {
      l = al[i].Run(l);
      r = ar[i].Run(r);
    }
    if (k >= 0) {
      outL[size_t(k)] += float(l);
      outR[size_t(k)] += float(r);
    }
  }
}

// Ping-pong echo with a darkening feedback path.
void Echo(const Buffer& in, Buffer& outL, Buffer& outR, int delay, double feedback) {
  const int n = int(in.size());
  // A delay of zero turns the echo off; the lines would otherwise be empty and the first read out
  // of range.
  if (delay <= 0) return;
  std::vector<float> dl(size_t(delay), 0.0f), dr(size_t(delay), 0.0f);
  size_t pos = 0;
  OnePole tl(3500.0), tr(3500.0);
  const int warm = std::min(n, Seconds(10.0));
  for (int k = -warm; k < n; ++k) {
    double x = in[size_t(k < 0 ? n + k : k)];
    double yl = dl[pos], yr = dr[pos];
    // Input enters only the left line, and each line feeds the other. With a feedback of 0.5 and
    // the filters ignored, a hit returns left at 1, right at 0.5 after two delays, then left at
    // 0.25 after three.
    dl[pos] = float(x + tl.Run(yr) * feedback);
    dr[pos] = float(tr.Run(yl) * feedback);
    if (++pos == dl.size()) pos = 0;
    if (k >= 0) {
      outL[size_t(k)] += float(yl);
      outR[size_t(k)] += float(yr);
    }
  }
}

}  // namespace

Stereo RenderSong(const Song& song) {
  const double spb = 60.0 / song.bpm;  // seconds per beat
  // Bars have four beats: 8 bars at 120 bpm last 16 s.
  const int n = Seconds(song.bars * 4 * spb);
  Stereo out;
  out.left.assign(size_t(n), 0.0f);
  out.right.assign(size_t(n), 0.0f);
  Buffer delaySend(size_t(n), 0.0f), reverbSend(size_t(n), 0.0f);
  // Shared by all riser and wind notes in track and time order, so moving or adding one changes
  // the noise of those that follow.
  content::Rng rng(song.seed);

  // the kick's shadow, for the tracks that make room for it
  Buffer duck(size_t(n), 0.0f);
  // Built before any track is mixed, so a ducked track may stand ahead of the kick track in the
  // song.
  for (const Track& t : song.tracks) {
    if (t.instrument != Instrument::Kick) continue;
    Buffer shape(size_t(Seconds(0.3)));
    for (size_t i = 0; i < shape.size(); ++i) {
      double x = double(i) / kRate;
      shape[i] = float(std::min(1.0, x / 0.004) * std::exp(-x / 0.09));
    }
    for (const Note& note : t.notes) AddWrapped(duck, shape, Seconds(note.beat * spb), note.velocity);
  }
  // Overlapping kicks can add up to more than 1, which at full duck depth would turn the gain
  // negative and invert the track.
  for (float& d : duck) d = std::min(d, 1.0f);

  const Buffer kick = KickHit(), snare = SnareHit(), clap = ClapHit(), openHat = HatHit(0.09, 35);
  const Buffer cymbal = CymbalHit();
  Buffer hats[4];
  // Four hats with different noise and decays of 22 to 40 ms are played in turn, so a fast pattern
  // does not repeat one identical sample.
  for (int i = 0; i < 4; ++i) hats[i] = HatHit(0.022 + 0.006 * i, 40 + uint64_t(i));

  Buffer trackL(static_cast<size_t>(n)), trackR(static_cast<size_t>(n));
  for (const Track& t : song.tracks) {
    std::fill(trackL.begin(), trackL.end(), 0.0f);
    const bool wide = t.instrument == Instrument::Pad;
    // Only pads write or read the right buffer, so other tracks may leave old samples in it.
    if (wide) std::fill(trackR.begin(), trackR.end(), 0.0f);
    int hatTurn = 0;
    std::vector<Note> notes = t.notes;  // in time order, so chords lie together
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
    // a note of the same pitch, length and strength renders to the same samples
    // every time: make each once (riffs and chord changes repeat all through)
    std::map<std::vector<double>, Buffer> made;
    // Renders only on a miss. The returned reference stays valid because std::map does not move
    // its elements on insertion. The tone is absent from the key, which works because the map
    // lives for a single track.
    auto once = [&made](std::vector<double> key, auto render) -> const Buffer& {
      auto it = made.find(key);
      if (it == made.end()) it = made.emplace(std::move(key), render()).first;
      return it->second;
    };
    for (const Note& note : notes) {
      const long at = Seconds(note.beat * spb);
      const double held = note.length * spb;
      const std::vector<double> key = {note.pitch, held, note.velocity};
      switch (t.instrument) {
        case Instrument::Kick:
          AddWrapped(trackL, kick, at, note.velocity);
          break;
        case Instrument::Snare:
          AddWrapped(trackL, snare, at, note.velocity);
          break;
        case Instrument::Clap:
          AddWrapped(trackL, clap, at, note.velocity);
          break;
        case Instrument::Hat:
          AddWrapped(trackL, hats[(hatTurn++) & 3], at, note.velocity);
          break;
        case Instrument::OpenHat:
          AddWrapped(trackL, openHat, at, note.velocity);
          break;
        case Instrument::Cymbal:
          AddWrapped(trackL, cymbal, at, note.velocity);
          break;
        case Instrument::Tom:
          AddWrapped(trackL, once(key, [&] { return TomHit(note.pitch); }), at, note.velocity);
          break;
        case Instrument::Bass:
          AddWrapped(trackL, once(key, [&] { return BassNote(note, held, t.tone); }), at, note.velocity);
          break;
        case Instrument::Pad: {
          // notes that start and end together form one chord
          const Note* first = &note;
          int count = 1;
          // The end check comes first so that first[count] is never read past the last note. Only
          // neighbours are joined: lengths 2, 4, 2 on the same beat make three chords.
          while (first + count != notes.data() + notes.size() && first[count].beat == note.beat &&
                 first[count].length == note.length)
            ++count;
          if (&note != notes.data() && (&note)[-1].beat == note.beat && (&note)[-1].length == note.length)
            break;  // already played as part of its chord
          // The key holds the length and then pitch and velocity for each note; the side is
          // appended for each render and removed again. Anything else PadChord comes to depend on
          // per chord must be added here.
          std::vector<double> chord = {held};
          for (int k = 0; k < count; ++k) chord.insert(chord.end(), {first[k].pitch, first[k].velocity});
          for (int side = 0; side < 2; ++side) {
            chord.push_back(side);
            AddWrapped(side ? trackR : trackL, once(chord, [&] { return PadChord(first, count, held, t.tone, side); }),
                       at, 1.0);
            chord.pop_back();
          }
          break;
        }
        case Instrument::Lead:
          AddWrapped(trackL, once(key, [&] { return LeadNote(note, held, t.tone); }), at, note.velocity);
          break;
        case Instrument::Pluck:
          AddWrapped(trackL, once(key, [&] { return PluckNote(note, held, t.tone); }), at, note.velocity);
          break;
        case Instrument::Bell:
          AddWrapped(trackL, once(key, [&] { return BellNote(note, held, t.tone); }), at, note.velocity);
          break;
        case Instrument::Riser:
          // Not cached, since each riser should draw fresh noise. Velocity is already inside the
          // note, hence the gain of 1.
          AddWrapped(trackL, RiserNote(note, held, rng), at, 1.0);
          break;
        case Instrument::Wind:
          AddWrapped(trackL, WindNote(note, held, t.tone, rng), at, 1.0);
          break;
      }
    }
    // constant-power pan; a wide track keeps its own two sides
    const double angle = (std::clamp(t.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    // The root of two makes the centre neutral: both gains equal t.gain there, while a hard pan
    // gives 1.414 times t.gain on one side and nothing on the other.
    const double gl = std::cos(angle) * std::sqrt(2.0) * t.gain, gr = std::sin(angle) * std::sqrt(2.0) * t.gain;
    for (int i = 0; i < n; ++i) {
      // With a duck depth of 0.6, the track drops to 0.4 at the kick's peak and recovers as the
      // shadow decays.
      double d = 1.0 - t.duck * duck[size_t(i)];
      double l = trackL[size_t(i)] * d, r = (wide ? trackR[size_t(i)] : trackL[size_t(i)]) * d;
      out.left[size_t(i)] += float(l * gl);
      out.right[size_t(i)] += float(r * gr);
      // The sends take the ducked signal before panning, so a track's position does not move its
      // echo or room.
      double mono = 0.5 * (l + r) * t.gain;
      delaySend[size_t(i)] += float(mono * t.delay);
      reverbSend[size_t(i)] += float(mono * t.reverb);
    }
  }

  Echo(delaySend, out.left, out.right, Seconds(song.delayBeats * spb), song.delayFeedback);
  // echoes are reverberated too
  for (int i = 0; i < n; ++i) reverbSend[size_t(i)] += delaySend[size_t(i)] * 0.3f;
  Reverb(reverbSend, out.left, out.right, song.roomSize, song.roomDamp);

  // master: clear the rumble below the kick, then a gentle soft clip
  Biquad hl = HighPass(30.0), hr = HighPass(30.0);
  RunLoop(out.left, hl, Seconds(2.0));
  RunLoop(out.right, hr, Seconds(2.0));
  // Measured after the high-pass, and shared by both channels so that the stereo balance survives.
  // The tiny floor prevents a division by zero in a silent song.
  double peak = std::max({Peak(out.left), Peak(out.right), 1e-9});
  const double drive = song.master, norm = SoftClip(drive);
  // room for the decoder's overshoot, and for the effects the music plays under
  const double level = DbToGain(-4.0 - kMusicHeadroomDb);
  // A sample at the peak becomes SoftClip(drive) / norm = 1 and so lands exactly on level. A
  // higher master lifts the quieter parts towards it without raising that ceiling.
  for (int i = 0; i < n; ++i) {
    out.left[size_t(i)] = float(SoftClip(drive * out.left[size_t(i)] / peak) / norm * level);
    out.right[size_t(i)] = float(SoftClip(drive * out.right[size_t(i)] / peak) / norm * level);
  }
  return out;
}

}  // namespace snd
