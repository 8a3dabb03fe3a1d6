#include "runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "math/random.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"
#include "standings.h"

namespace {

constexpr float kKitSecondsPerGameSecond = 2.4f;  // the world runs 0.024 s per hundredth
constexpr float kStuckSpeed = 0.3f;
// The slowest average a sound track allows an opponent over four laps, in speed units
// (about 45 km/h on the HUD; an opponent's top speed on the road is about 18.5).
constexpr float kSlowestAverage = 7.0f;
constexpr float kCountdownSeconds = 6.0f;  // trucks held before the release

MessageBoxAnswer PrintMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons,
                                 MessageBoxIcon) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return MessageBoxAnswer::Ok;
}

void ReleaseKeys() { keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false; }

// Drives truck 0 by the opponents' rules, through the arrow keys the player would press:
// the same target, look-ahead, speed limit, reversing and righting. With a line of its
// own (passer), it also goes by slower trucks as the opponents do. Returns true when the
// truck was righted in this frame.
bool DriveByKeys(Truck& truck, float dt, float cornering, float lane, OpponentDriver* passer) {
  ReleaseKeys();
  RigidBody* body = truck.body;
  const Vec3 v = GetBodyVelocity(body);
  const float speed = v.Length();
  const Vec3 position = GetBodyPosition(body);
  const bool running = !raceCountdown && !raceFinished;

  float steerAngle = 0.0f, lookAngle = 0.0f;
  OpponentRouteAngles(position, truck.flatForward, truck.aiWaypoint, truck.aiLookahead, &steerAngle, &lookAngle);
  if (passer != nullptr && running) {
    NearbyTruck others[3];
    for (int k = 1; k < 4; ++k) {
      others[k - 1].position = GetBodyPosition(trucks[k].body);
      others[k - 1].speed = GetBodyVelocity(trucks[k].body).Length();
    }
    ChooseOpponentLine(passer, position, truck.flatForward, speed, lookAngle, others, 3, dt);
    lane = passer->offset;
  }
  if (lane != 0.0f) {
    // the same target waypoint, moved sideways across the road
    const int next = truck.aiWaypoint >= lastWaypoint ? 0 : truck.aiWaypoint + 1;
    Vec3 along = waypoints[next].position - waypoints[truck.aiWaypoint].position;
    along.y = 0.0f;
    along.Normalize();
    const Vec3 left = Vec3(0, 1, 0).Cross(along);
    Vec3 aim = waypoints[truck.aiWaypoint].position + left * lane - position;
    aim.y = 0.0f;
    aim.Normalize();
    steerAngle = YawDifference(truck.flatForward, aim);
  }
  const float limit = OpponentSpeedLimit(lookAngle) * cornering;
  AdvanceOpponentRoute(position, speed, &truck.aiWaypoint, &truck.aiLookahead);

  bool recovered = false;
  if (UpdateStuckTimer(speed, running, dt, &truck.aiStuckTimer)) {
    truck.Recover();
    recovered = true;
  }
  if (UpdateReverseTimer(speed, running, dt, &truck.aiReverseTimer, &truck.aiReversing)) {
    // the brake drives backwards only once armed: brake to a stop, let go, brake again
    if (!truck.reverseArmed && truck.braking && speed < 1.0f) {
      // no pedal for a frame arms reverse
    } else {
      keys[kKeyDown] = true;
    }
  } else if (speed < limit) {
    keys[kKeyUp] = true;
  } else {
    keys[kKeyDown] = true;
  }

  // the steering keys move the wheels 0.04 x dt a frame toward the opponents' command
  const float wanted = OpponentSteer(steerAngle);
  if (std::fabs(wanted) < 0.02f && std::fabs(truck.steer) < 0.05f) {
    // straight ahead: the wheels centre themselves
  } else if (wanted > truck.steer) {
    keys[kKeyLeft] = true;
  } else {
    keys[kKeyRight] = true;
  }
  return recovered;
}

// A bend of the racing line: waypoints first..last (in loop order, last may wrap past
// the end of the table).
struct Bend {
  int first = 0;
  int last = 0;
};

