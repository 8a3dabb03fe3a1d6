// The course map's projection: the waypoint loop seen from above, north up, fitted
// into a square panel of the HUD with a margin.
#include <algorithm>

#include "race/laps.h"

namespace {
constexpr float kMargin = 0.9f;  // of the panel the course may fill
}

CourseMapFit FitCourseMap(const Vec3* points, int count, float panelX, float panelY, float panelSize) {
  CourseMapFit fit;
  fit.panelX = panelX;
  fit.panelY = panelY;
  if (!points || count < 1) return fit;
  float minX = points[0].x, maxX = minX, minZ = points[0].z, maxZ = minZ;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minZ = std::min(minZ, points[i].z);
    maxZ = std::max(maxZ, points[i].z);
  }
  fit.centreX = 0.5f * (minX + maxX);
  fit.centreZ = 0.5f * (minZ + maxZ);
  // one scale for both axes: a long course is not squashed into a square
  const float extent = std::max(maxX - minX, maxZ - minZ);
  fit.scale = extent > 0.0f ? kMargin * panelSize / extent : 1.0f;
  return fit;
}

void ProjectCourseMap(const CourseMapFit& fit, const Vec3& world, float* x, float* y) {
  // seen from above with y up: east (+x) to the right, north (-z) up
  *x = fit.panelX + (world.x - fit.centreX) * fit.scale;
  *y = fit.panelY - (world.z - fit.centreZ) * fit.scale;
}
