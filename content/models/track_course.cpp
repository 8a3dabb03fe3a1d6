// The centre line of a course: a closed, smooth loop from seeded harmonics,
// scaled to its length, smoothed until no bend is tighter than allowed and
// checked so that far-apart parts of the loop keep clear of each other.
#include <algorithm>
#include <cmath>
#include <cstdio>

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

struct Segment {
  double length;  // arc length
  double radius;  // 0 for a straight
  double angle;   // signed turn, > 0 to the left
};

// A course as a chain of straights and arcs of constant radius: the bends come
// out exactly as wide as asked. The turns add up to one full turn, and the
// straights are stretched or shortened (least change) so the loop closes.
bool SegmentLoop(const TrackStyle& st, content::Rng& rng, std::vector<Segment>* out) {
  std::vector<Segment> seg;
  const double total = st.length;
  double len = 0, turned = 0;
  double px = 0, py = 0, heading = 0;  // where the chain has got to (py = -z)
  auto straight = [&](double l) {
    seg.push_back({l, 0, 0});
    len += l;
    px += std::cos(heading) * l;
    py += std::sin(heading) * l;
  };
  auto arc = [&](double r, double ang) {
    seg.push_back({r * std::fabs(ang), r, ang});
    len += r * std::fabs(ang);
    turned += ang;
    double c = 2 * r * std::sin(std::fabs(ang) / 2), mid = heading + ang / 2;
    px += std::cos(mid) * c;
    py += std::sin(mid) * c;
    heading += ang;
  };
  const double deg = M_PI / 180;
  straight(rng.Range(90, 140));  // the start straight
  const double w[5] = {st.straights, st.sweepers, st.corners, st.hairpins, st.esses};
  double wsum = w[0] + w[1] + w[2] + w[3] + w[4];
  bool lastStraight = true;
  while (len < total * 0.8) {
    double remaining = 2 * M_PI - turned;
    double bias = std::clamp(remaining / (2 * M_PI) * 0.35, -0.4, 0.4);
    // later in the lap, lean towards home so the closing stretch stays short
    double home = std::atan2(-py, -px) - heading;
    home = std::remainder(home, 2 * M_PI);
    double pull = std::clamp(len / total - 0.3, 0.0, 0.5);
    bias = std::clamp(bias + pull * (home > 0 ? 1 : -1) * std::min(1.0, std::fabs(home)), -0.45, 0.45);
    double sign = rng.Uniform() < 0.5 + bias ? 1.0 : -1.0;
    double pick = rng.Uniform() * wsum;
    int kind = 0;
    while (kind < 4 && pick > w[kind]) pick -= w[kind++];
    if (kind == 0 && lastStraight) kind = 1;
    switch (kind) {
      case 0:
        straight(rng.Range(40, 60 + 140 * st.straightLength));
        break;
      case 1:
        arc(rng.Range(90, 200), sign * rng.Range(25, 75) * deg);
        break;
      case 2:
        arc(rng.Range(st.minRadius + 10, 85), sign * rng.Range(55, 115) * deg);
        break;
      case 3:
        if (!lastStraight) straight(rng.Range(25, 50));
        arc(rng.Range(st.minRadius, st.minRadius + 8), sign * rng.Range(150, 185) * deg);
        straight(rng.Range(30, 60));
        break;
      default: {
        double r = rng.Range(st.minRadius + 12, 75), a = rng.Range(35, 70) * deg;
        arc(r, sign * a);
        straight(rng.Range(8, 20));
        arc(r * rng.Range(0.9, 1.2), -sign * a * rng.Range(0.9, 1.1));
        break;
      }
    }
    lastStraight = seg.back().radius == 0;
    if (!lastStraight && rng.Uniform() < 0.6) {
      straight(rng.Range(15, 45));
      lastStraight = true;
    }
  }
  // Walk the chain to find where it ends, then close it with the shortest
  // turn-straight-turn path back onto the start line that makes the loop
  // exactly one full turn.
  double x = 0, y = 0, h = 0;  // y = -z, so left turns count positive
  for (const Segment& g : seg) {
    if (g.radius == 0) {
      x += std::cos(h) * g.length;
      y += std::sin(h) * g.length;
    } else {
      double c = 2 * g.radius * std::sin(std::fabs(g.angle) / 2), mid = h + g.angle / 2;
      x += std::cos(mid) * c;
      y += std::sin(mid) * c;
      h += g.angle;
    }
  }
  auto wrap = [](double a) {
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
  };
  bool closed = false;
  double bestLen = 1e18;
  Segment bestA{}, bestS{}, bestB{};
  for (double r : {st.minRadius + 20, st.minRadius + 40, st.minRadius + 8}) {
    for (int s0 = -1; s0 <= 1; s0 += 2)
      for (int s1 = -1; s1 <= 1; s1 += 2) {
        double c0x = x - s0 * r * std::sin(h), c0y = y + s0 * r * std::cos(h);
        double c1x = 0, c1y = s1 * r;  // goal pose (0, 0) heading 0
        double dx = c1x - c0x, dy = c1y - c0y, d = std::hypot(dx, dy);
        double th = std::atan2(dy, dx), phi, straightLen;
        if (s0 == s1) {
          phi = th;
          straightLen = d;
        } else {
          if (d < 2 * r + 1) continue;
          phi = th + (s0 > 0 ? 1 : -1) * std::asin(2 * r / d);
          straightLen = std::sqrt(d * d - 4 * r * r);
        }
        double a1 = wrap(s0 * (phi - h)), a2 = wrap(s1 * (0 - phi));
        double total = turned + s0 * a1 + s1 * a2;
        if (std::fabs(total - 2 * M_PI) > 1e-6) continue;
        if (straightLen < 12) continue;
        double l = r * (a1 + a2) + straightLen;
        if (l < bestLen) {
          bestLen = l;
          bestA = {r * a1, r, s0 * a1};
          bestS = {straightLen, 0, 0};
          bestB = {r * a2, r, s1 * a2};
          closed = true;
        }
      }
    if (closed) break;
  }
  if (!closed) return false;
  if (bestA.length > 1e-6) seg.push_back(bestA);
  seg.push_back(bestS);
  if (bestB.length > 1e-6) seg.push_back(bestB);
  *out = seg;
  return true;
}