// Where the loop turns by more than kBendTurn between the three waypoints before and the
// three after a waypoint (about 25 units each way): the bends a player brakes for. The
// long sweeping curves turn by less.
constexpr int kBendSpan = 3;
constexpr float kBendTurn = 12.0f * kPi / 180.0f;
// the slide and the score of a bend still count this many waypoints past its end
constexpr int kBendExit = 4;

float TurnAt(int i) {
  const int n = lastWaypoint + 1;
  const Vec3& before = waypoints[(i - kBendSpan + n) % n].position;
  const Vec3& at = waypoints[i].position;
  const Vec3& after = waypoints[(i + kBendSpan) % n].position;
  return YawDifference(at - before, after - at);
}

std::vector<Bend> FindBends() {
  const int n = lastWaypoint + 1;
  std::vector<bool> turning(n);
  for (int i = 0; i < n; ++i) turning[i] = std::fabs(TurnAt(i)) > kBendTurn;
  std::vector<Bend> bends;
  // start the scan where the loop runs straight, so that no bend is cut in two
  int start = 0;
  while (start < n && turning[start]) ++start;
  if (start == n) return bends;  // a loop that turns everywhere has no bends to tell apart
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    if (!turning[i]) continue;
    if (turning[(i - 1 + n) % n] && !bends.empty()) {
      bends.back().last = i;
    } else {
      bends.push_back({i, i});
    }
  }
  return bends;
}

// Which bend's stretch (its waypoints and kBendExit more) waypoint w lies in; -1 none.
int BendAt(const std::vector<Bend>& bends, int w) {
  const int n = lastWaypoint + 1;
  for (size_t b = 0; b < bends.size(); ++b) {
    int length = (bends[b].last - bends[b].first + n) % n + kBendExit;
    if ((w - bends[b].first + n) % n <= length) return int(b);
  }
  return -1;
}

