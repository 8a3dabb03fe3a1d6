/*
 * Decodes MS3D models, waypoint lists and TGA headers from files read whole into memory, and casts
 * vertical rays onto a loaded model. The model and waypoint loaders pull their fields in file
 * order through one bounds-checked cursor whose failure flag sticks, so they can read on and test
 * it later. LoadMs3d checks the indices after parsing and then gives triangles the surface class
 * of their group's material. RayGrid relies on that work: it looks up positions by vertex index
 * without checking them and hands back the stored class.
 */
#include "ms3d_reader_util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes.h"
#include "common/files.h"

namespace testmodels {

namespace {

// Borrows the byte vector, which must outlive the cursor. Once ok turns false it stays false, and
// later reads give 0 without moving at.
struct In {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  bool ok = true;
  bool Need(size_t n) {
    if (at + n > b.size()) ok = false;
    return ok;
  }
  uint8_t U8() { return Need(1) ? b[at++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = testcommon::GetU16(&b[at]);
    at += 2;
    return v;
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    int32_t v = testcommon::GetI32(&b[at]);
    at += 4;
    return v;
  }
  float F32() {
    int32_t i = I32();
    float f;
    std::memcpy(&f, &i, 4);
    return f;
  }
  void Skip(size_t n) {
    if (Need(n)) at += n;
  }
};

}  // namespace

// 0.2 gives 0, 0.5 gives 1, and 0.8 or 1.0 gives 2. Values outside 0..1, and NaN, fail all three
// tests and end as 0.
int SurfaceClass(float t) {
  if (t >= 0 && t < 0.333f) return 0;
  if (t >= 0.333f && t < 0.666f) return 1;
  if (t >= 0.666f && t <= 1.0f) return 2;
  return 0;
}

bool LoadMs3d(const std::string& path, Model* m, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!testcommon::ReadFileBytes(path, &bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  In in{bytes};
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MS3D000000", 10) != 0) {
    *error = "not an MS3D file";
    return false;
  }
  in.at = 10;
  int version = in.I32();
  if (version != 3 && version != 4) {
    *error = "version";
    return false;
  }
  int nv = in.U16();
  m->pos.resize(size_t(nv) * 3);
  for (int i = 0; i < nv && in.ok; ++i) {
    in.U8();
    for (int k = 0; k < 3; ++k) m->pos[size_t(i) * 3 + size_t(k)] = in.F32();
    in.U8();
    in.U8();
  }
  int nt = in.U16();
  m->tris.resize(size_t(nt));
  for (int i = 0; i < nt && in.ok; ++i) {
    Tri& t = m->tris[size_t(i)];
    in.U16();
    for (int k = 0; k < 3; ++k) t.v[k] = in.U16();
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) t.n[k][c] = in.F32();
    for (int k = 0; k < 3; ++k) t.s[k] = in.F32();
    for (int k = 0; k < 3; ++k) t.t[k] = 1.0f - in.F32();
    in.U8();
    in.U8();
  }
  int ng = in.U16();
  m->groups.resize(size_t(ng));
  for (int i = 0; i < ng && in.ok; ++i) {
    Group& g = m->groups[size_t(i)];
    in.U8();
    in.Skip(32);
    int n = in.U16();
    for (int k = 0; k < n && in.ok; ++k) g.triangles.push_back(in.U16());
    // The byte is signed, so 255 becomes -1; a negative material gives class 0 in the last loop.
    g.material = int8_t(in.U8());
  }
  int nm = in.U16();
  m->materials.resize(size_t(nm));
  for (int i = 0; i < nm && in.ok; ++i) {
    Material& mat = m->materials[size_t(i)];
    in.Skip(32 + 16 * 4 + 4);
    mat.transparency = in.F32();
    in.U8();
    // The name may fill all 128 bytes without a terminator, so strnlen bounds it, and the cursor
    // moves by the full field whatever the name's length.
    if (in.Need(128)) {
      const char* p = reinterpret_cast<const char*>(&bytes[in.at]);
      mat.texture.assign(p, strnlen(p, 128));
      in.at += 128;
    }
    in.Skip(128);
  }
  // Tested before the indices, because a short file leaves zeros in the unread entries and could
  // be reported as an index error.
  if (!in.ok) {
    *error = "truncated";
    return false;
  }
  for (const Tri& t : m->tris)
    for (int k = 0; k < 3; ++k)
      if (t.v[k] < 0 || t.v[k] >= nv) {
        *error = "vertex index out of range";
        return false;
      }
  for (const Group& g : m->groups) {
    if (g.material >= nm) {
      *error = "material index out of range";
      return false;
    }
    for (int t : g.triangles) {
      if (t >= nt) {
        *error = "triangle index out of range";
        return false;
      }
      // A triangle listed in several groups keeps the class from the last of them; one in no group
      // stays at 0.
      m->tris[size_t(t)].surfaceClass =
          g.material >= 0 ? SurfaceClass(m->materials[size_t(g.material)].transparency) : 0;
    }
  }
  return true;
}

bool LoadWaypoints(const std::string& path, std::vector<Waypoint>* out) {
  std::vector<uint8_t> bytes;
  if (!testcommon::ReadFileBytes(path, &bytes)) return false;
  In in{bytes};
  int last = in.I32();
  if (!in.ok || last < 0 || last > 599) return false;
  // The file stores the last index, not a count: 599 means 600 records and exactly 4 + 16 * 600 =
  // 9604 bytes.
  if (bytes.size() != 4 + 16 * size_t(last + 1)) return false;
  out->resize(size_t(last) + 1);
  for (Waypoint& w : *out) {
    w.x = in.F32();
    w.y = in.F32();
    w.z = in.F32();
    w.flag = in.I32();
  }
  return in.ok;
}

bool TgaSize(const std::string& path, int* w, int* h, int* bits) {
  std::vector<uint8_t> bytes;
  if (!testcommon::ReadFileBytes(path, &bytes) || bytes.size() < 18) return false;
  static const uint8_t head[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (std::memcmp(bytes.data(), head, 12) != 0) return false;
  *w = bytes[12] | bytes[13] << 8;
  *h = bytes[14] | bytes[15] << 8;
  *bits = bytes[16];
  return bytes.size() >= 18 + size_t(*w) * size_t(*h) * size_t(*bits / 8);
}

// Keeps a reference, so the model must outlive the grid, and its vertices and triangles must not
// change afterwards.
RayGrid::RayGrid(const Model& m) : m_(m) {
  double minx = 1e18, maxx = -1e18, minz = 1e18, maxz = -1e18;
  for (int i = 0; i < m.VertexCount(); ++i) {
    minx = std::min(minx, double(m.pos[size_t(i) * 3]));
    maxx = std::max(maxx, double(m.pos[size_t(i) * 3]));
    minz = std::min(minz, double(m.pos[size_t(i) * 3 + 2]));
    maxz = std::max(maxz, double(m.pos[size_t(i) * 3 + 2]));
  }
  if (m.tris.empty()) return;
  x0_ = minx;
  z0_ = minz;
  // The extra cell holds the far edge: a width of 16 gives 16 / 8 + 1 = 3 columns, and maxx falls
  // in column 2.
  nx_ = int((maxx - minx) / cell_) + 1;
  nz_ = int((maxz - minz) / cell_) + 1;
  buckets_.assign(size_t(nx_) * size_t(nz_), {});
  for (size_t t = 0; t < m.tris.size(); ++t) {
    double ax = 1e18, bx = -1e18, az = 1e18, bz = -1e18;
    for (int k = 0; k < 3; ++k) {
      const float* p = &m.pos[size_t(m.tris[t].v[k]) * 3];
      ax = std::min(ax, double(p[0]));
      bx = std::max(bx, double(p[0]));
      az = std::min(az, double(p[2]));
      bz = std::max(bz, double(p[2]));
    }
    // Enters the triangle in each cell its x/z bounding box touches, so Down has to search just
    // one cell.
    for (int k = int((az - z0_) / cell_); k <= int((bz - z0_) / cell_); ++k)
      for (int i = int((ax - x0_) / cell_); i <= int((bx - x0_) / cell_); ++i)
        buckets_[size_t(k) * size_t(nx_) + size_t(i)].push_back(int(t));
  }
}

bool RayGrid::Down(double x, double y, double z, double* hitY, int* cls) const {
  // A plain cast would turn -0.5 into 0 and take a point outside the grid for one in the first
  // cell.
  int i = int(std::floor((x - x0_) / cell_)), k = int(std::floor((z - z0_) / cell_));
  if (buckets_.empty() || i < 0 || k < 0 || i >= nx_ || k >= nz_) return false;
  bool hit = false;
  double best = -1e18;
  for (int t : buckets_[size_t(k) * size_t(nx_) + size_t(i)]) {
    const Tri& tr = m_.tris[size_t(t)];
    const float* a = &m_.pos[size_t(tr.v[0]) * 3];
    const float* b = &m_.pos[size_t(tr.v[1]) * 3];
    const float* c = &m_.pos[size_t(tr.v[2]) * 3];
    double d = (b[0] - a[0]) * double(c[2] - a[2]) - (c[0] - a[0]) * double(b[2] - a[2]);
    // d is twice the signed area seen from above. Near zero the triangle stands on edge, and the
    // divisions below would blow up.
    if (std::fabs(d) < 1e-12) continue;
    double u = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / d;
    double v = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / d;
    // The slack keeps a ray through a shared edge from slipping between both neighbours.
    if (u < -1e-7 || v < -1e-7 || u + v > 1 + 1e-7) continue;
    double h = a[1] + (b[1] - a[1]) * u + (c[1] - a[1]) * v;
    if (h <= y && h > best) {
      best = h;
      hit = true;
      *cls = tr.surfaceClass;
    }
  }
  if (hit) *hitY = best;
  return hit;
}

}  // namespace testmodels
