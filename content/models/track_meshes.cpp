// Collision mesh, visual ribbon and waypoints of a course.
#include <algorithm>
#include <cmath>

#include "track.h"

namespace models {

namespace {

// Heights of the section's vertices relative to the road centre; j as in
// Section::Offset (0 road edge, 1 verge edge, 2 rough middle, 3 bank foot,
// 4 bank crest, 5 back of the bank top).
double SectionHeight(const Course& c, const Ring& r, int j, int side) {
  switch (j) {
    case 0:
      return 0.0;
    case 1:
      return -0.12;
    case 2:
      return -0.25 + (side > 0 ? r.roughA : r.roughB);
    case 3:
      return -0.2 + (side > 0 ? r.roughB : r.roughA) * 0.5;
    case 4:
      return c.section.bankHeight;
    default:
      return c.section.bankHeight + 0.2;
  }
}

// Offsets on the inside of a bend are held inside the bend's radius so the
// outer strips never fold over.
double SideOffset(const Ring& r, double o, int side) {
  double inward = side * r.kappa;  // > 0 when this side is the inside of the bend
  if (inward <= 1e-6) return o;
  return std::min(o, 0.9 / inward);
}

V3 SectionPoint(const Course& c, const Ring& r, int j, int side) {
  double o = SideOffset(r, c.section.Offset(j), side);
  return r.p + r.left * (o * side) + V3(0, SectionHeight(c, r, j, side), 0);
}

V3 FaceNormal(const V3& a, const V3& b, const V3& c) { return Normalize(Cross(b - a, c - a)); }

}  // namespace

void BuildCollision(const Course& c, content::MsModel* m) {
  int road = m->AddGroup("road", m->AddMaterial(Material("road", "", 0.0f)));
  int verge = m->AddGroup("verge", m->AddMaterial(Material("verge", "", 0.5f)));
  int rough = m->AddGroup("rough", m->AddMaterial(Material("rough", "", 0.9f)));
  const int n = int(c.rings.size());
  // 13 vertices per ring, from the right bank top (-) across to the left one (+)
  const int across = 13;
  std::vector<uint16_t> idx(size_t(n) * across);
  for (int i = 0; i < n; ++i) {
    const Ring& r = c.rings[size_t(i)];
    for (int k = 0; k < across; ++k) {
      int side = k < 6 ? -1 : 1;
      int j = k < 6 ? 5 - k : k - 7;
      V3 p = k == 6 ? r.p : SectionPoint(c, r, j, side);
      idx[size_t(i) * across + size_t(k)] = Vertex(*m, p);
    }
  }
  auto P = [&](uint16_t v) {
    return V3(m->positions[size_t(v) * 3], m->positions[size_t(v) * 3 + 1], m->positions[size_t(v) * 3 + 2]);
  };
  for (int i = 0; i < n; ++i) {
    int i2 = (i + 1) % n;
    for (int k = 0; k + 1 < across; ++k) {
      // strip k lies between vertex k and k + 1
      int g = rough;
      if (k == 5 || k == 6) g = road;
      if (k == 4 || k == 7) g = verge;
      uint16_t a = idx[size_t(i) * across + size_t(k)], b = idx[size_t(i) * across + size_t(k) + 1];
      uint16_t cc = idx[size_t(i2) * across + size_t(k) + 1], d = idx[size_t(i2) * across + size_t(k)];
      // vertex k + 1 lies to the left of k; (a, d, cc) and (a, cc, b) face up
      V3 n1 = FaceNormal(P(a), P(d), P(cc)), n2 = FaceNormal(P(a), P(cc), P(b));
      Triangle(*m, g, a, d, cc, n1, n1, n1, {0, 0}, {0, 1}, {1, 1});
      Triangle(*m, g, a, cc, b, n2, n2, n2, {0, 0}, {1, 1}, {1, 0});
    }
  }
}

std::vector<content::WaypointRecord> BuildWaypoints(const Course& c) {
  const int n = int(c.rings.size());
  int count = int(std::round(c.length / 8.0));
  count = std::min(count, 600);
  std::vector<content::WaypointRecord> out(static_cast<size_t>(count));
  // checkpoints spread evenly, about every 15th waypoint, waypoint 0 among them
  int checkpoints = std::max(1, int(std::round(count / 15.0)));
  std::vector<bool> isCheckpoint(static_cast<size_t>(count), false);
  for (int k = 0; k < checkpoints; ++k) isCheckpoint[size_t(std::lround(double(k) * count / checkpoints))] = true;
  for (int w = 0; w < count; ++w) {
    double s = c.length * w / count;
    double fi = s / c.spacing;
    int i = std::min(n - 1, int(std::floor(fi)));
    double f = fi - i;
    const Ring& a = c.rings[size_t(i)];
    const Ring& b = c.rings[size_t((i + 1) % n)];
    V3 p = Lerp(a.p, b.p, f);
    out[size_t(w)].x = float(p.x);
    out[size_t(w)].y = float(p.y + 0.53);  // half a unit up, and the markers a hair above the road
    out[size_t(w)].z = float(p.z);
    out[size_t(w)].checkpoint = isCheckpoint[size_t(w)] ? 1 : 0;
  }
  return out;
}

// ---- visual ribbon --------------------------------------------------------

namespace {

// Coarse ground under everything, a little below the lowest nearby road.
struct BaseGround {
  double x0, z0, cell;
  int nx, nz;
  std::vector<double> h;
  std::vector<bool> used;  // per cell
  double Vertex(int i, int k) const { return h[size_t(k) * size_t(nx + 1) + size_t(i)]; }
  double At(double x, double z) const {
    double fx = std::clamp((x - x0) / cell, 0.0, nx - 1e-6), fz = std::clamp((z - z0) / cell, 0.0, nz - 1e-6);
    int i = int(fx), k = int(fz);
    double u = fx - i, v = fz - k;
    // the same split as the triangles: (i,k)-(i+1,k+1) diagonal
    double a = Vertex(i, k), b = Vertex(i + 1, k), c = Vertex(i, k + 1), d = Vertex(i + 1, k + 1);
    if (u >= v) return a + (b - a) * u + (d - b) * v;
    return a + (d - c) * u + (c - a) * v;
  }
};

BaseGround MakeGround(const Course& c) {
  double minx = 1e9, maxx = -1e9, minz = 1e9, maxz = -1e9;
  for (const Ring& r : c.rings) {
    minx = std::min(minx, r.p.x);
    maxx = std::max(maxx, r.p.x);
    minz = std::min(minz, r.p.z);
    maxz = std::max(maxz, r.p.z);
  }
  BaseGround g;
  g.cell = 50;
  g.x0 = minx - 150;
  g.z0 = minz - 150;
  g.nx = int(std::ceil((maxx - minx + 300) / g.cell));
  g.nz = int(std::ceil((maxz - minz + 300) / g.cell));
  g.h.assign(size_t(g.nx + 1) * size_t(g.nz + 1), 0.0);
  g.used.assign(size_t(g.nx) * size_t(g.nz), false);
  for (int k = 0; k <= g.nz; ++k)
    for (int i = 0; i <= g.nx; ++i) {
      double x = g.x0 + i * g.cell, z = g.z0 + k * g.cell;
      double low = 1e9, nearD = 1e18, nearH = 0;
      for (size_t r = 0; r < c.rings.size(); r += 2) {
        const V3& p = c.rings[r].p;
        double d = std::hypot(p.x - x, p.z - z);
        if (d < 120) low = std::min(low, p.y);
        if (d < nearD) {
          nearD = d;
          nearH = p.y;
        }
      }
      g.h[size_t(k) * size_t(g.nx + 1) + size_t(i)] = (low < 1e8 ? low : nearH) - 3.5;
    }
  for (int k = 0; k < g.nz; ++k)
    for (int i = 0; i < g.nx; ++i) {
      double x = g.x0 + (i + 0.5) * g.cell, z = g.z0 + (k + 0.5) * g.cell;
      g.used[size_t(k) * size_t(g.nx) + size_t(i)] = DistanceToCentre(c, x, z) < 170;
    }
  return g;
}

// Which rings the visual ribbon keeps: as few as possible while the drawn road
// stays within a hand's breadth of the collision road.
std::vector<int> VisualRings(const Course& c) {
  const int n = int(c.rings.size());
  std::vector<int> keep;
  int i = 0;
  while (i < n) {
    keep.push_back(i);
    int next = i + 1;
    for (int j = std::min(i + 4, n); j > i + 1; --j) {
      const V3& a = c.rings[size_t(i)].p;
      const V3& b = c.rings[size_t(j % n)].p;
      bool ok = true;
      for (int m = i + 1; m < j && ok; ++m) {
        double f = double(m - i) / (j - i);
        V3 q = Lerp(a, b, f);
        const V3& p = c.rings[size_t(m)].p;
        if (Length(q - p) > c.visualTolerance) ok = false;
      }
      if (ok) {
        next = j;
        break;
      }
    }
    i = next;
  }
  return keep;
}

}  // namespace

void BuildVisualRibbon(const Course& c, const std::string& dir, content::MsModel* m, std::vector<V3>* ground,
                       std::vector<int>* keptRings);

void BuildVisualRibbon(const Course& c, const std::string& dir, content::MsModel* m, std::vector<V3>* ground,
                       std::vector<int>* keptRings) {
  int gRoad = m->AddGroup("road", m->AddMaterial(Material("road", dir + "road.tga")));
  int gVerge = m->AddGroup("verge", m->AddMaterial(Material("verge", dir + "verge.tga")));
  int gRough = m->AddGroup("rough", m->AddMaterial(Material("rough", dir + "ground.tga")));
  int gBank = m->AddGroup("bank", m->AddMaterial(Material("bank", dir + "bank.tga")));
  BaseGround base = MakeGround(c);

  std::vector<int> keep = VisualRings(c);
  *keptRings = keep;
  const int n = int(c.rings.size());
  const int nk = int(keep.size());
  // per kept ring: points of the section right (-) to left (+):
  // shoulder, crest, foot, verge edge, road edge | road edge, verge edge, foot, crest, shoulder.
  // The drawn bank falls away behind its crest: its flat top is never seen from the road.
  const int across = 10;
  std::vector<V3> pts(size_t(nk + 1) * across);
  std::vector<V3> tangents(size_t(nk + 1));
  std::vector<double> arc(size_t(nk + 1));
  const int js[5] = {0, 1, 3, 4, 6};
  for (int q = 0; q <= nk; ++q) {
    int ri = q < nk ? keep[size_t(q)] : 0;
    const Ring& r = c.rings[size_t(ri)];
    arc[size_t(q)] = q < nk ? r.s : c.length;
    for (int side = -1; side <= 1; side += 2) {
      for (int e = 0; e < 5; ++e) {
        int j = js[e];
        V3 p;
        if (j < 6) {
          p = SectionPoint(c, r, j, side);
        } else {
          double o = SideOffset(r, c.section.Offset(5) + 14.0, side);
          o = std::max(o, c.section.Offset(5) + 1.0);
          p = r.p + r.left * (o * side);
          p.y = base.At(p.x, p.z) - 0.3;
        }
        int k = side < 0 ? 4 - e : 5 + e;
        pts[size_t(q) * across + size_t(k)] = p;
      }
    }
    int prev = q == 0 ? keep[size_t(nk - 1)] : keep[size_t(q - 1)];
    int next = q + 1 < nk ? keep[size_t(q + 1)] : (q + 1 == nk ? 0 : keep[1]);
    if (q == 0 || q == nk) {
      prev = keep[size_t(nk - 1)];
      next = keep[1];
    }
    tangents[size_t(q)] = Normalize(c.rings[size_t(next % n)].p - c.rings[size_t(prev % n)].p);
  }
  const double roadRep = std::max(1.0, std::round(c.length / (2 * c.section.road)));
  const double vergeRep = std::round(c.length / 6.0);
  const double roughRep = std::round(c.length / 7.0);
  const double bankRep = std::round(c.length / 6.0);
  for (int q = 0; q < nk; ++q) {
    for (int k = 0; k + 1 < across; ++k) {
      int g = gRough, strip = k;  // strip k between point k and k + 1
      double rep = roughRep;
      if (strip == 4) continue;  // the road is one strip, below
      if (strip == 3 || strip == 5) {
        g = gVerge;
        rep = vergeRep;
      } else if (strip == 1 || strip == 7) {
        g = gBank;
        rep = bankRep;
      }
      V3 a = pts[size_t(q) * across + size_t(k)], b = pts[size_t(q) * across + size_t(k) + 1];
      V3 d = pts[size_t(q + 1) * across + size_t(k)], e = pts[size_t(q + 1) * across + size_t(k) + 1];
      V3 na = Normalize(Cross(tangents[size_t(q)], b - a)), nd = Normalize(Cross(tangents[size_t(q + 1)], e - d));
      double t0 = arc[size_t(q)] / c.length * rep, t1 = arc[size_t(q + 1)] / c.length * rep;
      uint16_t ia = Vertex(*m, a), ib = Vertex(*m, b), id = Vertex(*m, d), ie = Vertex(*m, e);
      Triangle(*m, g, ia, id, ie, na, nd, nd, {0, t0}, {0, t1}, {1, t1});
      Triangle(*m, g, ia, ie, ib, na, nd, na, {0, t0}, {1, t1}, {1, t0});
      ground->insert(ground->end(), {a, d, e, a, e, b});
    }
    // road: right edge (point 4) to left edge (point 5)
    V3 a = pts[size_t(q) * across + 4], b = pts[size_t(q) * across + 5];
    V3 d = pts[size_t(q + 1) * across + 4], e = pts[size_t(q + 1) * across + 5];
    V3 na = Normalize(Cross(tangents[size_t(q)], b - a)), nd = Normalize(Cross(tangents[size_t(q + 1)], e - d));
    double t0 = arc[size_t(q)] / c.length * roadRep, t1 = arc[size_t(q + 1)] / c.length * roadRep;
    uint16_t ia = Vertex(*m, a), ib = Vertex(*m, b), id = Vertex(*m, d), ie = Vertex(*m, e);
    Triangle(*m, gRoad, ia, id, ie, na, nd, nd, {0, t0}, {0, t1}, {1, t1});
    Triangle(*m, gRoad, ia, ie, ib, na, nd, na, {0, t0}, {1, t1}, {1, t0});
    ground->insert(ground->end(), {a, d, e, a, e, b});
  }
  // the base ground
  int gBase = m->AddGroup("land", 2);  // same picture as the rough ground
  for (int k = 0; k < base.nz; ++k)
    for (int i = 0; i < base.nx; ++i) {
      if (!base.used[size_t(k) * size_t(base.nx) + size_t(i)]) continue;
      auto P = [&](int a, int b) { return V3(base.x0 + a * base.cell, base.Vertex(a, b), base.z0 + b * base.cell); };
      V3 p00 = P(i, k), p10 = P(i + 1, k), p01 = P(i, k + 1), p11 = P(i + 1, k + 1);
      const double tile = 12.0;
      auto T = [&](const V3& p) { return UV{p.x / tile, p.z / tile}; };
      // upward: with x right and z down the picture, (p00, p01, p11) turns up
      V3 n1 = Normalize(Cross(p01 - p00, p11 - p00)), n2 = Normalize(Cross(p11 - p00, p10 - p00));
      uint16_t a = Vertex(*m, p00), b = Vertex(*m, p10), cc = Vertex(*m, p01), d = Vertex(*m, p11);
      Triangle(*m, gBase, a, cc, d, n1, n1, n1, T(p00), T(p01), T(p11));
      Triangle(*m, gBase, a, d, b, n2, n2, n2, T(p00), T(p11), T(p10));
      ground->insert(ground->end(), {p00, p01, p11, p00, p11, p10});
    }
}

}  // namespace models
