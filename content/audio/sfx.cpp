// Short effects: tyre skid, impacts, checkpoint chime, gear clunk, menu clicks.
#include <algorithm>
#include <cmath>

#include "audio/sounds.h"

namespace snd {

namespace {

// A decaying sine partial added at t0 seconds.
void AddPartial(Buffer& b, double t0, double hz, double amp, double decay, double phase = 0) {
  const int start = Seconds(t0);
  const int len = std::min(int(b.size()) - start, Seconds(decay * 7.0));
  for (int i = 0; i < len; ++i) {
    double t = double(i) / kRate;
    double attack = std::min(1.0, t / 0.0008);
    b[size_t(start + i)] += float(amp * attack * std::exp(-t / decay) * std::sin(kTwoPi * hz * t + phase));
  }
}

// Struck metal: inharmonic panel modes with their own decays.
void AddMetal(Buffer& b, content::Rng& rng, double t0, double baseHz, int modes, double amp, double decay) {
  for (int m = 0; m < modes; ++m) {
    double ratio = 1.0 + m * 1.37 + rng.Range(-0.18, 0.18) * m;
    double hz = baseHz * ratio;
    if (hz > 9000) break;
    double a = amp * rng.Range(0.4, 1.0) / (1.0 + 0.35 * m);
    AddPartial(b, t0, hz, a, decay * rng.Range(0.5, 1.2) / (1.0 + 0.15 * m), rng.Uniform() * kTwoPi);
  }
}

// A thud: a sine whose pitch falls from hz0 to hz1, with a decay.
void AddThud(Buffer& b, double t0, double hz0, double hz1, double amp, double decay) {
  const int start = Seconds(t0);
  const int len = std::min(int(b.size()) - start, Seconds(decay * 7.0));
  double ph = 0;
  for (int i = 0; i < len; ++i) {
    double t = double(i) / kRate;
    double hz = hz1 + (hz0 - hz1) * std::exp(-t / 0.03);
    ph += hz / kRate;
    double attack = std::min(1.0, t / 0.001);
    b[size_t(start + i)] += float(amp * attack * std::exp(-t / decay) * std::sin(kTwoPi * ph));
  }
}

// A burst of filtered noise.
void AddBurst(Buffer& b, content::Rng& rng, double t0, double seconds, double amp, double decay, Biquad filter) {
  const int start = Seconds(t0);
  const int len = std::min(int(b.size()) - start, Seconds(seconds));
  for (int i = 0; i < len; ++i) {
    double t = double(i) / kRate;
    double attack = std::min(1.0, t / 0.0015);
    b[size_t(start + i)] += float(amp * attack * std::exp(-t / decay) * filter.Run(Noise(rng)));
  }
}

}  // namespace

// Sliding on dirt: gravel crunching under the tyres, a friction hiss and a
// weak, wavering squeal of rubber.
std::vector<int16_t> MakeSkid() {
  const int n = Seconds(3.0);
  content::Rng rng(606);
  Buffer out(size_t(n), 0.0f);
  Buffer grain(size_t(Seconds(0.004)));
  const int grains = 3 * 700;
  for (int g = 0; g < grains; ++g) {
    double decay = rng.Range(0.0004, 0.0015);
    for (size_t i = 0; i < grain.size(); ++i) grain[i] = float(Noise(rng) * std::exp(-double(i) / (decay * kRate)));
    AddWrapped(out, grain, long(rng.Uniform() * n), rng.Range(0.2, 1.0));
  }
  {
    Biquad bp = BandPass(1500.0, 0.6);
    RunLoop(out, bp);
  }
  Buffer hiss = LoopNoise(n, 607);
  {
    Biquad bp = BandPass(2400.0, 0.7);
    RunLoop(hiss, bp);
  }
  Buffer wob = LoopWobble(n, 608, 4.0, 4);
  Buffer wob2 = LoopWobble(n, 609, 2.0, 3);
  Buffer hz(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) hz[size_t(i)] = float(820.0 * (1.0 + 0.05 * wob[size_t(i)]));
  double k = LoopTuning(hz);
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    double sq = std::sin(kTwoPi * ph) + 0.35 * std::sin(2 * kTwoPi * ph) + 0.12 * std::sin(3 * kTwoPi * ph);
    double sqAmp = 0.10 * std::max(0.0, 0.5 + 0.9 * wob2[size_t(i)]);
    out[size_t(i)] = float(out[size_t(i)] * 1.4 + hiss[size_t(i)] * 0.35 * (1.0 + 0.3 * wob[size_t(i)]) + sq * sqAmp);
    ph += hz[size_t(i)] * k / kRate;
    ph -= std::floor(ph);
  }
  Biquad lp = LowPass(7000.0);
  RunLoop(out, lp);
  return FinishLoop(out, -3.0);
}

