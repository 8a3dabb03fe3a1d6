// The twenty courses. Practice runs on 1..9, the career on 1..15; the early
// numbers are the gentler ones.
#include <cstdio>

#include "track.h"

namespace models {

//  seed sq   aspect wiggle harm inlets depth warp length hills road minR rev dirt needle
const TrackStyle kTrackStyles[20] = {
    {101, 3.5, 1.45, 0.06, 3, 0, 0.0, 0.00, 1250, 1.5, 8.5, 40, false, {1.00, 1.00, 1.00}, {0.16, 0.30, 0.14}},
    {102, 6.0, 1.80, 0.04, 3, 0, 0.0, 0.00, 1450, 2.0, 8.5, 38, true, {1.10, 0.95, 0.85}, {0.14, 0.28, 0.16}},
    {103, 2.5, 1.20, 0.16, 5, 0, 0.0, 0.05, 1600, 2.0, 8.0, 36, false, {0.90, 0.90, 0.95}, {0.15, 0.26, 0.12}},
    {104, 3.0, 1.50, 0.05, 3, 1, 0.45, 0.00, 1750, 2.5, 8.0, 36, true, {1.05, 0.90, 0.75}, {0.17, 0.31, 0.15}},
    {105, 2.2, 1.30, 0.08, 4, 0, 0.0, 0.10, 1700, 5.5, 8.0, 38, false, {0.95, 0.85, 0.80}, {0.13, 0.27, 0.13}},
    {106, 2.5, 1.60, 0.06, 3, 0, 0.0, 0.35, 2000, 3.0, 8.0, 36, true, {1.10, 1.00, 0.90}, {0.16, 0.29, 0.17}},
    {107, 3.5, 1.40, 0.05, 3, 2, 0.40, 0.00, 2200, 3.0, 8.0, 35, false, {0.85, 0.80, 0.80}, {0.15, 0.30, 0.13}},
    {108, 2.0, 1.70, 0.10, 3, 0, 0.0, 0.15, 2600, 4.0, 9.0, 45, true, {1.00, 0.90, 0.80}, {0.12, 0.25, 0.12}},
    {109, 2.4, 1.25, 0.15, 6, 0, 0.0, 0.05, 2000, 2.5, 8.0, 35, false, {1.05, 1.00, 0.95}, {0.17, 0.28, 0.14}},
    {110, 7.0, 2.00, 0.03, 3, 1, 0.35, 0.00, 2800, 2.0, 8.5, 36, true, {0.90, 0.85, 0.85}, {0.14, 0.30, 0.15}},
    {111, 2.2, 1.35, 0.12, 5, 0, 0.0, 0.10, 2400, 6.0, 8.0, 36, false, {1.00, 0.88, 0.78}, {0.15, 0.27, 0.16}},
    {112, 3.0, 1.30, 0.05, 3, 3, 0.35, 0.00, 3000, 3.0, 8.0, 35, true, {0.95, 0.92, 0.90}, {0.13, 0.29, 0.13}},
    {113, 2.5, 1.55, 0.12, 5, 1, 0.30, 0.15, 3300, 4.5, 8.0, 35, false, {1.10, 0.95, 0.80}, {0.16, 0.31, 0.15}},
    {114, 2.2, 1.50, 0.08, 4, 0, 0.0, 0.45, 2500, 3.5, 8.0, 35, true, {0.85, 0.85, 0.90}, {0.14, 0.26, 0.14}},
    {115, 3.0, 1.40, 0.10, 5, 2, 0.35, 0.20, 3500, 5.0, 8.0, 35, false, {1.00, 0.92, 0.85}, {0.15, 0.28, 0.12}},
    {116, 4.0, 1.10, 0.10, 4, 0, 0.0, 0.10, 2100, 6.5, 8.0, 36, true, {1.05, 0.85, 0.70}, {0.17, 0.30, 0.16}},
    {117, 2.0, 2.20, 0.07, 4, 2, 0.30, 0.05, 2900, 2.5, 8.5, 38, false, {0.95, 0.95, 1.00}, {0.13, 0.27, 0.15}},
    {118, 2.6, 1.20, 0.18, 7, 0, 0.0, 0.05, 2300, 3.0, 8.0, 35, true, {1.00, 0.85, 0.75}, {0.16, 0.29, 0.13}},
    {119, 5.0, 1.60, 0.05, 3, 2, 0.45, 0.10, 3200, 4.0, 8.0, 35, false, {0.90, 0.90, 0.85}, {0.14, 0.31, 0.14}},
    {120, 2.4, 1.40, 0.14, 6, 1, 0.40, 0.30, 3400, 5.5, 8.0, 35, true, {1.10, 1.00, 0.85}, {0.15, 0.28, 0.15}},
};

bool GenerateTracks(const std::string& base) {
  bool ok = true;
  for (int t = 1; t <= 20; ++t) {
    Course course;
    const TrackStyle& st = kTrackStyles[t - 1];
    if (!BuildCourse(t, st, &course)) {
      std::fprintf(stderr, "track %d: no course fits its style\n", t);
      ok = false;
      continue;
    }
    std::string rel = "maps/" + std::to_string(t) + "/";
    std::string dir = "base/" + rel;
    content::MsModel collision, visual, trees;
    BuildCollision(course, &collision);
    std::vector<V3> ground;
    BuildVisual(course, dir, &visual, &ground);
    BuildTrees(course, dir, ground, &trees);
    std::vector<content::WaypointRecord> points = BuildWaypoints(course);
    bool wrote = content::WriteMs3d(base + "/" + rel + "map.ms3d", collision);
    wrote = content::WriteMs3d(base + "/" + rel + "mapvisual.ms3d", visual) && wrote;
    wrote = content::WriteMs3d(base + "/" + rel + "trees.ms3d", trees) && wrote;
    wrote = content::WriteWaypoints(base + "/" + rel + "points/level.ai", points) && wrote;
    wrote = WriteTrackTextures(base, t, st) && wrote;
    std::printf("track %2d: length %6.0f, rings %4zu, radius %5.1f, clearance %5.1f, attempts %2d, "
                "triangles %5zu/%5zu/%4zu, waypoints %zu\n",
                t, course.length, course.rings.size(), course.minRadius, course.minClearance, course.attempts,
                collision.triangles.size(), visual.triangles.size(), trees.triangles.size(), points.size());
    if (!wrote) {
      std::fprintf(stderr, "track %d: files could not be written\n", t);
      ok = false;
    }
  }
  return ok;
}

}  // namespace models
