// MilkShape 3D (version 4) models and the waypoint file, as the generator writes them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct MsTriangle {
  uint16_t vertex[3] = {0, 0, 0};
  float normal[3][3] = {};
  float s[3] = {};
  float t[3] = {};  // as the game uses it; the file gets 1 - t (the reader flips it back)
  uint8_t group = 0;
};

struct MsGroup {
  std::string name;
  std::vector<uint16_t> triangles;
  int8_t material = -1;
};

struct MsMaterial {
  std::string name;
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float emissive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 0.0f;
  float transparency = 0.0f;  // the track loader reads it as the surface class
  std::string texture;        // path relative to the game's working directory
};

// A model under construction. Positions only in the vertices; normals and
// texture coordinates belong to the triangle corners.
struct MsModel {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<MsTriangle> triangles;
  std::vector<MsGroup> groups;
  std::vector<MsMaterial> materials;

  size_t VertexCount() const { return positions.size() / 3; }
  int AddMaterial(const MsMaterial& material);
  // A group drawing with the given material (-1 for none); returns its index.
  int AddGroup(const std::string& name, int material);
  uint16_t AddVertex(float x, float y, float z);
  // Adds a triangle to a group; returns false once the model would outgrow the
  // 16-bit counts of the file.
  bool AddTriangle(int group, const MsTriangle& triangle);
  // True while vertex and triangle counts fit the file's 16-bit fields.
  bool Fits() const;
};

// Serialises the model; false when it does not fit the format or the file
// cannot be written.
bool WriteMs3d(const std::string& path, const MsModel& model);
std::vector<uint8_t> EncodeMs3d(const MsModel& model);

struct WaypointRecord {
  float x = 0, y = 0, z = 0;
  int32_t checkpoint = 0;
};
// Last index, then x, y, z and the checkpoint flag per waypoint.
bool WriteWaypoints(const std::string& path, const std::vector<WaypointRecord>& waypoints);

}  // namespace content
