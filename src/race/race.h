// Track, opponents and race: the race's part of a track load, waypoints, opponent
// driving, race rules, the chase camera, route markers, and what a step leaves for
// the game to play and show.
#pragma once
#include "math/units.h"
#include "math/vec.h"

class Ms3dModel;
class Truck;
struct TrackGround;

// ---- waypoints ------------------------------------------------------------------
struct Waypoint {
  Vec3 position;
  int isCheckpoint = 0;  // 1 = checkpoint
};
constexpr int kMaxWaypoints = 600;
extern Waypoint waypoints[kMaxWaypoints];  // reused by every track
extern int lastWaypoint;                   // index of the last entry
// base/maps/N/points/level.ai. Refuses (false, table untouched) a missing file, a
// last index below 1 or above 599, a file shorter than its count, or a coordinate
// that is not a finite number.
bool ReadWaypointFile(int track);
bool ParseWaypoints(const unsigned char* data, long size);
// Track n's waypoints into a table of the caller's (kMaxWaypoints entries), the loaded
// race's table untouched: the number read, 0 when the file is refused as above.
int ReadTrackWaypoints(int track, Waypoint* out);

// ---- track and vehicle models ---------------------------------------------------
extern Ms3dModel* trackCollisionModel;  // map.ms3d, never drawn; one race (ReadTrack to EndRace)
// The drawn models: the game loads and releases them (game/race_track.cpp) and the
// renderer draws them; race only holds them, until the renderer is handed its models.
extern Ms3dModel* trackVisualModel;  // mapvisual.ms3d; one race
extern Ms3dModel* trackTreeModel;    // trees.ms3d; one race
extern Ms3dModel* carModels[12];     // whole run from the end of loading
extern Ms3dModel* wheelModels[12];   // each vehicle's wheel; from the end of loading, whole run
extern int raceMusicIndex;           // 0..3, the piece the race is run to; picked at StartRace

// The race's part of a track load, in two steps around the game's own (drawn models,
// rain, music): ReadTrack, then StartRace.
// ReadTrack takes the collision model and the waypoints of track n. False when the
// track cannot be raced (either file missing or damaged, *refusedFile names which:
// "map.ms3d" or "points/level.ai", below base/maps/n/): then nothing has changed.
bool ReadTrack(int track, const char** refusedFile);
// The physics world on the track read, the start grid, the race's music piece, and
// the per-race reset (ResetRaceState).
void StartRace(int track, int playerVehicle);
// The lap clock's last save, the world and the collision model released, the race
// clock back to its start. Nothing when no track is loaded.
void EndRace();
// The collision model's triangles with their surface classes, as the physics takes
// them; none without a model.
TrackGround CollisionGround(const Ms3dModel* model);
// The race's physics on the waypoints and trackCollisionModel read: the grid behind
// waypoint 0 with the player in playerVehicle, the ground, the camera's opening.
void SetUpTrackPhysics(int playerVehicle);
bool TrackLoaded();

// ---- race rules ------------------------------------------------------------------
extern int lapsInRace;      // always 4
extern bool raceCountdown;  // start countdown running
extern bool raceFinished;   // player completed the last lap
extern float raceTimer;     // seconds of countdown, or since the finish
extern int playerPlace;     // 1..4
// The race clock before a start: countdown running, no finish, raceTimer 0 (at a
// start and at the end of a race).
void ResetRaceClock();
// A new race on a track: every per-race global of race/ back to a race's start in one
// go (see race_state.cpp for the list, and for what carries over between races).
void ResetRaceState(int track);
// The countdown's step: advances raceTimer by the race's step (hundredths) and
// releases the trucks after six seconds.
void AdvanceCountdown(Hundredths step);
// The countdown's picture at raceTimer t: number 3, 2 or 1 (0 for the start) and its
// alpha; false while none shows.
bool CountdownPicture(float t, int* number, float* alpha);
void PassCheckpoints(Truck& truck, const Vec3& position);
constexpr float kCheckpointRadius = 15.0f;  // a checkpoint is passed closer than this
// The first checkpoint after waypoint from in table order; the lap line (0) when none
// follows before the end of the loop.
int NextCheckpointAfter(int from);
// The checkpoint taken just before checkpoint: the last one of the loop before the lap line.
int CheckpointBefore(int checkpoint);

