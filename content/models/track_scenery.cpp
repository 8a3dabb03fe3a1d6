// What stands beside a course: reflector poles and fences in the bends, a few
// landmarks, and the forest behind the banks.
#include <algorithm>
#include <cmath>

#include "track.h"

namespace models {

// Places the scenery of a course in two passes. BuildVisual first has BuildVisualRibbon fill the
// ground triangles and the list of kept ring indices, then walks those rings for poles and fences
// and adds the start arch and the landmarks. BuildTrees scatters plants over the same ground, so
// the ground must be filled by then. Both turn it into a GroundQuery to find the height under a
// random spot, and drop spots that miss. The random draws start from the course seed, so adding or
// removing a draw shifts whatever is placed after it.
void BuildVisualRibbon(const Course& c, const std::string& dir, content::MsModel* m, std::vector<V3>* ground,
                       std::vector<int>* keptRings);

// Sorts the triangles into a grid over x and z by their bounding boxes, so that HeightAt has to
// test just the one cell under its point. With no triangles buckets_ stays empty, which HeightAt
// takes as a miss.
GroundQuery::GroundQuery(const std::vector<V3>& triangles) : tri_(triangles) {
  double minx = 1e18, maxx = -1e18, minz = 1e18, maxz = -1e18;
  for (const V3& p : tri_) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    minz = std::min(minz, p.z);
    maxz = std::max(maxz, p.z);
  }
  if (tri_.empty()) return;
  x0_ = minx;
  z0_ = minz;
  // The + 1 gives a flat extent one cell and keeps a vertex lying exactly on the far edge inside
  // the grid: an extent of 2.5 cells makes 3.
  nx_ = std::max(1, int((maxx - minx) / cell_) + 1);
  nz_ = std::max(1, int((maxz - minz) / cell_) + 1);
  buckets_.assign(size_t(nx_) * size_t(nz_), {});
  for (size_t t = 0; t + 2 < tri_.size(); t += 3) {
    double ax = std::min({tri_[t].x, tri_[t + 1].x, tri_[t + 2].x});
    double bx = std::max({tri_[t].x, tri_[t + 1].x, tri_[t + 2].x});
    double az = std::min({tri_[t].z, tri_[t + 1].z, tri_[t + 2].z});
    double bz = std::max({tri_[t].z, tri_[t + 1].z, tri_[t + 2].z});
    // A triangle goes into every cell its bounding box touches, also ones its slanted edge misses;
    // HeightAt sorts those out. A bucket holds the index of the triangle's first vertex, not a
    // triangle number.
    int i0 = std::clamp(int((ax - x0_) / cell_), 0, nx_ - 1), i1 = std::clamp(int((bx - x0_) / cell_), 0, nx_ - 1);
    int k0 = std::clamp(int((az - z0_) / cell_), 0, nz_ - 1), k1 = std::clamp(int((bz - z0_) / cell_), 0, nz_ - 1);
    for (int k = k0; k <= k1; ++k)
      for (int i = i0; i <= i1; ++i) buckets_[size_t(k) * size_t(nx_) + size_t(i)].push_back(int(t));
  }
}

// Finds the highest triangle at (x, z) and writes its height. On a miss *y is left as it was, so
// callers must look at the result first.
bool GroundQuery::HeightAt(double x, double z, double* y) const {
  if (buckets_.empty()) return false;
  // The cast cuts towards zero, so a point less than one cell below the low edge still lands in
  // cell 0 and is left to the triangle test.
  int i = int((x - x0_) / cell_), k = int((z - z0_) / cell_);
  if (i < 0 || k < 0 || i >= nx_ || k >= nz_) return false;
  bool hit = false;
  double best = -1e18;
  for (int t : buckets_[size_t(k) * size_t(nx_) + size_t(i)]) {
    const V3& a = tri_[size_t(t)];
    const V3& b = tri_[size_t(t) + 1];
    const V3& c = tri_[size_t(t) + 2];
    // Twice the signed area seen from above. Vertical triangles give 0 and are skipped before the
    // division; the sign cancels in u and v, so either winding works.
    double d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::fabs(d) < 1e-12) continue;
    double u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
    double v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
    // The small tolerance keeps a point on a shared edge from falling between both triangles.
    if (u < -1e-9 || v < -1e-9 || u + v > 1 + 1e-9) continue;
    double h = a.y + (b.y - a.y) * u + (c.y - a.y) * v;
    if (h > best) {
      best = h;
      hit = true;
    }
  }
  if (hit) *y = best;
  return hit;
}