std::vector<int16_t> MakeCrash(int weight) {
  weight = std::clamp(weight, 0, 3);
  content::Rng rng(700 + uint64_t(weight));
  const double lengths[4] = {0.8, 0.6, 1.2, 2.4};
  Buffer b(size_t(Seconds(lengths[weight])), 0.0f);
  switch (weight) {
    case 0: {  // a scrape of metal along a barrier
      const int n = int(b.size());
      Biquad bp = BandPass(2200.0, 2.0);
      Buffer wob = LoopWobble(n, 710, 25.0, 5);
      for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.03) * std::exp(-t / 0.25) * (0.7 + 0.3 * wob[size_t(i)]);
        b[size_t(i)] += float(env * bp.Run(Noise(rng)));
      }
      for (int k = 0; k < 3; ++k) AddPartial(b, 0.01, 1150.0 * (1 + k * 1.63), 0.12, 0.18);
      break;
    }
    case 1:  // a bump: a dull knock of the body
      AddThud(b, 0.0, 140, 55, 1.0, 0.09);
      AddBurst(b, rng, 0.0, 0.2, 0.5, 0.03, LowPass(700.0));
      AddMetal(b, rng, 0.002, 210.0, 4, 0.10, 0.08);
      break;
    case 2:  // a hard hit: thud, crunch and ringing panels
      AddThud(b, 0.0, 160, 45, 1.0, 0.14);
      AddBurst(b, rng, 0.0, 0.5, 0.7, 0.06, BandPass(1800.0, 0.5));
      AddMetal(b, rng, 0.001, 160.0, 8, 0.35, 0.25);
      AddMetal(b, rng, 0.04, 310.0, 5, 0.15, 0.15);
      break;
    default: {  // a heavy crash: several blows, bending metal, falling debris
      const double hits[3] = {0.0, 0.07, 0.24};
      for (int h = 0; h < 3; ++h) {
        double a = h == 0 ? 1.0 : 0.6;
        AddThud(b, hits[h], 150, 38, a, 0.2);
        AddBurst(b, rng, hits[h], 0.8, 0.8 * a, 0.12, BandPass(1300.0 + 500 * h, 0.45));
        AddMetal(b, rng, hits[h] + 0.002, 120.0 + 40 * h, 9, 0.35 * a, 0.45);
      }
      // debris: bits of metal and glass clattering down, mostly noise, a few rings
      for (int d = 0; d < 70; ++d) {
        double t = 0.25 + 1.6 * std::pow(rng.Uniform(), 1.6);
        double a = 0.25 * std::exp(-(t - 0.25) / 0.6) * rng.Range(0.3, 1.0);
        AddBurst(b, rng, t, 0.03, a, 0.004, BandPass(rng.Range(1500, 6000), 1.5));
        if (d % 5 == 0) AddMetal(b, rng, t, rng.Range(700, 2500), 2, a * 0.3, 0.012);
      }
      break;
    }
  }
  const double peaks[4] = {-11.0, -7.0, -3.5, -1.2};
  return FinishOneShot(b, peaks[weight], 0.05);
}

// Two bell strokes a fifth apart.
std::vector<int16_t> MakePoint() {
  Buffer b(size_t(Seconds(1.3)), 0.0f);
  const double notes[2] = {MidiHz(84), MidiHz(91)};
  const double ratios[4] = {1.0, 2.0, 2.76, 5.4};
  const double amps[4] = {1.0, 0.5, 0.3, 0.12};
  for (int n = 0; n < 2; ++n)
    for (int p = 0; p < 4; ++p)
      AddPartial(b, 0.11 * n, notes[n] * ratios[p], amps[p] * (n ? 0.9 : 1.0), 0.35 / (1 + p * 0.6));
  return FinishOneShot(b, -4.0, 0.2);
}

// A dog clutch engaging: a low clunk and a short metallic click.
std::vector<int16_t> MakeGear() {
  content::Rng rng(800);
  Buffer b(size_t(Seconds(0.32)), 0.0f);
  AddThud(b, 0.0, 180, 85, 1.0, 0.035);
  AddBurst(b, rng, 0.0, 0.03, 0.6, 0.006, BandPass(2600.0, 1.5));
  AddThud(b, 0.055, 150, 80, 0.5, 0.03);
  AddMetal(b, rng, 0.056, 640.0, 4, 0.15, 0.04);
  return FinishOneShot(b, -8.0, 0.05);
}

std::vector<int16_t> MakeClick() {
  content::Rng rng(810);
  Buffer b(size_t(Seconds(0.07)), 0.0f);
  AddBurst(b, rng, 0.0, 0.02, 1.0, 0.0015, BandPass(3200.0, 1.2));
  AddPartial(b, 0.0, 950.0, 0.5, 0.008);
  return FinishOneShot(b, -8.0, 0.01);
}

std::vector<int16_t> MakeHover() {
  content::Rng rng(820);
  Buffer b(size_t(Seconds(0.045)), 0.0f);
  AddBurst(b, rng, 0.0, 0.012, 0.6, 0.0008, BandPass(5200.0, 1.5));
  AddPartial(b, 0.0, 2100.0, 0.4, 0.004);
  return FinishOneShot(b, -18.0, 0.008);
}

}  // namespace snd