// ---- the player's guide: a missed checkpoint, the wrong way, the recovery ----------
// What the player is told about the course (the HUD shows it): a checkpoint missed
// (reached a later one first, or far off the racing line), or driving against the
// line. A missed checkpoint goes before the wrong way: turning back to it is right.
enum class GuideState { kNone, kMissed, kWrongWay };
struct PlayerGuide {
  GuideState state = GuideState::kNone;
  int checkpoint = -1;           // waypoint index of the checkpoint to take (the next one)
  Vec3 checkpointPosition;       // and where it is
  float checkpointBearing = 0;   // radians from the truck's heading to it, > 0 to the left
  float checkpointDistance = 0;  // horizontal distance to it
  bool cutAhead = false;         // a later checkpoint was reached first (until this one is passed)
  bool offLine = false;          // far from the racing line
  float againstLine = 0;         // seconds driven against the line so far
  // the recovery: 0 none, 1 fading out, 2 fading in; fade 0 clear .. 1 black
  int recoveryPhase = 0;
  float fade = 0;
  int recoveries = 0;  // this race's
};
extern PlayerGuide playerGuide;
// Off the line beyond this (horizontal, from the nearest leg of the racing line) a
// checkpoint counts as missed; back within the second the player is on course again.
constexpr float kOffLineDistance = 16.0f;
constexpr float kBackOnLineDistance = 12.0f;
constexpr float kWrongWaySeconds = 1.0f;      // against the line this long
constexpr float kWrongWaySpeed = 3.0f;        // and faster than this
constexpr float kRecoveryFadeSeconds = 0.4f;  // each way
void ResetPlayerGuide();                      // part of ResetRaceState
// Horizontal distance from p to the nearest leg of the racing line (the waypoint loop),
// and that leg's horizontal direction (unit) into *along.
float DistanceToRacingLine(const Vec3& p, Vec3* along);
// Where a recovery puts the player: the last checkpoint passed, facing along the line
// there (beside it or a little back while another truck's centre is closer than these
// along and across the line); before the first pass of the lap line, the truck's place
// on the start grid.
constexpr float kRecoveryClearAhead = 7.0f;
constexpr float kRecoveryClearSide = 3.5f;
void RecoveryPlace(const Truck& player, Vec3* position, Vec3* direction);
// The recovery key: starts the fade; false (nothing done) during the countdown, after
// the finish, while a recovery runs or without a truck.
bool RequestPlayerRecovery();
// After each race step of the player's truck: the recovery's fade (the truck placed
// when black) and the guide's state from where the truck is and goes.
void StepPlayerGuide(Truck& player, Hundredths step);

// ---- opponents --------------------------------------------------------------------
// How hard the opponents drive: 0 Easy, 1 Normal (the default), 2 Hard. The game sets
// it from prefs.txt (game/difficulty.cpp); the opponents' pace reads it every step.
extern int opponentDifficulty;
// The factor on every opponent's pace at a difficulty: Normal 1, Easy below, Hard above.
float DifficultyPace(int difficulty);

// Each opponent's own way of driving, drawn per race from the game's random numbers.
struct OpponentDriver {
  // On the power of today's opponents (1.05 times the player's rating) and on their
  // speed through the bends; the three of a race average exactly 1.
  float pace = 1.0f;
  float lineOffset = 0.0f;   // its own line: this far left of the racing line (negative: right)
  float offset = 0.0f;       // where it drives now, easing towards the wanted line
  int passing = -1;          // the truck it is going by, -1 none
  float passOffset = 0.0f;   // the line beside that truck
  float passSeconds = 0.0f;  // how long this pass has taken
};
extern OpponentDriver opponentDrivers[4];  // entries 1..3; one race (DrawOpponentDrivers)
// The farthest an opponent's line lies from the racing line (the road runs 8 to 9
// either side of it, and never less than 7; the truck keeps its width and a margin inside).
constexpr float kOpponentRoadLimit = 4.5f;
// The paces and lines of this race's three opponents (at a race start).
void DrawOpponentDrivers();
// The drive power of an opponent with this pace against a player's power rating (0..1)
// at the current difficulty.
float OpponentPower(float pace, float powerRating);
// The speed limit of an opponent with this pace at the current difficulty: the same on
// the open road, higher or lower through the bends (OpponentSpeedLimit for pace 1 at Normal).
float OpponentPacedLimit(float lookAngle, float pace);

// Another truck as an opponent sees it when it picks its line.
struct NearbyTruck {
  Vec3 position;
  float speed = 0.0f;
};
// The line for this step: its own, or, close behind a slower truck where the road runs
// straight enough (the look-ahead angle small), a line beside it until it is by; then
// back to its own. Eases driver->offset towards it.
void ChooseOpponentLine(OpponentDriver* driver, const Vec3& position, const Vec3& flatForward, float speed,
                        float lookAngle, const NearbyTruck* others, int otherCount, Hundredths frameTime);