namespace {

const Region kWhole = {0, 0, 1, 1};

void Pole(content::MsModel* m, int g, const V3& foot, const V3& facing) {
  V3 side = Normalize(Cross(V3(0, 1, 0), facing)) * 0.08;
  V3 f = facing * 0.08;
  V3 c[8] = {foot - f - side,
             foot + f - side,
             foot + f + side,
             foot - f + side,
             foot - f - side + V3(0, 1.25, 0),
             foot + f - side + V3(0, 1.25, 0),
             foot + f + side + V3(0, 1.25, 0),
             foot - f + side + V3(0, 1.25, 0)};
  const Region* faces[6] = {&kWhole, &kWhole, &kWhole, &kWhole, nullptr, nullptr};
  Hex(*m, g, c, faces);
}

void Barn(content::MsModel* m, int gWood, int gMetal, const V3& at, double yaw, content::Rng& rng) {
  double w = rng.Range(8, 12), d = rng.Range(6, 9), h = rng.Range(4, 5.5);
  // BuildVisual takes yaw from the direction to the road, so ax points at the road and a gable end
  // looks that way, with the ridge running along ax.
  V3 ax(std::cos(yaw), 0, std::sin(yaw)), az(-std::sin(yaw), 0, std::cos(yaw));
  auto P = [&](double x, double y, double z) { return at + ax * x + az * z + V3(0, y, 0); };
  V3 c[8] = {P(-w / 2, -1, -d / 2), P(w / 2, -1, -d / 2), P(w / 2, -1, d / 2), P(-w / 2, -1, d / 2),
             P(-w / 2, h, -d / 2),  P(w / 2, h, -d / 2),  P(w / 2, h, d / 2),  P(-w / 2, h, d / 2)};
  Region walls = {0, 0, 2, 1};
  const Region* faces[6] = {&walls, &walls, &walls, &walls, nullptr, nullptr};
  Hex(*m, gWood, c, faces);
  // gable roof
  V3 r0 = P(-w / 2 - 0.4, h + 2.5, 0), r1 = P(w / 2 + 0.4, h + 2.5, 0);
  Region roof = {0, 0, 3, 1};
  Quad(*m, gMetal, r0, r1, P(w / 2 + 0.4, h - 0.3, d / 2 + 0.5), P(-w / 2 - 0.4, h - 0.3, d / 2 + 0.5), roof);
  Quad(*m, gMetal, r1, r0, P(-w / 2 - 0.4, h - 0.3, -d / 2 - 0.5), P(w / 2 + 0.4, h - 0.3, -d / 2 - 0.5), roof);
  // gable ends
  V3 n1 = Normalize(ax), n0 = -n1;
  uint16_t a = Vertex(*m, P(w / 2, h, -d / 2)), b = Vertex(*m, P(w / 2, h, d / 2)),
           t = Vertex(*m, P(w / 2, h + 2.5, 0));
  // The two gable ends look opposite ways, so this one lists a, t, b and the other a, b, t.
  Triangle(*m, gWood, a, t, b, n1, n1, n1, {0, 0}, {0.5, 0.5}, {1, 0});
  a = Vertex(*m, P(-w / 2, h, -d / 2));
  b = Vertex(*m, P(-w / 2, h, d / 2));
  t = Vertex(*m, P(-w / 2, h + 2.5, 0));
  Triangle(*m, gWood, a, b, t, n0, n0, n0, {0, 0}, {1, 0}, {0.5, 0.5});
}

void WaterTower(content::MsModel* m, int gMetal, int gWood, const V3& at) {
  const double legH = 7, r = 2.6;
  for (int k = 0; k < 4; ++k) {
    double a = M_PI / 4 + k * M_PI / 2;
    // The foot is 1 below the ground and the leg is legH + 1 tall, so it ends at -1 + 8 = 7, right
    // under the tank.
    V3 foot = at + V3(std::cos(a) * 2.2, -1, std::sin(a) * 2.2);
    Box(*m, gWood, foot - V3(0.2, 0, 0.2), foot + V3(0.2, legH + 1, 0.2), kWhole);
  }
  Region mantle = {0, 0, 4, 1};
  Cylinder(*m, gMetal, at + V3(0, legH, 0), at + V3(0, legH + 4, 0), r, 12, mantle, &kWhole, nullptr);
  // conical lid
  V3 top = at + V3(0, legH + 5.5, 0);
  for (int i = 0; i < 12; ++i) {
    double a0 = 2 * M_PI * i / 12, a1 = 2 * M_PI * (i + 1) / 12;
    V3 p0 = at + V3(std::cos(a0) * (r + 0.3), legH + 4, std::sin(a0) * (r + 0.3));
    V3 p1 = at + V3(std::cos(a1) * (r + 0.3), legH + 4, std::sin(a1) * (r + 0.3));
    V3 n = Normalize(Cross(p0 - top, p1 - top));
    // The cross product may point into the cone; turning it upward gives the lid outward normals.
    if (n.y < 0) n = -n;
    Triangle(*m, gMetal, Vertex(*m, top), Vertex(*m, p1), Vertex(*m, p0), n, n, n, {0.5, 1}, {1, 0}, {0, 0});
  }
}

void TyreStack(content::MsModel* m, int gTyre, const V3& at, content::Rng& rng) {
  Region mantle = {0, 0, 3, 1};
  int stacks = rng.Int(3, 5);
  for (int s = 0; s < stacks; ++s) {
    V3 base = at + V3(s * 1.5 - stacks * 0.75, -0.2, rng.Range(-0.4, 0.4));
    int high = rng.Int(2, 4);
    Cylinder(*m, gTyre, base, base + V3(0, 0.45 * high, 0), 0.6, 8, mantle, nullptr, &kWhole);
  }
}

void Billboard(content::MsModel* m, int gBoard, int gWood, const V3& at, const V3& facing) {
  V3 side = Normalize(Cross(V3(0, 1, 0), facing));
  for (int k = -1; k <= 1; k += 2) {
    V3 foot = at + side * (k * 3.5);
    Box(*m, gWood, foot - V3(0.15, 1, 0.15), foot + V3(0.15, 5.0, 0.15), kWhole);
  }
  V3 up(0, 1, 0);
  V3 c = at + facing * 0.2;
  // board faces the road (facing points at it)
  Quad(*m, gBoard, c - side * 4.5 + up * 6.5, c + side * 4.5 + up * 6.5, c + side * 4.5 + up * 2.5,
       c - side * 4.5 + up * 2.5, kWhole);
}

void HayBales(content::MsModel* m, int gWood, const V3& at, content::Rng& rng) {
  Region mantle = {0, 0, 2, 0.5};
  for (int k = 0; k < 4; ++k) {
    V3 p = at + V3(rng.Range(-4, 4), 0.6, rng.Range(-4, 4));
    double a = rng.Range(0, M_PI);
    V3 d(std::cos(a) * 0.8, 0, std::sin(a) * 0.8);
    Cylinder(*m, gWood, p - d, p + d, 0.75, 8, mantle, &kWhole, &kWhole);
  }
}

}  // namespace

