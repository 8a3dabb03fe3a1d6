// Track, opponents and race: track and vehicle loading, waypoints, opponent
// driving, race rules, the chase camera and listener, route markers.
#pragma once
#include "math/vec.h"

class Ms3dModel;
class Truck;

// ---- waypoints ------------------------------------------------------------------
struct Waypoint {
  Vec3 position;
  int isCheckpoint = 0;  // 1 = checkpoint
};
constexpr int kMaxWaypoints = 600;
extern Waypoint waypoints[kMaxWaypoints];  // reused by every track
extern int lastWaypoint;                   // index of the last entry
// base/maps/N/points/level.ai. Refuses (false, table untouched) a missing file, a
// last index below 1 or above 599, or a file shorter than its count.
bool ReadWaypointFile(int track);
bool ParseWaypoints(const unsigned char* data, long size);

// ---- track and vehicle models ---------------------------------------------------
extern Ms3dModel* trackCollisionModel;  // map.ms3d, never drawn; one race
extern Ms3dModel* trackVisualModel;     // mapvisual.ms3d; one race
extern Ms3dModel* trackTreeModel;       // trees.ms3d; one race
extern Ms3dModel* carModels[12];        // whole run from the end of loading
extern Ms3dModel* wheelModels[12];
extern int raceMusicIndex;              // 0..3
// False when the track cannot be raced (its waypoints refused): nothing is loaded
// and the player has been told which track.
bool LoadTrack(int track);
void UnloadTrack();
void LoadVehicleModels();
bool TrackLoaded();

// ---- race rules ------------------------------------------------------------------
extern int lapsInRace;       // always 4
extern bool raceCountdown;   // start countdown running
extern bool raceFinished;    // player completed the last lap
extern float raceTimer;      // seconds of countdown, or since the finish
extern int playerPlace;      // 1..4
void ResetRaceState();
void StartCountdown();
// Advances raceTimer and releases the trucks, as StartCountdown does, without drawing.
void AdvanceCountdown();
void PassCheckpoints(Truck& truck, const Vec3& position);

// ---- opponents --------------------------------------------------------------------
void UpdateOpponent(Truck& truck, float dt);

// ---- chase camera and listener -----------------------------------------------------
extern float cameraHeading[2];        // target heading (x, z)
extern float cameraSmoothHeading[2];  // heading in use (x, z)
extern float cameraOrbitAngle;
extern int cameraMode;                // 0 or 1
extern Vec3 cameraEye;                // eye point of the shaders
extern Vec3 viewerPoint;              // 6 behind, 2.5 above the truck
void SetCameraStart(const Vec3& direction, const Vec3& side);
// Computes eye and centre of the view; UpdateChaseCamera applies them with a look-at.
void ChaseCameraView(int truckIndex, Vec3* eye, Vec3* centre);
void UpdateChaseCamera(int truckIndex);

// ---- route markers -----------------------------------------------------------------
extern float markerPhase;
void DrawRouteMarkers();
// The alpha of a marker at distance d (0 when not drawn).
float MarkerAlpha(float distance);