// The waypoint nearest the truck among the few behind its route target.
int NearestWaypoint(const Truck& truck) {
  const int n = lastWaypoint + 1;
  const Vec3 p = GetBodyPosition(truck.body);
  int best = truck.aiWaypoint;
  float bestDistance = 1e30f;
  for (int k = -5; k <= 1; ++k) {
    int w = ((truck.aiWaypoint + k) % n + n) % n;
    float d = (waypoints[w].position - p).Length();
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

// The player's passes through the bends. A pass counts the skid the slide alone gives
// (the skid meter of the player's driving without the brake's squeal) over its stretch,
// and the drift that began there, followed to its end wherever that is.
struct BendPass {
  float peakSkid = 0;
  float peakScore = 0;
};
struct BendWatch {
  std::vector<BendPass> passes;
  int bend = -1;          // the bend whose stretch the player is in, -1 none
  float slideSkid = 0;    // 0..1, as the skid's gain but from the slide alone
  float levelBefore = 0;  // the drift level of the frame before
  int drift = -2;         // pass in which the running drift began; -1 between bends, -2 none
};

// A pass gave the skid sound when the slide lifted the skid to 0.3 of its gain, and
// drift score when the HUD showed at least 1.
constexpr float kAudibleSkid = 0.3f;
constexpr float kShownScore = 1.0f;

void WatchBends(const std::vector<Bend>& bends, const Truck& player, float dt, BendWatch* watch, RunnerReport* report) {
  const int bend = BendAt(bends, NearestWaypoint(player));
  if (bend != watch->bend && bend >= 0) watch->passes.push_back(BendPass());
  watch->bend = bend;

  const float speed = GetBodyVelocity(player.body).Length();
  const bool sliding = RearSlides(player) && speed > 5.4f;
  watch->slideSkid = std::clamp(watch->slideSkid + (sliding ? 0.02f : -0.0125f) * dt, 0.0f, 1.0f);
  if (bend >= 0) {
    BendPass& pass = watch->passes.back();
    pass.peakSkid = std::max(pass.peakSkid, watch->slideSkid);
  } else if (sliding) {
    report->straightSlideSeconds += 0.01f * dt;
  }

  if (driftLevel > 1.0f && watch->levelBefore <= 1.0f) {
    watch->drift = bend >= 0 ? int(watch->passes.size()) - 1 : -1;
    if (bend < 0) ++report->straightDrifts;
  }
  if (watch->drift >= 0) {
    BendPass& owner = watch->passes[watch->drift];
    owner.peakScore = std::max(owner.peakScore, driftScore);
  }
  if (driftLevel <= 1.0f) watch->drift = -2;
  watch->levelBefore = driftLevel;
}

void CountBendPasses(const BendWatch& watch, RunnerReport* report) {
  for (const BendPass& pass : watch.passes) {
    ++report->bendsPassed;
    if (pass.peakSkid >= kAudibleSkid) ++report->bendsSkidding;
    if (pass.peakScore >= kShownScore) ++report->bendsDrifting;
    report->highestDriftScore = std::max(report->highestDriftScore, pass.peakScore);
  }
}

// A truck is racing from the release until it completes its fourth lap.
struct Tracker {
  std::vector<float> linePasses;  // game seconds of each pass of the lap line
  int lastLaps = 0;
  float stuckSpell = 0.0f;
  bool done = false;
};

// How far a truck is across from the racing line: the distance (flat) to the nearest
// of the segments around its route target.
float AcrossTheLine(const Truck& truck) {
  const int n = lastWaypoint + 1;
  Vec3 p = GetBodyPosition(truck.body);
  p.y = 0.0f;
  float nearest = 1e30f;
  for (int k = -4; k <= 1; ++k) {
    Vec3 a = waypoints[((truck.aiWaypoint + k) % n + n) % n].position;
    Vec3 b = waypoints[((truck.aiWaypoint + k + 1) % n + n) % n].position;
    a.y = b.y = 0.0f;
    const Vec3 ab = b - a;
    const float length2 = ab.Dot(ab);
    const float t = length2 > 0.0f ? std::clamp((p - a).Dot(ab) / length2, 0.0f, 1.0f) : 0.0f;
    nearest = std::min(nearest, (a + ab * t - p).Length());
  }
  return nearest;
}

// Where a truck stands in the race, from the race's own checkpoint count and its route
// target on the racing line (the waypoints' positions).
RaceProgress ProgressOf(const Truck& truck, const std::vector<Vec3>& line) {
  RaceProgress p;
  p.checkpoints = truck.checkpointsPassed;
  p.toCheckpoint = LineToCheckpoint(line.data(), int(line.size()), truck.aiWaypoint, truck.nextCheckpoint,
                                    GetBodyPosition(truck.body));
  return p;
}

// The pairs of opponents whose order is followed.
constexpr int kOpponentPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};

// Places by four-lap time; a truck that did not drive its four laps comes after those
// that did, in slot order.
void PlaceByRaceTime(RunnerReport* report) {
  for (int i = 0; i < 4; ++i) {
    const RunnerTruck& a = report->trucks[i];
    int place = 1;
    for (int j = 0; j < 4; ++j) {
      const RunnerTruck& b = report->trucks[j];
      if (j == i) continue;
      const bool aTimed = a.fourLapTime > 0, bTimed = b.fourLapTime > 0;
      if (bTimed && (!aTimed || b.fourLapTime < a.fourLapTime || (b.fourLapTime == a.fourLapTime && j < i))) {
        ++place;
      } else if (!aTimed && !bTimed && j < i) {
        ++place;
      }
    }
    report->trucks[i].place = place;
  }
}

}  // namespace

void InitRaceRunner() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  messageBoxHook = PrintMessageBox;
  // the silent device, and the samples as the game loads them: every sample operation of
  // the race then acts on a real source
  OpenAudioDevice();
  LoadAllSamples();
  soundOn = false;
  musicOn = false;
  raceMemorySaved = false;  // a robot's laps are no player's records
  FillVehicleTable();
}

void ShutdownRaceRunner() {
  ReleaseAllSamples();
  CloseAudioDevice();
}

float WaypointLoopLength() {
  float length = 0.0f;
  for (int i = 0; i <= lastWaypoint; ++i) {
    int next = i == lastWaypoint ? 0 : i + 1;
    length += (waypoints[next].position - waypoints[i].position).Length();
  }
  return length;
}