// The ribbon has to come first, as the query and the pole loop read what it fills in.
// GenerateTrack may call this again with a coarser tolerance; the generator starts afresh from the
// seed on each call.
void BuildVisual(const Course& c, const std::string& dir, content::MsModel* m, std::vector<V3>* ground) {
  std::vector<int> kept;
  BuildVisualRibbon(c, dir, m, ground, &kept);
  GroundQuery query(*ground);
  content::Rng rng(c.style.seed * 104729ull + 11);
  const int n = int(c.rings.size());

  int gPole = m->AddGroup("poles", m->AddMaterial(Material("poles", dir + "pole.tga")));
  int gFence = m->AddGroup("fence", m->AddMaterial(Material("fence", dir + "fence.tga")));
  int gWood = m->AddGroup("wood", m->AddMaterial(Material("wood", dir + "wood.tga")));
  int gMetal = m->AddGroup("metal", m->AddMaterial(Material("metal", dir + "metal.tga")));
  int gTyre = m->AddGroup("tyres", m->AddMaterial(Material("tyres", dir + "tyres.tga")));
  int gBoard = m->AddGroup("board", m->AddMaterial(Material("board", dir + "board.tga")));

  // Poles on the outside of every bend, fences along the bank crest there.
  const Section& sec = c.section;
  double lastPole = -1e9;
  for (size_t q = 0; q < kept.size(); ++q) {
    const Ring& r = c.rings[size_t(kept[q])];
    const Ring& r2 = c.rings[size_t(q + 1 < kept.size() ? kept[q + 1] : 0)];
    // Bends tighter than a radius of 110 count: radius 80 gives 0.0125 against a limit of 0.0091.
    bool bend = std::fabs(r.kappa) > 1.0 / 110.0;
    if (!bend) continue;
    int side = r.kappa > 0 ? -1 : 1;  // outside of the bend
    if (r.s - lastPole > 16.0) {
      lastPole = r.s;
      V3 foot = r.p + r.left * (side * (sec.road + sec.verge + 0.6)) + V3(0, -0.2, 0);
      Pole(m, gPole, foot, r.left * double(-side));
    }
    // Past 7600 triangles the fence stops while the poles above go on. GenerateTrack accepts a
    // model of up to 7800.
    if (m->triangles.size() > 7600) continue;
    double o = sec.Offset(4) + 0.4, o2 = o;
    V3 a = r.p + r.left * (side * o) + V3(0, sec.bankHeight - 0.1, 0);
    V3 b = r2.p + r2.left * (side * o2) + V3(0, sec.bankHeight - 0.1, 0);
    V3 up(0, 1.1, 0);
    double len = Length(b - a);
    // One picture for about 4 units of fence, and at least one: a span of 9 gives round(2.25) = 2.
    Region plank = {0, 0, std::max(1.0, std::round(len / 4.0)), 1};
    // the planks face the road
    if (side > 0)
      Quad(*m, gFence, a + up, b + up, b, a, plank);
    else
      Quad(*m, gFence, b + up, a + up, a, b, plank);
  }

  // An arch over the start line: two posts in the rough and a chequered banner.
  {
    int gBanner = m->AddGroup("banner", m->AddMaterial(Material("banner", dir + "banner.tga")));
    const Ring& r = c.rings[0];
    const double o = sec.Offset(2) + 0.5, hgt = 6.5;
    for (int side = -1; side <= 1; side += 2) {
      V3 foot = r.p + r.left * (o * side) + V3(0, -1.0, 0);
      Box(*m, gWood, foot - V3(0.25, 0, 0.25), foot + V3(0.25, hgt + 1.6, 0.25), kWhole);
    }
    V3 a = r.p + r.left * o + V3(0, hgt, 0), b = r.p - r.left * o + V3(0, hgt, 0);
    V3 up(0, 1.5, 0);
    Region band = {0, 0, std::round(2 * o / 6.0), 1};
    Quad(*m, gBanner, a + up, b + up, b, a, band);  // faces the trucks coming up to the line
  }

  // Landmarks away from the road, facing it.
  int landmarks = 5;
  for (int l = 0; l < landmarks; ++l) {
    // A landmark gets 40 tries; if none fits it is left out.
    for (int tries = 0; tries < 40; ++tries) {
      const Ring& r = c.rings[size_t(rng.Int(0, n - 1))];
      int side = rng.Uniform() < 0.5 ? -1 : 1;
      double o = sec.Offset(5) + rng.Range(14, 26);
      V3 at = r.p + r.left * (o * side);
      // The offset was measured from one ring, but the course may come back past the same spot, so
      // the distance to the whole centre line is tested.
      if (DistanceToCentre(c, at.x, at.z) < sec.Offset(5) + 10) continue;
      double y;
      if (!query.HeightAt(at.x, at.z, &y)) continue;
      at.y = y;
      V3 facing = r.left * double(-side);
      double yaw = std::atan2(facing.z, facing.x);
      // Adding the track number only turns the order round: on track 3 the kinds come as 3, 4, 0,
      // 1, 2, so each is tried once.
      switch ((l + c.track) % 5) {
        case 0:
          Barn(m, gWood, gMetal, at, yaw, rng);
          break;
        case 1:
          WaterTower(m, gMetal, gWood, at);
          break;
        case 2:
          TyreStack(m, gTyre, at, rng);
          break;
        case 3:
          Billboard(m, gBoard, gWood, at, facing);
          break;
        default:
          HayBales(m, gWood, at, rng);
          break;
      }
      break;
    }
  }
}

