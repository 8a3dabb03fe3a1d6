// Heavy diesel engines as seamless loops. Each loop holds a whole number of
// firing cycles (two crank turns of a four-stroke engine); every firing is a
// pressure pulse with its own small variation, fed through the exhaust pipe's
// resonances, with the diesel's combustion knock, mechanical rattle and a
// turbocharger on top. All filters run around the loop, so the seam is
// continuous in value and phase.
#include <algorithm>
#include <cmath>

#include "audio/sounds.h"

namespace snd {

namespace {

struct EngineDesign {
  int cylinders;
  double offsets[8];  // firing angle of each cylinder within the 720 degree cycle
  double cylSpread;   // cylinder-to-cylinder strength difference (gives the rumble)
  int cycles;         // firing cycles in the loop
  double seconds;     // loop length
  double pulseMs;     // width of one exhaust pulse
  double res[3];      // exhaust resonances, Hz
  double resGain[3];
  double knock;  // combustion clatter
  double knockHz;
  double rattle;   // valve train and injector noise
  double turboHz;  // turbo whine (0: none)
  double turbo;
  double lowpassHz;  // tone of the exhaust
  double drive;      // saturation of the pipe
  double load;       // 1 pulling, lower coasting
  double burble;     // chance per cycle of a late pop on the overrun
  uint64_t seed;
};

// Four engines of different build; all about 4250 rpm, the sample's pitch 1.
const EngineDesign kEngines[4] = {
    // straight six, deep and even
    {6,
     {0, 120, 240, 360, 480, 600},
     0.10,
     71,
     2.0,
     0.9,
     {95, 260, 640},
     {1.0, 0.7, 0.35},
     0.30,
     2600,
     0.10,
     3150,
     0.012,
     2400,
     1.6,
     1.0,
     0.0,
     101},
    // V8 with an uneven bank beat
    {8,
     {0, 82, 180, 278, 360, 452, 540, 630},
     0.20,
     70,
     2.0,
     0.8,
     {75, 210, 520},
     {1.1, 0.6, 0.3},
     0.22,
     2200,
     0.08,
     0,
     0.0,
     2000,
     2.0,
     1.0,
     0.0,
     202},
    // big-bore four, hard clatter
    {4,
     {0, 180, 360, 540},
     0.12,
     72,
     2.0,
     1.3,
     {70, 180, 450},
     {1.0, 0.8, 0.4},
     0.45,
     3000,
     0.16,
     0,
     0.0,
     2900,
     1.4,
     1.0,
     0.0,
     303},
    // straight five with a warble and a whistling turbo
    {5,
     {0, 144, 288, 432, 576},
     0.14,
     71,
     2.0,
     1.0,
     {110, 300, 780},
     {0.9, 0.8, 0.4},
     0.28,
     2400,
     0.12,
     3900,
     0.02,
     2600,
     1.7,
     1.0,
     0.0,
     404},
};

// The player's engine (en1's straight six) with the throttle shut.
EngineDesign PassDesign() {
  EngineDesign d = kEngines[0];
  d.pulseMs = 1.3;
  d.resGain[0] = 1.2;
  d.resGain[2] = 0.2;
  d.knock = 0.06;
  d.rattle = 0.14;
  d.turbo = 0.004;
  d.lowpassHz = 1300;
  d.drive = 1.1;
  d.load = 0.45;
  d.burble = 0.22;
  d.seed = 505;
  return d;
}

int LoopSamples(const EngineDesign& d) { return Seconds(d.seconds); }

size_t Wrap(long i, long n) { return size_t(((i % n) + n) % n); }

// One exhaust pulse: a fast rise and an exponential fall, width w samples.
double Pulse(double t, double w) {
  if (t < 0) return 0;
  double x = t / w;
  return x * std::exp(1.0 - x);
}

Buffer Render(const EngineDesign& d) {
  const int n = LoopSamples(d);
  content::Rng rng(d.seed);
  const double cycleLen = double(n) / d.cycles;  // samples per firing cycle

  double cylGain[8];
  for (int c = 0; c < d.cylinders; ++c) cylGain[c] = 1.0 + d.cylSpread * Noise(rng);

  Buffer pulses(size_t(n), 0.0f);  // pressure pulses at the exhaust port
  Buffer knock(size_t(n), 0.0f);   // combustion clatter bursts
  Buffer envelope(size_t(n), 0.0f);
  const double w = d.pulseMs * 0.001 * kRate;
  const int span = int(w * 12);
  Buffer kn(size_t(Seconds(0.004)));
  for (int cyc = 0; cyc < d.cycles; ++cyc) {
    for (int c = 0; c < d.cylinders; ++c) {
      double jitter = 0.004 * Noise(rng) * cycleLen / d.cylinders;
      // the loop starts half a firing interval before the first cylinder fires,
      // so the seam lies in the quiet between two pulses
      double t0 = (cyc + d.offsets[c] / 720.0 + 0.5 / d.cylinders) * cycleLen + jitter;
      double a = d.load * cylGain[c] * (1.0 + 0.07 * Noise(rng));
      long start = long(std::floor(t0));
      for (int i = 0; i < span; ++i) {
        size_t idx = Wrap(start + i, n);
        double v = a * Pulse(double(start + i) - t0, w);
        pulses[idx] += float(v);
        envelope[idx] += float(v);
      }
      // overrun pop: late burning in a cold exhaust
      if (d.burble > 0 && rng.Uniform() < d.burble) {
        double tp = t0 + cycleLen / d.cylinders * rng.Range(0.3, 0.6);
        double pa = rng.Range(0.5, 1.3);
        long ps = long(std::floor(tp));
        for (int i = 0; i < span / 2; ++i) {
          size_t idx = Wrap(ps + i, n);
          double v = pa * Pulse(double(ps + i) - tp, w * 0.35) * (1.0 + 0.6 * Noise(rng));
          pulses[idx] += float(v);
        }
      }
      double ka = d.knock * a * (0.7 + 0.6 * rng.Uniform());
      for (size_t i = 0; i < kn.size(); ++i) {
        double e = std::exp(-double(i) / (0.0007 * kRate));
        kn[i] = float(Noise(rng) * e);
      }
      AddWrapped(knock, kn, start + long(0.2 * w), ka);
    }
  }

  // exhaust pipe: resonances plus a little of the direct pulse
  Buffer out(size_t(n), 0.0f);
  for (int r = 0; r < 3; ++r) {
    Buffer b = pulses;
    Biquad f = BandPass(d.res[r], 2.5 + r);
    RunLoop(b, f);
    for (int i = 0; i < n; ++i) out[size_t(i)] += float(b[size_t(i)] * d.resGain[r] * 2.0);
  }
  for (int i = 0; i < n; ++i) out[size_t(i)] += float(pulses[size_t(i)] * 0.6);
  {
    Biquad lp1 = LowPass(d.lowpassHz, 0.9), lp2 = LowPass(d.lowpassHz * 1.6, 0.6);
    RunLoop(out, lp1);
    RunLoop(out, lp2);
  }

  // diesel clatter in its band
  {
    Biquad bp = BandPass(d.knockHz, 1.2);
    RunLoop(knock, bp);
    for (int i = 0; i < n; ++i) out[size_t(i)] += knock[size_t(i)] * 3.0f;
  }

  // valve train and injectors: band noise that swells with each firing
  {
    Buffer env = envelope;
    OnePole sm(40.0);
    RunLoop(env, sm);
    double envPeak = std::max(Peak(env), 1e-9);
    Buffer r = LoopNoise(n, d.seed + 7);
    Biquad bp = BandPass(1400.0, 0.8);
    RunLoop(r, bp);
    for (int i = 0; i < n; ++i) out[size_t(i)] += float(r[size_t(i)] * d.rattle * (0.4 + env[size_t(i)] / envPeak));
  }

  // turbo whine: a whole number of cycles over the loop, wavering a little
  if (d.turboHz > 0 && d.turbo > 0) {
    Buffer wob = LoopWobble(n, d.seed + 11, 3.0, 3);
    Buffer hz(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) hz[size_t(i)] = float(d.turboHz * (1.0 + 0.004 * wob[size_t(i)]));
    double k = LoopTuning(hz);
    double ph = 0;
    for (int i = 0; i < n; ++i) {
      out[size_t(i)] += float(d.turbo * std::sin(kTwoPi * ph));
      ph += hz[size_t(i)] * k / kRate;
      ph -= std::floor(ph);
    }
    Buffer hiss = LoopNoise(n, d.seed + 13);
    Biquad hp = HighPass(3500.0);
    RunLoop(hiss, hp);
    for (int i = 0; i < n; ++i) out[size_t(i)] += float(hiss[size_t(i)] * d.turbo * 0.8);
  }

  // the pipe distorts a little when pushed; then keep it clean for high pitches
  double peak = std::max(Peak(out), 1e-9);
  for (float& s : out) s = float(std::tanh(d.drive * s / peak));
  {
    Biquad hp = HighPass(28.0);
    // eighth-order Butterworth at 7 kHz: 40 dB down by 12 kHz
    const double qs[4] = {0.5098, 0.6013, 0.9000, 2.5629};
    RunLoop(out, hp);
    for (double q : qs) {
      Biquad lp = LowPass(7000.0, q);
      RunLoop(out, lp);
    }
  }
  return out;
}

}  // namespace

std::vector<int16_t> MakeEngine(int which) { return FinishLoop(Render(kEngines[std::clamp(which, 0, 3)]), -3.0); }

std::vector<int16_t> MakeEnginePass() { return FinishLoop(Render(PassDesign()), -4.0); }

}  // namespace snd
