// The twenty courses. Practice runs on 1..9, the career on 1..15; the early
// numbers are the gentler ones.
//
// Mending a course that the opponents cannot drive: raise its minRadius (wider
// bends everywhere), lower hairpins or esses (fewer tight pieces), lower hills
// (flatter crests), or give it another seed (a different layout of the same
// character). Each course only depends on its own row.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "track.h"

namespace models {

// seed  length straight sweep corner hairpin esses strLen minR hills road  rev   dirt                needles
const TrackStyle kTrackStyles[20] = {
    {101, 1250, 1.0, 1.0, 0.6, 0.0, 0.2, 0.6, 38, 1.5, 8.5, false, {1.00, 1.00, 1.00}, {0.16, 0.30, 0.14}},
    {102, 1450, 1.5, 0.2, 1.0, 0.0, 0.0, 1.0, 36, 2.0, 8.5, true, {1.10, 0.95, 0.85}, {0.14, 0.28, 0.16}},
    {103, 1600, 0.6, 0.4, 0.4, 0.0, 1.5, 0.3, 34, 2.0, 8.0, false, {0.90, 0.90, 0.95}, {0.15, 0.26, 0.12}},
    {104, 1750, 1.0, 0.3, 0.5, 0.5, 0.2, 0.7, 34, 2.5, 8.0, true, {1.05, 0.90, 0.75}, {0.17, 0.31, 0.15}},
    {105, 1700, 0.8, 1.5, 0.4, 0.0, 0.3, 0.5, 36, 5.5, 8.0, false, {0.95, 0.85, 0.80}, {0.13, 0.27, 0.13}},
    {106, 2000, 0.8, 0.6, 1.0, 0.2, 0.6, 0.5, 34, 3.0, 8.0, true, {1.10, 1.00, 0.90}, {0.16, 0.29, 0.17}},
    {107, 2200, 1.0, 0.4, 0.6, 0.6, 0.4, 0.6, 33, 3.0, 8.0, false, {0.85, 0.80, 0.80}, {0.15, 0.30, 0.13}},
    {108, 2600, 0.7, 2.0, 0.3, 0.0, 0.3, 0.8, 40, 4.0, 9.0, true, {1.00, 0.90, 0.80}, {0.12, 0.25, 0.12}},
    {109, 2000, 0.5, 0.3, 1.2, 0.2, 1.2, 0.3, 33, 2.5, 8.0, false, {1.05, 1.00, 0.95}, {0.17, 0.28, 0.14}},
    {110, 2800, 2.0, 0.3, 0.5, 0.5, 0.2, 1.0, 34, 2.0, 8.5, true, {0.90, 0.85, 0.85}, {0.14, 0.30, 0.15}},
    {111, 2400, 0.6, 1.0, 0.6, 0.2, 0.8, 0.4, 34, 6.0, 8.0, false, {1.00, 0.88, 0.78}, {0.15, 0.27, 0.16}},
    {112, 3000, 1.0, 0.5, 0.6, 0.8, 0.5, 0.6, 33, 3.0, 8.0, true, {0.95, 0.92, 0.90}, {0.13, 0.29, 0.13}},
    {113, 3300, 1.0, 1.0, 0.8, 0.4, 0.8, 0.7, 33, 4.5, 8.0, false, {1.10, 0.95, 0.80}, {0.16, 0.31, 0.15}},
    {114, 2500, 0.5, 0.6, 1.0, 0.3, 1.5, 0.4, 33, 3.5, 8.0, true, {0.85, 0.85, 0.90}, {0.14, 0.26, 0.14}},
    {115, 3500, 1.0, 0.8, 0.8, 0.6, 0.8, 0.8, 33, 5.0, 8.0, false, {1.00, 0.92, 0.85}, {0.15, 0.28, 0.12}},
    {116, 2100, 0.8, 0.8, 0.8, 0.3, 0.5, 0.5, 34, 6.5, 8.0, true, {1.05, 0.85, 0.70}, {0.17, 0.30, 0.16}},
    {117, 2900, 1.8, 0.6, 0.3, 0.6, 0.2, 1.0, 35, 2.5, 8.5, false, {0.95, 0.95, 1.00}, {0.13, 0.27, 0.15}},
    {118, 2300, 0.3, 0.3, 0.8, 0.2, 2.0, 0.2, 33, 3.0, 8.0, true, {1.00, 0.85, 0.75}, {0.16, 0.29, 0.13}},
    {119, 3200, 1.2, 0.4, 0.5, 1.0, 0.4, 0.7, 33, 4.0, 8.0, false, {0.90, 0.90, 0.85}, {0.14, 0.31, 0.14}},
    {120, 3400, 0.8, 0.8, 1.0, 0.5, 1.0, 0.5, 33, 5.5, 8.0, true, {1.10, 1.00, 0.85}, {0.15, 0.28, 0.15}},
};

namespace {

// One course with all its files; the summary line goes to `report`.
bool GenerateTrack(const std::string& base, int t, std::string* report) {
  Course course;
  const TrackStyle& st = kTrackStyles[t - 1];
  char line[256];
  if (!BuildCourse(t, st, &course)) {
    std::snprintf(line, sizeof line, "track %d: no course fits its style\n", t);
    *report = line;
    return false;
  }
  std::string rel = "maps/" + std::to_string(t) + "/";
  std::string dir = "base/" + rel;
  content::MsModel collision, visual, trees;
  BuildCollision(course, &collision);
  std::vector<V3> ground;
  // coarser drawn road on winding courses, to stay within the frame budget
  for (double tolerance : {0.3, 0.4, 0.55, 0.8}) {
    course.visualTolerance = tolerance;
    visual = content::MsModel();
    ground.clear();
    BuildVisual(course, dir, &visual, &ground);
    if (visual.triangles.size() <= 7800) break;
  }
  BuildTrees(course, dir, ground, &trees);
  std::vector<content::WaypointRecord> points = BuildWaypoints(course);
  bool wrote = content::WriteMs3d(base + "/" + rel + "map.ms3d", collision);
  wrote = content::WriteMs3d(base + "/" + rel + "mapvisual.ms3d", visual) && wrote;
  wrote = content::WriteMs3d(base + "/" + rel + "trees.ms3d", trees) && wrote;
  wrote = content::WriteWaypoints(base + "/" + rel + "points/level.ai", points) && wrote;
  wrote = WriteTrackTextures(base, t, st) && wrote;
  double low = 1e9, high = -1e9;
  for (const Ring& r : course.rings) {
    low = std::min(low, r.p.y);
    high = std::max(high, r.p.y);
  }
  std::snprintf(line, sizeof line,
                "track %2d: length %5.0f, tightest bend %5.1f, clearance %5.1f, heights %5.1f..%4.1f, "
                "tries %2d, triangles %5zu/%4zu/%4zu, waypoints %zu%s\n",
                t, course.length, course.minRadius, course.minClearance, low, high, course.attempts,
                collision.triangles.size(), visual.triangles.size(), trees.triangles.size(), points.size(),
                wrote ? "" : " (NOT WRITTEN)");
  *report = line;
  return wrote;
}

}  // namespace

bool GenerateTracks(const std::string& base) {
  // the courses are independent: build them side by side
  std::string reports[20];
  bool results[20] = {};
  std::vector<std::thread> workers;
  std::atomic<int> next{1};
  unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < n; ++w)
    workers.emplace_back([&] {
      for (int t = next++; t <= 20; t = next++) results[t - 1] = GenerateTrack(base, t, &reports[t - 1]);
    });
  for (std::thread& w : workers) w.join();
  bool ok = true;
  for (int t = 0; t < 20; ++t) {
    std::fputs(reports[t].c_str(), results[t] ? stdout : stderr);
    ok = ok && results[t];
  }
  return ok;
}

}  // namespace models
