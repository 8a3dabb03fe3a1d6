// Frame time of the race and menu frames on Mesa's software renderer, at 800 x 600
// and 1024 x 768: median and 99th percentile of whole frames, and the medians of
// the 3D passes, the post-processing and the HUD (menus in the menu frame).
// The race is a real track with four trucks on the move: the player's truck is
// driven by the opponents' rules through its keys, as the race runner does it.
// Run from anywhere; it changes into the build directory that holds base/.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio.h"
#include "bench_setup.h"
#include "common/ppm.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "game/window.h"
#include "math/random.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "race/race.h"
#include "render/frame_passes.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/scene.h"
#include "saves/saves.h"
#include "sim/sim.h"

namespace {

bool ready = false;
bool readyFailed = false;

// The game's start, past its loading phase, in a window of the largest size measured.
bool StartGame() {
  if (ready || readyFailed) return ready;
  readyFailed = true;
  if (!StartBenchRenderer(1024, 768, false)) return false;
  FinishLoadingPhase();
  startupPhase = false;
  // each benchmark measures the cost level it names, whatever the frames take
  renderCostLevelHeld = true;
  renderCostLevel = 0;
  // the engine power the menus set when the player picks a truck
  selectedCar = 0;
  carRating[0] = vehicleTable[selectedCar][0];
  ready = true;
  readyFailed = false;
  return true;
}

void UseResolution(int index) {
  resolutionIndex = index;
  ResolutionSize(index, &screenWidth, &screenHeight);
  // the frame copy has the display's size, as the renderer set-up makes it
  glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screenWidth, screenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ResizeScene(screenWidth, screenHeight);
}

// The opponents' rules through the player's arrow keys.
void DriveByKeys(Truck& truck) {
  keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
  if (!truck.body) return;
  Vec3 position = GetBodyPosition(truck.body);
  float speed = GetBodyVelocity(truck.body).Length();
  float steerAngle = 0, lookAngle = 0;
  OpponentRouteAngles(position, truck.flatForward, truck.aiWaypoint, truck.aiLookahead, &steerAngle, &lookAngle);
  AdvanceOpponentRoute(position, speed, &truck.aiWaypoint, &truck.aiLookahead);
  if (speed < OpponentSpeedLimit(lookAngle))
    keys[kKeyUp] = true;
  else
    keys[kKeyDown] = true;
  float wanted = OpponentSteer(steerAngle);
  if (wanted > truck.steer + 0.02f) keys[kKeyLeft] = true;
  if (wanted < truck.steer - 0.02f) keys[kKeyRight] = true;
}

// Frames of the race without drawing, at 60 frames a second: the simulation, the
// countdown, the camera and the rain, as the race frame would run them.
void SimulateFrames(int count) {
  for (int i = 0; i < count; ++i) {
    frameStep = 1.67f;
    DriveByKeys(trucks[0]);
    StepRaceWorld(RaceStep());
    if ((raceCountdown || (raceTimer > 0.0f && raceTimer < 10.0f)) && !raceFinished) AdvanceCountdown(RaceStep());
    Vec3 eye, centre;
    ChaseCameraView(0, RaceStep(), &eye, &centre);
    PlaceRaceListener(0);
    MoveRainDrops(GetBodyPosition(trucks[0].body), frameStep);
  }
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t i = size_t(std::ceil(p * double(values.size()))) - 1;
  return values[std::min(i, values.size() - 1)];
}

struct FrameRecord {
  std::vector<double> total;
  std::vector<double> cpu;  // all threads of the process, the renderer's included
  std::vector<double> passWall[kPassCount], passCpu[kPassCount], passGame[kPassCount];
};

// Processor time of the whole process in milliseconds: on a busy machine the wall
// time of a frame depends on the other loads, this much less so.
double ProcessCpuMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// One frame as the message loop runs it, and the swap's wait for the picture. Every
// other frame also marks its phases, which costs extra waits: those frames give the
// split, the others the frame time.
void TimedFrame(FrameRecord& record) {
  bool split = record.cpu.size() > record.passWall[0].size();
  FramePassTimes passes;
  framePassTimes = split ? &passes : nullptr;
  glFinish();
  double start = double(TimerGetTime());
  double cpuStart = ProcessCpuMilliseconds();
  RenderFrame();
  glFinish();
  double end = double(TimerGetTime());
  framePassTimes = nullptr;
  PlatformSwapBuffers();
  if (split) {
    for (int p = 0; p < kPassCount; ++p) {
      record.passWall[p].push_back(passes.wall[p]);
      record.passCpu[p].push_back(passes.cpu[p]);
      record.passGame[p].push_back(passes.game[p]);
    }
  } else {
    record.cpu.push_back(ProcessCpuMilliseconds() - cpuStart);
    record.total.push_back(end - start);
  }
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / double(values.size());
}

void Report(benchmark::State& state, const FrameRecord& record) {
  state.counters["median_ms"] = Percentile(record.total, 0.5);
  state.counters["p99_ms"] = Percentile(record.total, 0.99);
  // the split frames: the mean of each pass, wall and processor time, and the 3D
  // passes, the glow and the HUD as three sums
  double scene = 0;
  for (int p = 0; p < kPassCount; ++p) {
    double wall = Mean(record.passWall[p]);
    if (p < kPassGlow) scene += wall;
    state.counters[std::string("pass_") + kFramePassNames[p] + "_ms"] = wall;
    state.counters[std::string("pass_") + kFramePassNames[p] + "_cpu_ms"] = Mean(record.passCpu[p]);
    state.counters[std::string("pass_") + kFramePassNames[p] + "_game_ms"] = Mean(record.passGame[p]);
  }
  state.counters["3d_ms"] = scene;
  state.counters["post_ms"] = Mean(record.passWall[kPassGlow]);
  state.counters["hud_ms"] = Mean(record.passWall[kPassHud]);
  state.counters["cpu_ms"] = Percentile(record.cpu, 0.5);
  // the cores this process may run on (taskset narrows them), not the machine's
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                  : int(std::thread::hardware_concurrency());
  state.counters["cores"] = double(cores);
}

void BM_RaceFrame(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no GL context or no base/ (build the content first)");
    return;
  }
  UseResolution(int(state.range(0)));
  if (!LoadTrack(int(state.range(1)))) {
    state.SkipWithError("the track did not load");
    return;
  }
  renderCostLevel = int(state.range(2));
  gameState = 0;
  // to the release and some way down the road, simulated at 60 frames a second
  SimulateFrames(900);
  FrameRecord record;
  for (auto _ : state) {
    DriveByKeys(trucks[0]);
    TimedFrame(record);
  }
  Report(state, record);
  keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
  UnloadTrack();
  renderCostLevel = 0;
  gameState = 1;
}
// resolution index 1 (800 x 600) and 2 (1024 x 768), track 1, the full picture; then
// the safety net's levels at 800 x 600: the reflection image halved (1), the scene at
// 75 % (6) and at 50 % (11, the lowest) of the window
BENCHMARK(BM_RaceFrame)
    ->Args({1, 1, 0})
    ->Args({2, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 1, 6})
    ->Args({1, 1, 11})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writes the frame (read back before the swap) as a binary PPM.
