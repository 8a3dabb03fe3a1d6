// The weather: a steady downpour that loops for ten seconds without an
// audible repeat, and a long, deep roll of thunder.
#include <algorithm>
#include <cmath>

#include "audio/sounds.h"

namespace snd {

std::vector<int16_t> MakeRain() {
  const int n = Seconds(10.0);
  content::Rng rng(900);

  // the wash of countless far drops: noise, darker than white
  Buffer wash = LoopNoise(n, 901);
  {
    Biquad lp = LowPass(5200.0, 0.6), hp = HighPass(250.0);
    RunLoop(wash, lp);
    RunLoop(wash, hp);
  }
  // rain drumming on the ground and on roofs: a low roar
  Buffer roar = LoopNoise(n, 902);
  {
    Biquad lp = LowPass(700.0, 0.7), hp = HighPass(90.0);
    RunLoop(roar, lp);
    RunLoop(roar, hp);
  }
  // near drops: thousands of tiny ticks, each with its own colour
  Buffer drops(size_t(n), 0.0f);
  Buffer grain(size_t(Seconds(0.003)));
  for (int d = 0; d < 10 * 1800; ++d) {
    double decay = rng.Range(0.0002, 0.0009);
    for (size_t i = 0; i < grain.size(); ++i) grain[i] = float(Noise(rng) * std::exp(-double(i) / (decay * kRate)));
    AddWrapped(drops, grain, long(rng.Uniform() * n), std::pow(rng.Uniform(), 2.0));
  }
  {
    Biquad bp = BandPass(3800.0, 0.5);
    RunLoop(drops, bp);
  }
  // drops on puddles and metal: short pitched plinks, a few per second
  Buffer plinks(size_t(n), 0.0f);
  Buffer p(size_t(Seconds(0.03)));
  for (int d = 0; d < 10 * 25; ++d) {
    double hz = rng.Range(1200.0, 4200.0), decay = rng.Range(0.003, 0.008);
    for (size_t i = 0; i < p.size(); ++i) {
      double t = double(i) / kRate;
      double f = hz * (1.0 + 0.6 * std::exp(-t / 0.004));  // the bubble's pitch rises and settles
      p[i] = float(std::sin(kTwoPi * f * t) * std::exp(-t / decay));
    }
    AddWrapped(plinks, p, long(rng.Uniform() * n), rng.Range(0.05, 0.3));
  }

  // gusts: slow swells of the whole sound, periodic over the loop
  Buffer gust = LoopWobble(n, 903, 0.5, 5);
  Buffer out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double g = 1.0 + 0.18 * gust[size_t(i)];
    out[size_t(i)] =
        float(g * (wash[size_t(i)] * 0.55 + roar[size_t(i)] * 0.5) + drops[size_t(i)] * 0.9 + plinks[size_t(i)]);
  }
  Biquad lp = LowPass(9000.0);
  RunLoop(out, lp);
  return FinishLoop(out, -6.0);
}

std::vector<int16_t> MakeThunder() {
  const int n = Seconds(8.0);
  content::Rng rng(950);
  Buffer out(size_t(n), 0.0f);

  // the crack of the near part of the channel
  {
    Biquad bp = BandPass(900.0, 0.5);
    for (int i = 0; i < Seconds(0.8); ++i) {
      double t = double(i) / kRate;
      double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.12);
      out[size_t(Seconds(0.05) + i)] += float(0.7 * env * bp.Run(Noise(rng)));
    }
  }
  // the roll: deep rumble swelling as sound from farther stretches of the channel arrives
  Buffer env(size_t(n), 0.0f);
  for (int s = 0; s < 9; ++s) {
    double at = s == 0 ? 0.15 : rng.Range(0.3, 5.5);
    double width = rng.Range(0.25, 0.9);
    double a = rng.Range(0.4, 1.0) * std::exp(-at / 3.5);
    for (int i = 0; i < n; ++i) {
      double t = double(i) / kRate;
      if (t < at) {
        double x = (at - t) / 0.08;
        env[size_t(i)] += float(a * std::exp(-x * x));
      } else {
        env[size_t(i)] += float(a * std::exp(-(t - at) / width));
      }
    }
  }
  Buffer rumble(static_cast<size_t>(n));
  {
    Biquad lp1 = LowPass(160.0, 0.7), lp2 = LowPass(240.0, 0.6), hp = HighPass(22.0);
    Biquad mid = BandPass(420.0, 0.8);
    for (int i = 0; i < n; ++i) {
      double w = Noise(rng);
      double low = lp2.Run(lp1.Run(w));
      rumble[size_t(i)] = float(hp.Run(low * 5.0 + mid.Run(w) * 0.25));
    }
  }
  for (int i = 0; i < n; ++i) out[size_t(i)] += rumble[size_t(i)] * env[size_t(i)];
  // the whole clap dies away towards the end of the file
  for (int i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    out[size_t(i)] *= float(1.0 - std::pow(t / 8.0, 3.0));
  }
  return FinishOneShot(out, -1.0, 0.5);
}

}  // namespace snd