// The point to steer at: waypoint w moved sideways by offset (left positive).
Vec3 OffsetWaypoint(int w, float offset);

// One race step of an opponent. powerRating is the player's truck's power rating
// (0..1); the opponent drives by opponentDrivers[truck.index].
void UpdateOpponent(Truck& truck, Hundredths frameTime, float powerRating);
// The opponents' driving rules, step by step (the race runner drives truck 0 by them):
// steering command for the angle to the target: 1.2 x angle within +-0.7
float OpponentSteer(float steerAngle);
// speed limit from the look-ahead angle (radians)
float OpponentSpeedLimit(float lookAngle);
// horizontal angles from the flat forward axis to the target and look-ahead waypoints
void OpponentRouteAngles(const Vec3& position, const Vec3& flatForward, int waypoint, int lookahead, float* steerAngle,
                         float* lookAngle);
// target reached within 15: move it on; the look-ahead runs trunc(0.35 speed + 1) ahead
void AdvanceOpponentRoute(const Vec3& position, float speed, int* waypoint, int* lookahead);
// true when a truck slower than 0.3 for 4.5 s of running race is to be righted now
bool UpdateStuckTimer(float speed, bool running, Hundredths frameTime, float* stuckTimer);
// true while backing out (1.5 s, after 3 s slower than 1.5)
bool UpdateReverseTimer(float speed, bool running, Hundredths frameTime, float* reverseTimer, bool* reversing);
// drive force (and wanted gear) below the limit, the brake force at or above it
float OpponentDriveForce(float speed, float limit, bool forward, float power, float driveForce, int* wantedGear);

// ---- what a race step leaves for the game -----------------------------------------
// The race plays no sound and shows nothing itself: its steps leave here what the
// game then plays and hands to the renderer (game/race_cues.cpp). Cleared at a start.
struct RaceCues {
  bool checkpointPassed = false;  // the player reached a checkpoint or the line; the game clears it
  Vec3 checkpointPosition;        // where the player's truck was then
  Vec3 checkpointVelocity;        // and how fast it went
};
extern RaceCues raceCues;

// ---- chase camera and listener -----------------------------------------------------
extern float cameraHeading[2];        // target heading (x, z)
extern float cameraSmoothHeading[2];  // heading in use (x, z)
extern float cameraOrbitAngle;        // radians, the orbit about the truck after the finish; grows all race
extern int cameraMode;                // 0 or 1
extern Vec3 cameraEye;                // eye point of the shaders
extern Vec3 viewerPoint;              // 6 behind, 2.5 above the truck
void SetCameraStart(const Vec3& direction, const Vec3& side);
// Orbit angle, target heading and its smoothing from the followed truck's velocity.
void UpdateCameraHeading(Vec3 velocity, Hundredths frameTime);
// The heading turned by this step of the race (not the wall clock), then eye and
// centre of the view for the renderer's look-at; viewerPoint and cameraEye with them.
void ChaseCameraView(int truckIndex, Hundredths step, Vec3* eye, Vec3* centre);
// The part of the line from the sight point above the truck to the eye the camera uses
// (1: all of it); less where the track's ground stands in the way.
extern float cameraReach;
// How much of the line from sight to eye is clear of the ground, less a small gap: 1
// when clear, else short of the hit (never nearer the sight point than 1.5).
float ClearCameraReach(const Vec3& sight, const Vec3& eye);
// One frame of the reach easing towards the wanted one: quickly in, slowly out.
float EaseCameraReach(float current, float wanted, Hundredths step);

// ---- route markers -----------------------------------------------------------------
extern float markerPhase;  // radians, the route markers' pulse; grows while they are drawn, whole run
// The alpha of a marker at distance d (0 when not drawn).
float MarkerAlpha(float distance);
// A waypoint's marker as the player's truck sees it: where it stands, its heading in
// degrees about y from +x toward the next waypoint, half the climb to the previous and
// to the next waypoint, its alpha, and whether it is a checkpoint (and the next one).
struct RouteMarker {
  Vec3 position;
  float heading;
  float risePrev, riseNext;
  float alpha;
  bool checkpoint, nextCheckpoint;
};
// The markers shown, from the last waypoint down (at most capacity); the count.
int CollectRouteMarkers(RouteMarker* out, int capacity);
// Moves the checkpoints' pulse on by the frame's step (once a drawn frame); the
// squares' size factor, 1 +- 0.15.
float StepMarkerPulse(Hundredths frameTime);