std::vector<P2> Walk(const std::vector<Segment>& seg, double step) {
  std::vector<P2> pts;
  double x = 0, z = 0, h = 0;
  for (const Segment& g : seg) {
    int n = std::max(1, int(std::round(g.length / step)));
    double dl = g.length / n, dh = g.radius > 0 ? g.angle / n : 0;
    for (int i = 0; i < n; ++i) {
      pts.push_back({x, z});
      double mid = h + dh / 2;
      x += std::cos(mid) * dl;
      z -= std::sin(mid) * dl;
      h += dh;
    }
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
  course->section = {st.roadHalf, 3.0, 7.0, 2.5, 6.0, 3.2};  // a wide bank top: nothing climbs over it
  const double outer = course->section.Offset(5);
  const double needClear = 2 * outer + 14;  // banks of two stretches never meet
  std::vector<P2> best;
  double bestLen = 0;
  bool found = false;
  int attempt = 0;
  content::Rng rng(st.seed * 1000003ull + 17);
  int rejectShape = 0, rejectLength = 0, rejectBend = 0;
  for (; attempt < 4000 && !found; ++attempt) {
    std::vector<Segment> seg;
    if (!SegmentLoop(st, rng, &seg)) {
      ++rejectShape;
      continue;
    }
    std::vector<P2> pts = Walk(seg, 1.0);
    // soften the joins between straights and arcs
    Smooth(&pts, 25);
    double len = 0;
    pts = Resample(pts, int(pts.size()), &len);
    if (len < 1150 || len > 3550 || std::fabs(len - st.length) > 0.25 * st.length) {
      ++rejectLength;
      continue;
    }
    double ds = len / double(pts.size());
    std::vector<double> kap = Curvature(pts, std::max(1, int(4.0 / ds)), ds);
    double kmax = 0;
    for (double v : kap) kmax = std::max(kmax, std::fabs(v));
    if (kmax * (st.minRadius - 2) > 1.0) {
      ++rejectBend;
      continue;
    }
    double clear = Clearance(pts, ds, needClear * 1.6);
    if (clear < needClear) continue;
    course->minClearance = clear;
    best = pts;
    bestLen = len;
    found = true;
  }
  course->attempts = attempt;
  if (!found) {
    std::fprintf(stderr,
                 "track %d: %d shapes did not close, %d missed the length, %d bent too tight, the rest crossed\n",
                 track, rejectShape, rejectLength, rejectBend);
    return false;
  }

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
  rng = content::Rng(st.seed * 7919ull + 3);
  std::vector<double> h(size_t(rings), 0.0);
  int waves = 3;
  double maxWaves = std::max(2.0, len / 220.0);
  for (int w = 0; w < waves; ++w) {
    int nCycles = rng.Int(2, int(maxWaves));
    double a = st.hills * rng.Range(0.4, 1.0) / (w + 1);
    double ph = rng.Range(0, 2 * M_PI);
    for (int i = 0; i < rings; ++i) h[size_t(i)] += a * std::sin(2 * M_PI * nCycles * i / rings + ph);
  }
  // rolling courses get short crests and dips on top of the long swells
  if (st.hills >= 4.0) {
    int nCycles = int(std::round(len / rng.Range(120, 170)));
    double a = st.hills * 0.3, ph = rng.Range(0, 2 * M_PI);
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
  // trucks top out near 21 on the road: a crest of radius 100 keeps them down
  if (maxGrade > 0.13) k = std::min(k, 0.13 / maxGrade);
  if (maxBend > 1.0 / 100.0) k = std::min(k, (1.0 / 100.0) / maxBend);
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