bool SaveFrame(const std::string& path) {
  std::vector<unsigned char> rgb(size_t(screenWidth) * size_t(screenHeight) * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, screenWidth, screenHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return testcommon::WritePpm(path, rgb.data(), screenWidth, screenHeight);
}

// Not a measurement: with TH_SHOTS_DIR set, pictures of a race at fixed moments,
// the simulation run at 60 frames a second in between whatever the drawing costs
// (the docs' pictures are made this way on a busy machine).
void BM_RaceScreenshots(benchmark::State& state) {
  const char* dir = std::getenv("TH_SHOTS_DIR");
  if (!dir) {
    state.SkipWithError("set TH_SHOTS_DIR to write pictures");
    return;
  }
  if (!StartGame()) {
    state.SkipWithError("no GL context or no base/");
    return;
  }
  UseResolution(1);
  int track = std::getenv("TH_SHOTS_TRACK") ? std::atoi(std::getenv("TH_SHOTS_TRACK")) : 1;
  if (!LoadTrack(track)) {
    state.SkipWithError("the track did not load");
    return;
  }
  gameState = 0;
  // frames of the simulation before each picture; the flash comes with the third
  const int moments[] = {420, 700, 1100, 1500, 1900};
  int done = 0, shot = 0;
  for (auto _ : state) {
    for (int moment : moments) {
      SimulateFrames(moment - done);
      done = moment;
      lightningPhase = shot == 2 ? 6.4f : 0.0f;
      for (int warm = 0; warm < 3; ++warm) RenderFrame();  // the glow settles
      if (shot == 2) lightningPhase = 6.4f;
      RenderFrame();
      SaveFrame(std::string(dir) + "/race_" + std::to_string(++shot) + ".ppm");
      PlatformSwapBuffers();
    }
  }
  keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
  UnloadTrack();
  gameState = 1;
}
BENCHMARK(BM_RaceScreenshots)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Not a measurement: with TH_FRAMES_DIR set, the fixed frames on which a change of
// the renderer is compared pixel by pixel (bench/frame_diff): the same tracks, truck
// positions, rain, dust, clouds and lightning on every run of the same simulation.
// Run it alone, in a process of its own: the frames follow from the start.
void BM_FixedFrames(benchmark::State& state) {
  const char* dir = std::getenv("TH_FRAMES_DIR");
  if (!dir) {
    state.SkipWithError("set TH_FRAMES_DIR to write the fixed frames");
    return;
  }
  if (!StartGame()) {
    state.SkipWithError("no GL context or no base/");
    return;
  }
  struct Shot {
    const char* name;
    int track;
    int frames;       // simulated frames before the picture
    float lightning;  // lightningPhase at the picture (0: no flash)
  };
  const Shot shots[] = {{"grid", 1, 60, 0},   {"road", 1, 900, 0},   {"flash", 1, 900, 6.4f},
                        {"bend", 1, 1500, 0}, {"track8", 8, 900, 0}, {"track15", 15, 700, 0}};
  int resolution = std::getenv("TH_FRAMES_RESOLUTION") ? std::atoi(std::getenv("TH_FRAMES_RESOLUTION")) : 1;
  // TH_FRAMES_LEVEL: the safety net's level to draw them at (0, the full picture)
  renderCostLevel = std::getenv("TH_FRAMES_LEVEL") ? std::atoi(std::getenv("TH_FRAMES_LEVEL")) : 0;
  for (auto _ : state) {
    UseResolution(resolution);
    unsigned seed = 1;
    for (const Shot& shot : shots) {
      SeedGameRandom(seed++);
      ScatterRainDrops();
      if (!LoadTrack(shot.track)) {
        state.SkipWithError("the track did not load");
        return;
      }
      gameState = 0;
      SimulateFrames(shot.frames);
      cloudScroll = 0;
      thunderTimer = 0;
      frameStep = 1.67f;
      for (int frame = 0; frame < 4; ++frame) {  // the glow of the frame before settles
        lightningPhase = shot.lightning;
        DrawFrame();
        if (frame == 3) SaveFrame(std::string(dir) + "/" + shot.name + ".ppm");
        PlatformSwapBuffers();
      }
      keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
      UnloadTrack();
    }
    gameState = 1;
    menuClock = 40;
    lightningPhase = 0;
    SeedGameRandom(seed);
    ScatterRainDrops();
    for (int frame = 0; frame < 30; ++frame) {
      DrawFrame();
      if (frame == 29) SaveFrame(std::string(dir) + "/menu.ppm");
      PlatformSwapBuffers();
    }
  }
}
BENCHMARK(BM_FixedFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Not a measurement: with TH_SCREENS_DIR set, fixed frames of the 2D layer over the
// race and the menus, for bench/frame_diff like the fixed frames above: the loading
// pictures, the countdown's "3" and start, the results with a won vehicle, and every
// menu screen. Run it alone, in a process of its own.
void BM_ScreenFrames(benchmark::State& state) {
  const char* dir = std::getenv("TH_SCREENS_DIR");
  if (!dir) {
    state.SkipWithError("set TH_SCREENS_DIR to write the screens");
    return;
  }
  if (!StartGame()) {
    state.SkipWithError("no GL context or no base/");
    return;
  }
  const std::string folder = dir;
  for (auto _ : state) {
    UseResolution(1);
    SeedGameRandom(1);
    ScatterRainDrops();
    frameStep = 1.67f;
    // the loading phase's two pictures
    startupPhase = true;
    for (float t : {1.0f, 7.5f}) {
      startupTime = t;
      DrawFrame();
      SaveFrame(folder + (t < 7.0f ? "/loading_0.ppm" : "/loading_1.ppm"));
      PlatformSwapBuffers();
    }
    startupPhase = false;

    // the race: the countdown at "3" and at the start, then the results
    struct RaceShot {
      const char* name;
      int frames;  // simulated frames before the picture
      bool finished;
    };
    const RaceShot raceShots[] = {{"countdown_3", 205, false}, {"countdown_go", 390, false}, {"results", 900, true}};
    for (const RaceShot& shot : raceShots) {
      SeedGameRandom(7);
      if (!LoadTrack(1)) {
        state.SkipWithError("the track did not load");
        return;
      }
      gameState = 0;
      SimulateFrames(shot.frames);
      if (shot.finished) {
        careerRace = careerAwardPending = false;  // a practice race: nothing saved
        raceFinished = true;
        raceTimer = 2.0f;
        playerPlace = 2;
        newCarWon = true;
      }
      cloudScroll = 0;
      thunderTimer = 0;
      lightningPhase = 0;
      for (int frame = 0; frame < 4; ++frame) {
        DrawFrame();
        if (frame == 3) SaveFrame(folder + "/" + shot.name + ".ppm");
        PlatformSwapBuffers();
      }
      keys[kKeyLeft] = keys[kKeyUp] = keys[kKeyRight] = keys[kKeyDown] = false;
      newCarWon = false;
      UnloadTrack();
    }

    // every menu screen, settled
    const std::pair<int, const char*> menus[] = {
        {kMainMenuState, "main"},      {kQuitConfirmState, "quit"},     {kCompetitionsStartState, "start"},
        {kCompetitionState, "career"}, {kSelectCarState, "select_car"}, {kSelectTrackState, "select_track"},
        {kPauseState, "pause"},        {kOptionsState, "options"},      {kControlsState, "controls"}};
    for (const auto& menu : menus) {
      gameState = shownMenu = menu.first;
      menuFade = 0.0f;
      menuItem = 0;
      menuClock = 40;
      lightningPhase = 0;
      for (int frame = 0; frame < 30; ++frame) {
        DrawFrame();
        if (frame == 29) SaveFrame(folder + "/menu_" + menu.second + ".ppm");
        PlatformSwapBuffers();
      }
    }
    gameState = shownMenu = kMainMenuState;
  }
}
BENCHMARK(BM_ScreenFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_MenuFrame(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no GL context or no base/ (build the content first)");
    return;
  }
  UseResolution(int(state.range(0)));
  gameState = 1;
  FrameRecord record;
  for (int i = 0; i < 20; ++i) RenderFrame();
  for (auto _ : state) TimedFrame(record);
  Report(state, record);
}
BENCHMARK(BM_MenuFrame)->Arg(1)->Arg(2)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
