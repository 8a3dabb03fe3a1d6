// The course map's projection: the racing line seen from above, north up, fitted
// into the HUD's panel.
#include <gtest/gtest.h>

#include <vector>

#include "race/laps.h"

namespace {

void ExpectAt(const CourseMapFit& fit, const Vec3& world, float x, float y, const char* what) {
  float px = 0, py = 0;
  ProjectCourseMap(fit, world, &px, &py);
  EXPECT_NEAR(px, x, 1e-3f) << what;
  EXPECT_NEAR(py, y, 1e-3f) << what;
}

TEST(CourseMap, ASquareCourseFillsThePanelNorthUp) {
  // a 200 x 200 square course off the origin, its corners as the waypoints
  const std::vector<Vec3> square = {Vec3(100, 5, -300), Vec3(300, 8, -300), Vec3(300, 0, -100), Vec3(100, 2, -100)};
  const CourseMapFit fit = FitCourseMap(square.data(), 4, 86, 86, 150);
  EXPECT_FLOAT_EQ(fit.scale, 0.9f * 150 / 200);
  // 9/10 of the panel: 67.5 either side of its centre; the height plays no part
  ExpectAt(fit, Vec3(100, 5, -300), 18.5f, 153.5f, "north-west corner: top left");
  ExpectAt(fit, Vec3(300, 8, -300), 153.5f, 153.5f, "north-east: top right");
  ExpectAt(fit, Vec3(300, 0, -100), 153.5f, 18.5f, "south-east: bottom right");
  ExpectAt(fit, Vec3(100, 2, -100), 18.5f, 18.5f, "south-west: bottom left");
  ExpectAt(fit, Vec3(200, 40, -200), 86, 86, "the centre");
  // a truck outside the course's bounds is outside the square, in its direction
  ExpectAt(fit, Vec3(200, 0, -320), 86, 167, "north of the course");
}

TEST(CourseMap, ALongCourseKeepsItsProportions) {
  // 400 east-west by 100 north-south: one scale for both, from the longer side
  const std::vector<Vec3> strip = {Vec3(-200, 0, -50), Vec3(200, 0, -50), Vec3(200, 0, 50), Vec3(-200, 0, 50)};
  const CourseMapFit fit = FitCourseMap(strip.data(), 4, 400, 300, 100);
  ExpectAt(fit, Vec3(200, 0, 50), 445, 288.75f, "south-east corner");
  ExpectAt(fit, Vec3(-200, 0, -50), 355, 311.25f, "north-west corner");
  // one point (or none) does not divide by zero
  const CourseMapFit single = FitCourseMap(strip.data(), 1, 400, 300, 100);
  ExpectAt(single, strip[0], 400, 300, "a single point sits in the middle");
  const CourseMapFit none = FitCourseMap(nullptr, 0, 400, 300, 100);
  ExpectAt(none, Vec3(), 400, 300, "no course");
}

}  // namespace
