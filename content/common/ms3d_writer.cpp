/*
 * Builds a mesh in memory and turns it, or a list of waypoints, into a little-endian binary file.
 * Indices tie the lists together, so a material is added before the group that names it, and a
 * group before its triangles. WriteMs3d checks limits and vertex indices, then EncodeMs3d lays out
 * the bytes through Out; EncodeMs3d itself checks nothing.
 */
#include "common/ms3d_writer.h"

#include <cstring>

#include "common/image.h"
#include "math/bytes.h"

namespace content {

namespace {

const size_t kMaxCount = 65535;

struct Out {
  std::vector<uint8_t> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { AppendLe16(bytes, v); }
  void I32(int32_t v) { AppendLe32(bytes, uint32_t(v)); }
  void F32(float v) { AppendLeF32(bytes, v); }
  // fixed-size, zero-padded, always zero-terminated
  void Text(const std::string& s, size_t size) {
    // The last byte is always zero: with size 32, a 40-character name is cut to 31.
    for (size_t i = 0; i < size; ++i) bytes.push_back(i + 1 < size && i < s.size() ? uint8_t(s[i]) : 0);
  }
};

}  // namespace

int MsModel::AddMaterial(const MsMaterial& material) {
  materials.push_back(material);
  return int(materials.size()) - 1;
}

int MsModel::AddGroup(const std::string& name, int material) {
  MsGroup g;
  g.name = name;
  // Held as a signed byte: -1 stays "none", and the 127 materials Fits allows have indices 0..126.
  g.material = int8_t(material);
  groups.push_back(g);
  return int(groups.size()) - 1;
}

uint16_t MsModel::AddVertex(float x, float y, float z) {
  positions.push_back(x);
  positions.push_back(y);
  positions.push_back(z);
  // The cast wraps beyond index 65535, but Fits rejects a model that large, so WriteMs3d never
  // stores a wrapped index.
  return uint16_t(VertexCount() - 1);
}

bool MsModel::AddTriangle(int group, const MsTriangle& triangle) {
  if (group < 0 || size_t(group) >= groups.size() || triangles.size() >= kMaxCount) return false;
  MsTriangle t = triangle;
  t.group = uint8_t(group);
  // The size before the push is the index the new triangle will get, so this line must stay ahead
  // of triangles.push_back.
  groups[size_t(group)].triangles.push_back(uint16_t(triangles.size()));
  triangles.push_back(t);
  return true;
}

bool MsModel::Fits() const {
  return VertexCount() <= kMaxCount && triangles.size() <= kMaxCount && groups.size() <= 255 && materials.size() <= 127;
}

std::vector<uint8_t> EncodeMs3d(const MsModel& m) {
  Out o;
  const char id[] = "MS3D000000";
  for (int i = 0; i < 10; ++i) o.U8(uint8_t(id[i]));
  o.I32(4);
  o.U16(uint16_t(m.VertexCount()));
  for (size_t v = 0; v < m.VertexCount(); ++v) {
    o.U8(0);
    for (int k = 0; k < 3; ++k) o.F32(m.positions[v * 3 + size_t(k)]);
    o.U8(0xff);  // no bone
    o.U8(1);
  }
  o.U16(uint16_t(m.triangles.size()));
  for (const MsTriangle& t : m.triangles) {
    o.U16(0);
    for (int k = 0; k < 3; ++k) o.U16(t.vertex[k]);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) o.F32(t.normal[k][c]);
    for (int k = 0; k < 3; ++k) o.F32(t.s[k]);
    for (int k = 0; k < 3; ++k) o.F32(1.0f - t.t[k]);
    o.U8(1);
    o.U8(t.group);
  }
  o.U16(uint16_t(m.groups.size()));
  for (const MsGroup& g : m.groups) {
    o.U8(0);
    o.Text(g.name, 32);
    o.U16(uint16_t(g.triangles.size()));
    for (uint16_t i : g.triangles) o.U16(i);
    o.U8(uint8_t(g.material));
  }
  o.U16(uint16_t(m.materials.size()));
  for (const MsMaterial& mat : m.materials) {
    o.Text(mat.name, 32);
    for (int k = 0; k < 4; ++k) o.F32(mat.ambient[k]);
    for (int k = 0; k < 4; ++k) o.F32(mat.diffuse[k]);
    for (int k = 0; k < 4; ++k) o.F32(mat.specular[k]);
    for (int k = 0; k < 4; ++k) o.F32(mat.emissive[k]);
    o.F32(mat.shininess);
    o.F32(mat.transparency);
    o.U8(0);
    o.Text(mat.texture, 128);
    o.Text("", 128);
  }
  return o.bytes;
}

bool WriteMs3d(const std::string& path, const MsModel& model) {
  if (!model.Fits()) return false;
  // AddTriangle takes vertex indices as given, so they are checked here, once all vertices are
  // known.
  for (const MsTriangle& t : model.triangles)
    for (int k = 0; k < 3; ++k)
      if (t.vertex[k] >= model.VertexCount()) return false;
  std::vector<uint8_t> bytes = EncodeMs3d(model);
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

bool WriteWaypoints(const std::string& path, const std::vector<WaypointRecord>& waypoints) {
  if (waypoints.empty()) return false;
  Out o;
  // The leading field is the last index: three waypoints store 2, in a file of 4 + 3 * 16 = 52
  // bytes. An empty list would store -1, hence the refusal above.
  o.I32(int32_t(waypoints.size()) - 1);
  for (const WaypointRecord& w : waypoints) {
    o.F32(w.x);
    o.F32(w.y);
    o.F32(w.z);
    o.I32(w.checkpoint);
  }
  return WriteFileBytes(path, o.bytes.data(), o.bytes.size());
}

}  // namespace content
