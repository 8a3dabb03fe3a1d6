// The centre line of a course: a closed, smooth loop from seeded harmonics,
// scaled to its length, smoothed until no bend is tighter than allowed and
// checked so that far-apart parts of the loop keep clear of each other.
#include <algorithm>
#include <cmath>

#include "track.h"

namespace models {

namespace {

struct P2 {
  double x, z;
};

// Uniform arc-length resampling of a closed polyline into n points.
std::vector<P2> Resample(const std::vector<P2>& in, int n, double* length) {
  size_t m = in.size();
  std::vector<double> acc(m + 1, 0.0);
  for (size_t i = 0; i < m; ++i) {
    const P2& a = in[i];
    const P2& b = in[(i + 1) % m];
    acc[i + 1] = acc[i] + std::hypot(b.x - a.x, b.z - a.z);
  }
  double total = acc[m];
  *length = total;
  std::vector<P2> out(static_cast<size_t>(n));
  size_t seg = 0;
  for (int k = 0; k < n; ++k) {
    double s = total * k / n;
    while (seg + 1 < m && acc[seg + 1] < s) ++seg;
    double len = acc[seg + 1] - acc[seg];
    double f = len > 0 ? (s - acc[seg]) / len : 0;
    const P2& a = in[seg];
    const P2& b = in[(seg + 1) % m];
    out[size_t(k)] = {a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f};
  }
  return out;
}

void Smooth(std::vector<P2>* pts, int iterations) {
  size_t n = pts->size();
  std::vector<P2> tmp(n);
  for (int it = 0; it < iterations; ++it) {
    for (size_t i = 0; i < n; ++i) {
      const P2& a = (*pts)[(i + n - 1) % n];
      const P2& b = (*pts)[i];
      const P2& c = (*pts)[(i + 1) % n];
      tmp[i] = {0.25 * a.x + 0.5 * b.x + 0.25 * c.x, 0.25 * a.z + 0.5 * b.z + 0.25 * c.z};
    }
    pts->swap(tmp);
  }
}

// Signed curvature at each point from the turn over +-k samples.
std::vector<double> Curvature(const std::vector<P2>& p, int k, double ds) {
  size_t n = p.size();
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) {
    const P2& a = p[(i + n - size_t(k)) % n];
    const P2& b = p[i];
    const P2& c = p[(i + size_t(k)) % n];
    double a1 = std::atan2(b.z - a.z, b.x - a.x);
    double a2 = std::atan2(c.z - b.z, c.x - b.x);
    double d = a2 - a1;
    while (d > M_PI) d -= 2 * M_PI;
    while (d < -M_PI) d += 2 * M_PI;
    // atan2 over (x, z) turns from +x towards +z, which is to the right of the
    // direction of travel seen from above (+y up); left turns are negative here
    out[i] = -d / (k * ds);
  }
  return out;
}

std::vector<P2> RawLoop(const TrackStyle& st, uint64_t seed, double soften) {
  content::Rng rng(seed);
  const int n = 2400;
  std::vector<double> amp(size_t(st.harmonics) + 1, 0.0), phase(size_t(st.harmonics) + 1, 0.0);
  for (int k = 2; k <= st.harmonics; ++k) {
    amp[size_t(k)] = st.wiggle * soften * rng.Range(0.3, 1.0) / std::pow(double(k), 0.6);
    phase[size_t(k)] = rng.Range(0, 2 * M_PI);
  }
  std::vector<double> inletAt, inletDepth;
  double first = rng.Range(0, 2 * M_PI);
  for (int j = 0; j < st.inlets; ++j) {
    inletAt.push_back(first + 2 * M_PI * (j + rng.Range(-0.15, 0.15)) / st.inlets);
    inletDepth.push_back(st.inletDepth * soften * rng.Range(0.75, 1.0));
  }
  double w1 = rng.Range(0, 2 * M_PI), w2 = rng.Range(0, 2 * M_PI);
  double rot = rng.Range(0, 2 * M_PI);
  std::vector<P2> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double th = 2 * M_PI * i / n;
    double c = std::cos(th), s = std::sin(th);
    double p = st.squareness;
    double r = 1.0 / std::pow(std::pow(std::fabs(c), p) + std::pow(std::fabs(s), p), 1.0 / p);
    double h = 1.0;
    for (int k = 2; k <= st.harmonics; ++k) h += amp[size_t(k)] * std::cos(k * th + phase[size_t(k)]);
    r *= std::max(0.35, h);
    for (size_t j = 0; j < inletAt.size(); ++j) {
      double d = std::remainder(th - inletAt[j], 2 * M_PI);
      r *= 1.0 - inletDepth[j] * std::exp(-(d * d) / (0.2 * 0.2));
    }
    double x = r * c * st.aspect, z = r * s;
    double wx = x + st.warp * soften * std::sin(1.6 * z + w1);
    double wz = z + st.warp * soften * 0.6 * std::sin(1.3 * x + w2);
    pts[size_t(i)] = {wx * std::cos(rot) - wz * std::sin(rot), wx * std::sin(rot) + wz * std::cos(rot)};
  }
  return pts;
}

