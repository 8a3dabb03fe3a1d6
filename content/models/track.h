// Track generation: the knobs of every course, its centre line and the pieces
// built on it (collision mesh, visual mesh, scenery, trees, waypoints).
#pragma once
#include <string>
#include <vector>

#include "models.h"

namespace models {

// Per-track character. A course that drives badly is mended here: a larger
// minRadius or a smaller wiggle/inletDepth softens it, hills flattens it.
struct TrackStyle {
  uint32_t seed;
  double length;          // wanted length of the centre line
  double straights;       // weights of the pieces the course is drawn from
  double sweepers;        //   long fast bends
  double corners;         //   medium bends
  double hairpins;        //   half turns at the tightest radius
  double esses;           //   left-right pairs
  double straightLength;  // 0 short straights .. 1 long ones
  double minRadius;       // tightest bend of the centre line
  double hills;           // amplitude of crests and dips
  double roadHalf;        // half the road width (the road is at least 14 wide)
  bool reverse;           // drive the loop the other way round
  Rgb dirt;               // tint of the road and banks
  Rgb needle;             // colour of the conifers
};
extern const TrackStyle kTrackStyles[20];

// Cross-section, one side, measured from the centre line outwards.
struct Section {
  double road, verge, rough, bankRun, bankTop;  // widths
  double bankHeight;
  double Offset(int j) const;  // outer edge of strip j: 0 road, 1 verge, 2..3 rough, 4 bank face, 5 bank top
};

struct Ring {
  V3 p;                           // centre of the road
  V3 fwd;                         // unit tangent, horizontal
  V3 left;                        // unit, horizontal, to the left of fwd
  double kappa = 0;               // signed curvature, > 0 turning left
  double s = 0;                   // arc length from the start line
  double roughA = 0, roughB = 0;  // small bumps of the rough ground, per side
};

struct Course {
  int track = 0;
  TrackStyle style{};
  Section section{};
  std::vector<Ring> rings;  // closed loop: ring n wraps to ring 0
  double length = 0;
  double spacing = 0;
  int attempts = 0;
  double minRadius = 0;          // measured
  double minClearance = 0;       // measured between far-apart parts of the loop
  double visualTolerance = 0.3;  // how far the drawn road may stray from the solid one
};

bool BuildCourse(int track, const TrackStyle& style, Course* course);
void BuildCollision(const Course& course, content::MsModel* model);
// The visual ribbon and scenery; ground triangles are collected for planting.
void BuildVisual(const Course& course, const std::string& dir, content::MsModel* model, std::vector<V3>* ground);
void BuildTrees(const Course& course, const std::string& dir, const std::vector<V3>& ground, content::MsModel* model);
std::vector<content::WaypointRecord> BuildWaypoints(const Course& course);
bool WriteTrackTextures(const std::string& base, int track, const TrackStyle& style);

// Ground height under (x, z) from a triangle soup, bucketed for speed.
class GroundQuery {
 public:
  explicit GroundQuery(const std::vector<V3>& triangles);
  bool HeightAt(double x, double z, double* y) const;

 private:
  const std::vector<V3>& tri_;
  double x0_ = 0, z0_ = 0, cell_ = 16;
  int nx_ = 1, nz_ = 1;
  std::vector<std::vector<int>> buckets_;
};

// Distance in the ground plane from (x, z) to the nearest ring centre.
double DistanceToCentre(const Course& course, double x, double z, int* nearest = nullptr);

}  // namespace models
