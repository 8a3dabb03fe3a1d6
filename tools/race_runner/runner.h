// Whole races without a window or a player: truck 0 is driven by the opponents' rules
// through its arrow keys, the simulation runs at a fixed frame time with no drawing.
#pragma once
#include <string>
#include <vector>

struct RunnerTruck {
  int vehicle = 0;
  int laps = 0;                   // laps begun, as the race counts them
  int checkpoints = 0;            // checkpoints passed
  std::vector<float> lapTimes;    // game seconds of each completed lap, by the game's lap clock
  std::vector<float> framedLaps;  // the same laps counted by the runner from its frames
  float bestLap = 0;              // game seconds; 0 until a lap is complete
  float fourLapTime = 0;          // game seconds from the release to the end of lap 4; 0 if none
  int place = 0;                  // 1..4 by four-lap time among the four; trucks without one last
  float averageSpeed = 0;         // speed units (the HUD's, x 6.5 km/h) over the completed laps
  float stuckSeconds = 0;         // game seconds spent below speed 0.3 while racing
  float longestStuck = 0;         // the longest of those spells
  int recoveries = 0;             // times the truck was righted
  float widest = 0;               // farthest across from the racing line while racing
};

struct RunnerReport {
  int track = 0;
  bool loaded = false;
  bool finished = false;  // the player's truck completed its last lap
  int place = 0;          // the player's place at the finish
  float finishTime = 0;   // game seconds from the load to the finish
  float trackLength = 0;  // along the waypoint loop
  float gameSeconds = 0;  // simulated time in all
  long frames = 0;
  RunnerTruck trucks[4];
  // max - min of the three opponents' four-lap times; -1 unless all three drove them
  float opponentSpread = -1;
  // Order changes between two opponents while both are still in their four laps (see
  // PairOrder: not in the first seconds, and only once the new order has held).
  int opponentPasses = 0;
  // The player's passes through the bends from the release to the finish (a bend is
  // where the racing line turns sharply; its stretch runs a few waypoints past it).
  int bendsPassed = 0;
  int bendsSkidding = 0;  // passes in which the rear slid long enough to be heard
  int bendsDrifting = 0;  // passes in which the HUD showed a drift score
  float highestDriftScore = 0;
  float straightSlideSeconds = 0;  // game seconds the rear slid between the bends
  int straightDrifts = 0;          // drifts begun between the bends
};

struct RunnerOptions {
  int track = 1;
  float frameStep = 1.67f;  // hundredths of a second per frame
  int car = 0;              // the player's vehicle, 0..11
  unsigned seed = 1;        // of the game's random generator (opponent vehicles, paces and lines)
  float maxSeconds = 0;     // game seconds; 0: from the track length
  // After the player's finish the race is kept going (the game would let the opponents
  // roll out) until every opponent has completed its four laps.
  bool timeOpponents = true;
  // The player's speed limits are the opponents' times this factor (a bolder driver
  // takes the bends faster); 1 drives exactly by the opponents' rules.
  float playerCornering = 1.0f;
  // The player aims this far to the left of the racing line (negative: right), to
  // pass the opponents instead of queueing behind them; 0 drives on the line.
  float playerLane = 0.0f;
  // The player also goes by a slower truck close ahead as the opponents do (a line
  // beside it, then back to playerLane).
  bool playerPasses = false;
  int difficulty = 1;  // of the opponents: 0 Easy, 1 Normal, 2 Hard
};

// Once per process: silent audio, no message boxes on screen, the vehicle table.
void InitRaceRunner();
void ShutdownRaceRunner();
bool RunRace(const RunnerOptions& options, RunnerReport* report);
// Length of the loaded waypoint loop.
float WaypointLoopLength();
// Game seconds from the release for four laps at the slowest average a sound track allows.
float FourLapBound(float trackLength);
std::string FormatReport(const RunnerReport& report);
