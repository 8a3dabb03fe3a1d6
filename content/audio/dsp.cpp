/*
 * Builds second-order filters, periodic noise and wobble for loops, and turns finished float
 * buffers into 16-bit samples. The filter designers share Omega for the corner frequency and Make
 * for normalising, and return a filter with cleared state. Generators draw from a local seeded
 * generator, so equal arguments give equal buffers. Both Finish functions remove the DC offset
 * first and end in Quantise, which sets the level from the peak that remains.
 */
#include "audio/dsp.h"

#include <algorithm>

namespace snd {

namespace {
// Divides through by a0, because Biquad::Run assumes a leading feedback coefficient of 1.
Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad f;
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
  return f;
}
// The clamp to 1..21609 Hz keeps the angle strictly between 0 and pi, so its sine, and with it
// alpha, stays positive.
double Omega(double hz) { return kTwoPi * std::clamp(hz, 1.0, kRate * 0.49) / kRate; }
}  // namespace

Biquad LowPass(double hz, double q) {
  double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad HighPass(double hz, double q) {
  double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad BandPass(double hz, double q) {
  double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Peaking(double hz, double q, double gainDb) {
  // This is the square root of the linear gain: the centre gain is the ratio of alpha * a to alpha
  // / a, which is a squared. For +12 dB, a is about 2 and the boost about 4.
  double a = std::pow(10.0, gainDb / 40.0);
  double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  return Make(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

void AddWrapped(Buffer& dst, const Buffer& src, long offset, double gain) {
  const long n = long(dst.size());
  if (n == 0) return;
  // The remainder keeps the sign of offset: -3 in a buffer of 10 gives -3, then 7.
  long o = offset % n;
  if (o < 0) o += n;
  for (size_t i = 0; i < src.size(); ++i) {
    dst[size_t(o)] += float(src[i] * gain);
    if (++o == n) o = 0;
  }
}

Buffer LoopNoise(int n, uint64_t seed) {
  content::Rng rng(seed);
  Buffer b(size_t(std::max(n, 0)));
  for (float& s : b) s = float(Noise(rng));
  return b;
}

Buffer LoopWobble(int n, uint64_t seed, double maxCyclesPerSecond, int sines) {
  content::Rng rng(seed);
  Buffer b(size_t(std::max(n, 0)), 0.0f);
  const double seconds = double(n) / kRate;
  const int maxCycles = std::max(1, int(maxCyclesPerSecond * seconds));
  for (int p = 0; p < sines; ++p) {
    int cycles = rng.Int(1, maxCycles);
    double phase = rng.Uniform() * kTwoPi;
    // Equal shares summing to 1 keep the wobble within -1..1 for any phases.
    double amp = 1.0 / sines;
    for (int i = 0; i < n; ++i) b[size_t(i)] += float(amp * std::sin(phase + kTwoPi * cycles * double(i) / n));
  }
  return b;
}

double LoopTuning(const Buffer& hz) {
  double cycles = 0;
  for (float f : hz) cycles += double(f) / kRate;
  // Half a cycle or less would round to 0 and stop the oscillator. Otherwise 200.4 cycles gives
  // 200 / 200.4, about 0.998.
  if (cycles <= 0.5) return 1.0;
  return std::round(cycles) / cycles;
}

double Peak(const Buffer& buf) {
  double p = 0;
  for (float s : buf) p = std::max(p, double(std::fabs(s)));
  return p;
}

namespace {
std::vector<int16_t> Quantise(const Buffer& buf, double peakDb) {
  double peak = Peak(buf);
  // A silent buffer gets scale 0 instead of a division by zero.
  double scale = peak > 0 ? DbToGain(peakDb) * 32767.0 / peak : 0.0;
  std::vector<int16_t> out(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    long v = std::lround(double(buf[i]) * scale);
    out[i] = int16_t(std::clamp(v, -32767L, 32767L));
  }
  return out;
}
}  // namespace

std::vector<int16_t> FinishLoop(Buffer buf, double peakDb) {
  double mean = 0;
  for (float s : buf) mean += s;
  mean = buf.empty() ? 0 : mean / double(buf.size());
  // A constant shift leaves the step across the seam unchanged; fades here would be heard as a dip
  // on each pass.
  for (float& s : buf) s = float(s - mean);
  return Quantise(buf, peakDb - kEffectsHeadroomDb);
}

std::vector<int16_t> FinishOneShot(Buffer buf, double peakDb, double fadeOutSeconds) {
  Biquad hp = HighPass(15.0);
  // Filtering comes before the fades, since its ringing would otherwise lift the ends off zero
  // again.
  for (float& s : buf) s = float(hp.Run(s));
  const int n = int(buf.size());
  const int fadeIn = std::min(n, 16);
  for (int i = 0; i < fadeIn; ++i) buf[size_t(i)] *= float(double(i) / fadeIn);
  const int fadeOut = std::min(n, Seconds(fadeOutSeconds));
  for (int i = 0; i < fadeOut; ++i) {
    double t = double(i) / fadeOut;  // 0 at the very end
    buf[size_t(n - 1 - i)] *= float(t * t);
  }
  // what the high-pass leaves of the mean is taken out under a raised window,
  // so the ends stay at zero
  double mean = 0, wsum = 0;
  for (int i = 0; i < n; ++i) {
    double w = 0.5 - 0.5 * std::cos(kTwoPi * (i + 0.5) / n);
    mean += buf[size_t(i)];
    wsum += w;
  }
  if (wsum > 0) {
    // Dividing by the window's sum makes the subtracted curve add up to exactly the remaining
    // total.
    double k = mean / wsum;
    for (int i = 0; i < n; ++i) buf[size_t(i)] -= float(k * (0.5 - 0.5 * std::cos(kTwoPi * (i + 0.5) / n)));
  }
  return Quantise(buf, peakDb - kEffectsHeadroomDb);
}

}  // namespace snd
