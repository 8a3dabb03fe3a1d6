// What the loading costs: the end of the start-up's loading phase (FinishLoadingPhase:
// the bitmap textures, the vehicle and garage models), and loading and unloading each
// of the twenty tracks (models, textures, waypoints, physics world, trucks). Offscreen
// GL on Mesa's software renderer, as the game would run on a machine without a GPU.
// Run from anywhere; it changes into the build directory that holds base/.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "bench_setup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"

namespace {

bool rendererReady = false;
bool rendererFailed = false;
bool loadingFinished = false;

// The game's start up to its first loading-screen frame, without a window.
bool StartRenderer() {
  if (rendererReady || rendererFailed) return rendererReady;
  rendererFailed = !StartBenchRenderer(800, 600, true);
  rendererReady = !rendererFailed;
  return rendererReady;
}

// wall-clock milliseconds, after the GL has done what it was given
double Now() {
  glFinish();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Once per process: the loading phase ends only once in the game too.
void BM_FinishLoadingPhase(benchmark::State& state) {
  if (!StartRenderer()) {
    state.SkipWithError("no GL context or no base/ (build the content first)");
    return;
  }
  if (loadingFinished) {
    state.SkipWithError("the loading phase already ended in this process");
    return;
  }
  for (auto _ : state) {
    double start = Now();
    FinishLoadingPhase();
    state.SetIterationTime((Now() - start) / 1000.0);
  }
  loadingFinished = true;
}
BENCHMARK(BM_FinishLoadingPhase)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Load and unload one track again and again; the benchmark's time is the load, the
// unload is a counter beside it.
void BM_LoadTrack(benchmark::State& state) {
  if (!StartRenderer()) {
    state.SkipWithError("no GL context or no base/ (build the content first)");
    return;
  }
  if (!loadingFinished) {
    FinishLoadingPhase();  // the vehicle models a race needs
    loadingFinished = true;
  }
  int track = int(state.range(0));
  std::vector<double> loads, unloads;
  for (auto _ : state) {
    double start = Now();
    bool loaded = LoadTrack(track);
    double mid = Now();
    UnloadTrack();
    double end = Now();
    if (!loaded) {
      state.SkipWithError("the track did not load");
      return;
    }
    loads.push_back(mid - start);
    unloads.push_back(end - mid);
    state.SetIterationTime((mid - start) / 1000.0);
  }
  state.counters["load_ms"] = Median(loads);
  state.counters["unload_ms"] = Median(unloads);
}
BENCHMARK(BM_LoadTrack)->DenseRange(1, 20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