double Clearance(const std::vector<P2>& p, double ds, double minArc) {
  size_t n = p.size();
  size_t step = std::max<size_t>(1, size_t(4.0 / ds));
  size_t skip = size_t(minArc / ds);
  double best = 1e9;
  for (size_t i = 0; i < n; i += step)
    for (size_t j = i + skip; j < n; j += step) {
      size_t arc = std::min(j - i, n - (j - i));
      if (arc < skip) continue;
      double d = std::hypot(p[i].x - p[j].x, p[i].z - p[j].z);
      best = std::min(best, d);
    }
  return best;
}

}  // namespace

double Section::Offset(int j) const {
  double o = road;
  if (j >= 1) o += verge;
  if (j >= 2) o += rough * 0.5;
  if (j >= 3) o += rough * 0.5;
  if (j >= 4) o += bankRun;
  if (j >= 5) o += bankTop;
  return o;
}

bool BuildCourse(int track, const TrackStyle& st, Course* course) {
  course->track = track;
  course->style = st;
  course->section = {st.roadHalf, 3.0, 7.0, 2.5, 3.0, 3.2};
  const double outer = course->section.Offset(5);
  const double needClear = 2 * outer + 14;  // banks of two stretches never meet
  std::vector<P2> best;
  double bestLen = 0;
  bool found = false;
  int attempt = 0;
  for (; attempt < 60 && !found; ++attempt) {
    double soften = 1.0 - 0.5 * (attempt / 15) / 3.0;  // every 15 failures, tamer shapes
    std::vector<P2> raw = RawLoop(st, st.seed * 1000ull + uint64_t(attempt), soften);
    double len = 0;
    const int n = 2400;
    std::vector<P2> pts = Resample(raw, n, &len);
    double target = st.length;
    for (int pass = 0; pass < 40; ++pass) {
      double k = target / len;
      for (P2& q : pts) q = {q.x * k, q.z * k};
      pts = Resample(pts, n, &len);
      double ds = len / n;
      int kk = std::max(1, int(6.0 / ds));
      std::vector<double> kap = Curvature(pts, kk, ds);
      double kmax = 0;
      for (double v : kap) kmax = std::max(kmax, std::fabs(v));
      if (kmax * st.minRadius <= 1.0) {
        found = true;
        break;
      }
      // a little longer helps, smoothing helps more
      target = std::min(3500.0, std::max(target, st.length) * 1.02);
      Smooth(&pts, 12);
      pts = Resample(pts, n, &len);
    }
    if (!found) continue;
    double ds = len / n;
    course->minClearance = Clearance(pts, ds, needClear * 1.6);
    if (course->minClearance < needClear || len > std::min(3600.0, st.length * 1.2) || len < 1100) {
      found = false;
      continue;
    }
    best = pts;
    bestLen = len;
  }
  course->attempts = attempt;
  if (!found) return false;

  // Rings every `spacing` units, an even number so the visual ribbon can skip.
  int rings = int(std::round(bestLen / std::clamp(bestLen / 640.0, 3.0, 5.5)));
  rings += rings % 2;
  double len = 0;
  std::vector<P2> ring = Resample(best, rings, &len);
  if (st.reverse) std::reverse(ring.begin(), ring.end());
  double ds = len / rings;
  std::vector<double> kap = Curvature(ring, 1, ds);
  // start on the straightest stretch: 45 units behind the line, 25 ahead
  int back = int(std::ceil(45.0 / ds)), ahead = int(std::ceil(25.0 / ds));
  int start = 0;
  double bestBend = 1e9;
  for (int i = 0; i < rings; ++i) {
    double bend = 0;
    for (int j = -back; j <= ahead; ++j) bend = std::max(bend, std::fabs(kap[size_t((i + j + rings) % rings)]));
    if (bend < bestBend) {
      bestBend = bend;
      start = i;
    }
  }
  std::rotate(ring.begin(), ring.begin() + start, ring.end());
  kap = Curvature(ring, 2, ds);
  {  // smooth the curvature a little for the offsets and the scenery
    std::vector<double> k2(kap.size());
    for (size_t i = 0; i < kap.size(); ++i) {
      double sum = 0;
      for (int j = -3; j <= 3; ++j) sum += kap[(i + kap.size() + size_t(j + 3) - 3) % kap.size()];
      k2[i] = sum / 7;
    }
    kap = k2;
  }

  // Heights: a few periodic waves, flat around the start grid, limited so a
  // truck at full speed keeps its wheels on crests.
  content::Rng rng(st.seed * 7919ull + 3);
  std::vector<double> h(size_t(rings), 0.0);
  int waves = 3;
  double maxWaves = std::max(2.0, len / 220.0);
  for (int w = 0; w < waves; ++w) {
    int nCycles = rng.Int(2, int(maxWaves));
    double a = st.hills * rng.Range(0.4, 1.0) / (w + 1);
    double ph = rng.Range(0, 2 * M_PI);
    for (int i = 0; i < rings; ++i) h[size_t(i)] += a * std::sin(2 * M_PI * nCycles * i / rings + ph);
  }
  for (int i = 0; i < rings; ++i) {
    double s = i * ds;
    double d = std::min(s, len - s);
    double t = std::clamp((d - 45.0) / 130.0, 0.0, 1.0);
    double w = t * t * (3 - 2 * t);
    h[size_t(i)] = h[size_t(i)] * w + h[0] * 0.0;
  }
  double maxGrade = 0, maxBend = 0;
  for (int i = 0; i < rings; ++i) {
    double a = h[size_t((i + rings - 1) % rings)], b = h[size_t(i)], c = h[size_t((i + 1) % rings)];
    maxGrade = std::max(maxGrade, std::fabs(c - a) / (2 * ds));
    maxBend = std::max(maxBend, std::fabs(a - 2 * b + c) / (ds * ds));
  }
  double k = 1.0;
  if (maxGrade > 0.11) k = std::min(k, 0.11 / maxGrade);
  if (maxBend > 1.0 / 130.0) k = std::min(k, (1.0 / 130.0) / maxBend);
  for (double& v : h) v *= k;

  course->rings.assign(size_t(rings), Ring());
  course->length = len;
  course->spacing = ds;
  double kmax = 0;
  for (int i = 0; i < rings; ++i) {
    const P2& a = ring[size_t((i + rings - 1) % rings)];
    const P2& c = ring[size_t((i + 1) % rings)];
    Ring& r = course->rings[size_t(i)];
    r.p = {ring[size_t(i)].x, h[size_t(i)], ring[size_t(i)].z};
    r.fwd = Normalize(V3(c.x - a.x, 0, c.z - a.z));
    r.left = V3(r.fwd.z, 0, -r.fwd.x);
    r.kappa = kap[size_t(i)];
    r.s = i * ds;
    r.roughA = rng.Range(-0.12, 0.12);
    r.roughB = rng.Range(-0.12, 0.12);
    kmax = std::max(kmax, std::fabs(r.kappa));
  }
  course->minRadius = kmax > 0 ? 1.0 / kmax : 1e9;
  return true;
}

double DistanceToCentre(const Course& course, double x, double z, int* nearest) {
  double best = 1e18;
  int bi = 0;
  for (size_t i = 0; i < course.rings.size(); ++i) {
    double dx = course.rings[i].p.x - x, dz = course.rings[i].p.z - z;
    double d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      bi = int(i);
    }
  }
  if (nearest) *nearest = bi;
  return std::sqrt(best);
}

}  // namespace models
