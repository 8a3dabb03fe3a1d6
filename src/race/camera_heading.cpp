// The chase camera's heading: the followed truck's direction of travel, smoothed with a
// lag of about a second, and the orbit after the finish.
#include <cmath>

#include "race/race.h"

float cameraHeading[2] = {1.0f, 0.0f};
float cameraSmoothHeading[2] = {1.0f, 0.0f};
float cameraOrbitAngle = 0.0f;

void SetCameraStart(const Vec3& direction, const Vec3& side) {
  cameraHeading[0] = direction.x;
  cameraHeading[1] = direction.z;
  // about three units long: the race opens far behind the grid and closes in
  Vec3 start = direction * 3.0f + side * 0.25f;
  cameraSmoothHeading[0] = start.x;
  cameraSmoothHeading[1] = start.z;
  cameraReach = 1.0f;  // the last race's walls are gone
}

void UpdateCameraHeading(Vec3 velocity, Hundredths frameTime) {
  cameraOrbitAngle += 0.007f * frameTime;
  if (raceFinished) {
    // after the finish the heading circles: the camera orbits the truck
    velocity.x = 23.0f * std::cos(cameraOrbitAngle);
    velocity.z = 23.0f * std::sin(cameraOrbitAngle);
  }
  float horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  velocity.Normalize();
  // a standing or crawling truck keeps the last heading
  if (horizontal > 1.0f) {
    cameraHeading[0] = velocity.x;
    cameraHeading[1] = velocity.z;
  }
  if (frameTime < 9.5f) {
    // first-order lag, time constant of one second
    for (int k = 0; k < 2; ++k) {
      float diff = cameraHeading[k] - cameraSmoothHeading[k];
      if (diff > 0.01f) {
        cameraSmoothHeading[k] += std::fabs(diff) * 0.01f * frameTime;
      } else if (diff < -0.01f) {
        cameraSmoothHeading[k] -= std::fabs(diff) * 0.01f * frameTime;
      }
    }
  }
}
