// Signal building blocks of the sound generator: filters, oscillators, envelopes
// and the helpers that make a buffer loop without a seam.
//
// Signals are float buffers at kRate, nominally within -1..1 before the final
// level is set. Everything is deterministic: noise comes from content::Rng with
// fixed seeds, and no step depends on the clock or on thread timing.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/rng.h"

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline int Seconds(double s) { return int(std::lround(s * kRate)); }

// Direct-form I biquad (RBJ cookbook coefficients).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  void Reset() { x1 = x2 = y1 = y2 = 0; }
};
Biquad LowPass(double hz, double q = 0.7071);
Biquad HighPass(double hz, double q = 0.7071);
Biquad BandPass(double hz, double q);  // unity gain at the centre
Biquad Peaking(double hz, double q, double gainDb);

// One-pole low-pass smoother, coefficient from a corner frequency.
struct OnePole {
  double a = 0, y = 0;
  explicit OnePole(double hz = 1000.0) { SetHz(hz); }
  void SetHz(double hz) { a = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  double Run(double x) { return y += a * (x - y); }
};

// Chamberlin state-variable filter, stable for cutoffs up to about rate / 6;
// the generator keeps it well below that.
struct Svf {
  double low = 0, band = 0;
  // returns the low-pass output; f in Hz, res 0 (none) .. ~0.95 (ringing)
  double Run(double x, double hz, double res) {
    double w = kPi * (hz < kRate / 6.5 ? hz : kRate / 6.5) / kRate;    // at most pi / 6.5
    double f = 2.0 * w * (1.0 - w * w * (1.0 / 6.0 - w * w / 120.0));  // 2 sin w
    double q = 2.0 * (1.0 - res);
    // two half-steps keep it stable at higher cutoffs
    for (int i = 0; i < 2; ++i) {
      low += 0.5 * f * band;
      double high = x - low - q * band;
      band += 0.5 * f * high;
    }
    return low;
  }
};

// Soft clipper shaped like tanh (a Pade fit), exact at 0 and flat from |x| = 3 on.
inline double SoftClip(double x) {
  if (x > 3.0) return 1.0;
  if (x < -3.0) return -1.0;
  double x2 = x * x;
  return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// White noise in -1..1.
inline double Noise(content::Rng& rng) { return rng.Uniform() * 2.0 - 1.0; }

// Band-limited sawtooth with a PolyBLEP correction; phase in cycles 0..1.
inline double PolyBlep(double t, double dt) {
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
inline double SawBlep(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }
inline double SquareBlep(double phase, double dt, double width = 0.5) {
  double v = phase < width ? 1.0 : -1.0;
  v += PolyBlep(phase, dt);
  double p2 = phase - width;
  if (p2 < 0) p2 += 1.0;
  v -= PolyBlep(p2, dt);
  return v;
}

// Runs a filter (anything with double Run(double)) over a looping buffer: a
// warm-up pass over the buffer's tail first, so that the filter enters the loop
// start in the state it has at the loop end, and the seam stays continuous.
template <class F>
void RunLoop(Buffer& buf, F& filter, int warmup = -1) {
  const int n = int(buf.size());
  if (n == 0) return;
  if (warmup < 0 || warmup > n) warmup = n;
  for (int i = n - warmup; i < n; ++i) filter.Run(buf[size_t(i)]);
  for (int i = 0; i < n; ++i) buf[size_t(i)] = float(filter.Run(buf[size_t(i)]));
}

// Adds src into dst at offset, wrapping around the end: whatever rings past
// the end of a loop sounds at its start.
void AddWrapped(Buffer& dst, const Buffer& src, long offset, double gain);

// Noise that repeats exactly every n samples, shaped by a filter run circularly.
Buffer LoopNoise(int n, uint64_t seed);

// A sum of sines with whole numbers of cycles over n samples: a slow random
// wobble (-1..1 roughly) that is periodic over the loop.
Buffer LoopWobble(int n, uint64_t seed, double maxCyclesPerSecond, int sines = 4);

// Frequency correction for a looping oscillator: the factor by which the
// frequency curve hz must be scaled so that its phase makes a whole number of
// cycles over the buffer.
double LoopTuning(const Buffer& hz);

// Room the race's mix needs. The levels below are set against each other with the
// loudest sample near full scale, but a race plays four engines, the skid, the rain,
// thunder and knocks at once at up to gain 1, and the music on top (in a mono mix
// its two channels add up): at those levels the sum stood 6 dB over full scale
// without music and 9 dB with it. So every sample is written kEffectsHeadroomDb
// below the level given here, and the music kMusicHeadroomDb below its own.
constexpr double kEffectsHeadroomDb = 12.0;
constexpr double kMusicHeadroomDb = 14.0;

// Final level: removes DC (the mean for loops, a 15 Hz high-pass for one-shots),
// fades one-shots in and out, scales to peakDb less the mix's headroom and rounds
// to 16 bits.
std::vector<int16_t> FinishLoop(Buffer buf, double peakDb);
std::vector<int16_t> FinishOneShot(Buffer buf, double peakDb, double fadeOutSeconds);

// Largest magnitude in a buffer (linear).
double Peak(const Buffer& buf);

}  // namespace snd