float FourLapBound(float trackLength) { return 4.0f * trackLength / (kSlowestAverage * kKitSecondsPerGameSecond); }

bool RunRace(const RunnerOptions& options, RunnerReport* report) {
  *report = RunnerReport();
  report->track = options.track;
  selectedCar = std::min(std::max(options.car, 0), 11);
  carRating[0] = vehicleTable[selectedCar][0];
  SeedGameRandom(options.seed);
  opponentDifficulty = options.difficulty;
  frameStep = options.frameStep;
  ReleaseKeys();

  if (!LoadTrack(options.track)) return false;
  report->loaded = true;
  report->trackLength = WaypointLoopLength();
  const float bound = FourLapBound(report->trackLength);
  const float maxSeconds = options.maxSeconds > 0.0f ? options.maxSeconds : kCountdownSeconds + bound * 1.5f;

  // the start grid has made every truck's race fields fresh, as in the game
  Truck& player = trucks[0];
  for (int i = 0; i < 4; ++i) report->trucks[i].vehicle = trucks[i].vehicle;
  const std::vector<Bend> bends = FindBends();
  BendWatch watch;

  OpponentDriver passer;  // the player's line when it passes
  passer.lineOffset = passer.offset = options.playerLane;
  Tracker tracker[4];
  PairOrder order[3];
  std::vector<Vec3> line;
  for (int i = 0; i <= lastWaypoint; ++i) line.push_back(waypoints[i].position);
  float now = 0.0f;
  float releaseTime = -1.0f;
  const float dt = options.frameStep;
  const float seconds = 0.01f * dt;

  while (now < maxSeconds) {
    const bool running = !raceCountdown && !raceFinished;
    if (DriveByKeys(player, dt, options.playerCornering, options.playerLane, options.playerPasses ? &passer : nullptr))
      ++report->trucks[0].recoveries;
    // an opponent is righted in this frame's update when its stuck timer runs over
    for (int j = 1; j < 4; ++j) {
      float speed = GetBodyVelocity(trucks[j].body).Length();
      if (running && speed < kStuckSpeed && trucks[j].aiStuckTimer + seconds > 4.5f) {
        ++report->trucks[j].recoveries;
      }
    }

    // the race frame's simulation step and countdown, without any drawing
    if (dt < 6.5f) StepRaceWorld(RaceStep());
    if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) {
      AdvanceCountdown(RaceStep());
    }
    now += seconds;
    ++report->frames;
    if (releaseTime < 0.0f && !raceCountdown) releaseTime = now;
    if (!raceCountdown && !report->finished) WatchBends(bends, player, dt, &watch, report);

    for (int i = 0; i < 4; ++i) {
      Tracker& t = tracker[i];
      RunnerTruck& r = report->trucks[i];
      // the player's last pass keeps laps at 4 and shows only as the finish
      bool finishPass = i == 0 && raceFinished && !report->finished;
      if (trucks[i].laps != t.lastLaps || finishPass) {
        t.lastLaps = trucks[i].laps;
        t.linePasses.push_back(now);
      }
      if (t.done || releaseTime < 0.0f) continue;
      r.widest = std::max(r.widest, AcrossTheLine(trucks[i]));
      float speed = GetBodyVelocity(trucks[i].body).Length();
      if (speed < kStuckSpeed) {
        t.stuckSpell += seconds;
        r.stuckSeconds += seconds;
        r.longestStuck = std::max(r.longestStuck, t.stuckSpell);
      } else {
        t.stuckSpell = 0.0f;
      }
      if (t.linePasses.size() >= 5) t.done = true;
    }
    if (releaseTime >= 0.0f) {
      for (int k = 0; k < 3; ++k) {
        const int a = kOpponentPairs[k][0], b = kOpponentPairs[k][1];
        if (tracker[a].done || tracker[b].done) continue;
        order[k].Update(now - releaseTime, AheadOf(ProgressOf(trucks[a], line), ProgressOf(trucks[b], line)));
      }
    }

    if (raceFinished && !report->finished) {
      report->finished = true;
      report->place = playerPlace;
      report->finishTime = now;
      tracker[0].done = true;
      if (!options.timeOpponents) break;
      // keep racing so that the opponents' remaining laps are timed
      raceFinished = false;
      lapsInRace = 1 << 20;
    }
    if (report->finished && tracker[1].done && tracker[2].done && tracker[3].done) break;
  }
  report->gameSeconds = now;
  CountBendPasses(watch, report);

  for (int i = 0; i < 4; ++i) {
    RunnerTruck& r = report->trucks[i];
    const std::vector<float>& passes = tracker[i].linePasses;
    r.laps = trucks[i].laps;
    r.checkpoints = trucks[i].checkpointsPassed;
    if (i == 0 && report->finished) r.laps = std::min(r.laps, 4);
    for (size_t k = 0; k + 1 < passes.size() && k < 4; ++k) {
      float start = std::max(passes[k], releaseTime);
      r.framedLaps.push_back(passes[k + 1] - start);
    }
    r.lapTimes.assign(truckLaps[i].lapTimes, truckLaps[i].lapTimes + truckLaps[i].lapCount);
    if (!r.lapTimes.empty()) {
      r.bestLap = *std::min_element(r.lapTimes.begin(), r.lapTimes.end());
      float total = 0.0f;
      for (float lap : r.lapTimes) total += lap;
      r.averageSpeed = report->trackLength * float(r.lapTimes.size()) / (total * kKitSecondsPerGameSecond);
      if (r.lapTimes.size() == 4) r.fourLapTime = truckLaps[i].raceTime;
    }
  }
  PlaceByRaceTime(report);
  for (const PairOrder& pair : order) report->opponentPasses += pair.passes();
  float fastest = 1e30f, slowest = 0.0f;
  for (int i = 1; i < 4; ++i) {
    fastest = std::min(fastest, report->trucks[i].fourLapTime);
    slowest = std::max(slowest, report->trucks[i].fourLapTime);
  }
  if (fastest > 0.0f) report->opponentSpread = slowest - fastest;
  ReleaseKeys();
  UnloadTrack();
  return true;
}

