// A truck's figures and a track's lap length for the selection screens.
#include "game/figures.h"

#include <algorithm>

#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

float MetresPerUnit() {
  // km/h per unit of speed over the physics' seconds in a second of the game
  return kKmhPerSpeed / 3.6f / (100.0f * kKitSecondsPerFrameStep);
}

float UpgradedRating(int vehicle, int column) {
  if (vehicle < 0 || vehicle >= 18 || column < 0 || column > 2) return 0.0f;
  int upgrades = 0;
  for (int u = 0; u < 6; ++u) upgrades += carUpgrades[vehicle][u];
  return std::min(vehicleTable[vehicle][column] + 0.05f * float(upgrades), 1.0f);
}

VehicleFigures FiguresOf(int vehicle) {
  VehicleFigures f;
  f.power = UpgradedRating(vehicle, 0);
  f.topSpeed = FlatRoadTopSpeed(f.power) * kKmhPerSpeed;
  f.mass = kTruckMass;
  f.grip = kSidewaysForce;
  return f;
}

float LapLengthMetres(const Waypoint* points, int count) {
  if (!points || count < 2) return 0.0f;
  float length = 0.0f;
  for (int i = 0; i < count; ++i) length += (points[(i + 1) % count].position - points[i].position).Length();
  return length * MetresPerUnit();
}
