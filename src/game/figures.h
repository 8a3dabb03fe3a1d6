// What the selection screens tell of a truck and a track, from the values that drive
// the truck in a race and from the track's racing line.
#pragma once

struct Waypoint;

// The speedometer's reading per unit of speed, and what it makes of a unit of
// length: a unit of speed is a unit of length per second of the physics' own clock,
// which runs 2.4 times the game's.
constexpr float kKmhPerSpeed = 6.5f;
float MetresPerUnit();

struct VehicleFigures {
  float power = 0;     // the power rating the race drives with (0..1, upgrades included)
  float topSpeed = 0;  // on a flat road, km/h as the speedometer shows it
  float mass = 0;      // the body's mass, the physics' units
  float grip = 0;      // the sideways force a wheel holds the road with, going straight
};
// Vehicle 0..11 with its upgrades as the career holds them.
VehicleFigures FiguresOf(int vehicle);
// The power rating a vehicle races with: its table's power and 0.05 an upgrade
// level, at most 1.
float UpgradedRating(int vehicle, int column);

// The racing line's length around the loop (the last point back to the first), in
// metres.
float LapLengthMetres(const Waypoint* points, int count);