std::string FormatReport(const RunnerReport& report) {
  char line[256];
  std::string out;
  if (!report.loaded) {
    std::snprintf(line, sizeof line, "track %d: not loaded\n", report.track);
    return line;
  }
  std::snprintf(line, sizeof line,
                "track %d: length %.0f, %s, place %d at %.1f s, bound %.0f s, %ld frames, "
                "%.1f s simulated\n",
                report.track, report.trackLength, report.finished ? "finished" : "NOT finished", report.place,
                report.finishTime, FourLapBound(report.trackLength), report.frames, report.gameSeconds);
  out += line;
  for (int i = 0; i < 4; ++i) {
    const RunnerTruck& r = report.trucks[i];
    std::snprintf(line, sizeof line,
                  "  truck %d (vehicle %2d): laps %d, checkpoints %3d, best lap %6.1f s, "
                  "four laps %6.1f s (place %d), average speed %5.2f, stuck %5.1f s (longest %4.1f s), "
                  "recoveries %d, widest off the line %4.1f, laps:",
                  i, r.vehicle + 1, r.laps, r.checkpoints, r.bestLap, r.fourLapTime, r.place, r.averageSpeed,
                  r.stuckSeconds, r.longestStuck, r.recoveries, r.widest);
    out += line;
    for (float lap : r.lapTimes) {
      std::snprintf(line, sizeof line, " %.1f", lap);
      out += line;
    }
    out += "\n";
  }
  std::snprintf(line, sizeof line, "  opponents: four-lap times spread over %.2f s, %d passes among them\n",
                report.opponentSpread, report.opponentPasses);
  out += line;
  std::snprintf(line, sizeof line,
                "  player in the bends: %d passed, skid sound in %d, drift score in %d (highest "
                "%.0f); between them: rear slid %.1f s, %d drifts begun\n",
                report.bendsPassed, report.bendsSkidding, report.bendsDrifting, report.highestDriftScore,
                report.straightSlideSeconds, report.straightDrifts);
  out += line;
  return out;
}
