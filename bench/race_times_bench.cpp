// What the ghost of the best lap and the course map cost a race frame: a real race
// on track 1, a lap driven so that its ghost exists, then whole race frames at
// 800 x 600 with the one or the other shown and hidden in turn (so that the
// machine's load weighs on both alike). Argument 0: the ghost, 1: the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_setup.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "game/race_times.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "race/laps.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"
#include "sim/sim.h"

namespace {

void DriveByKeys(Truck& truck) {
  keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
  if (!truck.body) return;
  Vec3 position = GetBodyPosition(truck.body);
  float speed = GetBodyVelocity(truck.body).Length();
  float steerAngle = 0, lookAngle = 0;
  OpponentRouteAngles(position, truck.flatForward, truck.aiWaypoint, truck.aiLookahead, &steerAngle, &lookAngle);
  AdvanceOpponentRoute(position, speed, &truck.aiWaypoint, &truck.aiLookahead);
  keys[speed < OpponentSpeedLimit(lookAngle) ? kKeyUp : kKeyDown] = true;
  float wanted = OpponentSteer(steerAngle);
  if (wanted > truck.steer + 0.02f) keys[kKeyLeft] = true;
  if (wanted < truck.steer - 0.02f) keys[kKeyRight] = true;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_RaceFrameGhostOrMap(benchmark::State& state) {
  static bool started = false, startFailed = false;
  if (!started && !startFailed) {
    startFailed = !StartBenchRenderer(800, 600, false);
    if (!startFailed) FinishLoadingPhase();
    started = !startFailed;
  }
  if (!started) {
    state.SkipWithError("no GL context or no base/");
    return;
  }
  startupPhase = false;
  renderCostLevelHeld = true;
  renderCostLevel = 0;
  selectedCar = 0;
  carRating[0] = vehicleTable[0][0];
  raceMemorySaved = false;  // nothing of this lap goes into base/
  if (!LoadTrack(1)) {
    state.SkipWithError("the track did not load");
    return;
  }
  for (TrackTimes& r : raceRecords) r = TrackTimes();
  gameState = 0;
  // lap 1 and the start of lap 2, simulated at 60 frames a second
  for (int f = 0; f < 20000 && !(truckLaps[0].lapCount >= 1 && PlayerCurrentLap() > 3.0f); ++f) {
    frameStep = 1.67f;
    DriveByKeys(trucks[0]);
    StepRaceWorld(RaceStep());
    if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) AdvanceCountdown(RaceStep());
  }
  GhostSample pose;
  if (!GhostVisible(&pose)) {
    state.SkipWithError("no ghost after the first lap");
    return;
  }
  std::vector<double> shown, hidden;
  int frame = 0;
  for (auto _ : state) {
    const bool on = frame++ % 2 == 0;
    if (state.range(0) == 0)
      ghostShown = on;
    else
      courseMapShown = on;
    DriveByKeys(trucks[0]);
    glFinish();
    double start = double(TimerGetTime());
    RenderFrame();
    glFinish();
    (on ? shown : hidden).push_back(double(TimerGetTime()) - start);
    PlatformSwapBuffers();
  }
  state.counters["shown_ms"] = Median(shown);
  state.counters["hidden_ms"] = Median(hidden);
  keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
  ghostShown = true;
  courseMapShown = true;
  UnloadTrack();
  raceMemorySaved = true;
}
BENCHMARK(BM_RaceFrameGhostOrMap)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