// Plants by trial: spots too near the road or off the ground are dropped, until 430 stand or 6000
// tries are used up.
void BuildTrees(const Course& c, const std::string& dir, const std::vector<V3>& ground, content::MsModel* m) {
  GroundQuery query(ground);
  content::Rng rng(c.style.seed * 15485863ull + 5);
  int gTree = m->AddGroup("trees", m->AddMaterial(Material("trees", dir + "tree.tga")));
  int gBush = m->AddGroup("bushes", m->AddMaterial(Material("bushes", dir + "bush.tga")));
  int gLeaf = m->AddGroup("broadleaf", m->AddMaterial(Material("broadleaf", dir + "leaf.tga")));
  // each course has its own mix of pines, broadleaf trees and scrub
  content::Rng mix(c.style.seed * 31ull + 1);
  // The shares come from their own generator, so drawing them does not move the plants. Together
  // they reach at most 0.85, which leaves room for pines.
  const double leafShare = mix.Range(0.0, 0.5), bushShare = mix.Range(0.15, 0.35);
  const int n = int(c.rings.size());
  const double keepOut = c.section.Offset(5) + 4;
  int planted = 0;
  for (int tries = 0; tries < 6000 && planted < 430; ++tries) {
    const Ring& r = c.rings[size_t(rng.Int(0, n - 1))];
    int side = rng.Uniform() < 0.5 ? -1 : 1;
    double u = rng.Uniform();
    // Squaring u crowds the plants towards the road: u = 0.5 lands 11.25 beyond the nearest line
    // instead of 22.5.
    double o = keepOut + 1 + u * u * 45;
    V3 at = r.p + r.left * (o * side) + r.fwd * rng.Range(-3, 3);
    if (DistanceToCentre(c, at.x, at.z) < keepOut) continue;
    double y;
    if (!query.HeightAt(at.x, at.z, &y)) continue;
    at.y = y - 0.2;
    double kind = rng.Uniform();
    // One draw picks the kind: with shares of 0.25 for bushes and 0.3 for broadleaf, 0.1 is a
    // bush, 0.4 a broadleaf tree and 0.7 a pine.
    bool bush = kind < bushShare, leaf = !bush && kind < bushShare + leafShare;
    double h = bush ? rng.Range(1.8, 3.2) : (leaf ? rng.Range(6, 10) : rng.Range(8, 14));
    double w = bush ? h * 1.4 : (leaf ? h * rng.Range(0.75, 0.95) : h * rng.Range(0.5, 0.65));
    CrossedQuads(*m, bush ? gBush : (leaf ? gLeaf : gTree), at, w, h, rng.Range(0, M_PI), kWhole);
    ++planted;
  }
  // long grass in the rough, where the headlights sweep across it in the bends
  int gTuft = m->AddGroup("grass", m->AddMaterial(Material("grass", dir + "tuft.tga")));
  const double inner = c.section.Offset(1) + 1.5, outer = c.section.Offset(3) - 0.5;
  for (int k = 0; k < 80; ++k) {
    const Ring& r = c.rings[size_t(rng.Int(0, n - 1))];
    int side = rng.Uniform() < 0.5 ? -1 : 1;
    V3 at = r.p + r.left * (rng.Range(inner, outer) * side);
    if (DistanceToCentre(c, at.x, at.z) < inner) continue;
    double y;
    if (!query.HeightAt(at.x, at.z, &y)) continue;
    at.y = y - 0.05;
    double h = rng.Range(0.7, 1.3);
    CrossedQuads(*m, gTuft, at, h * 1.6, h, rng.Range(0, M_PI), kWhole);
  }
}

}  // namespace models
