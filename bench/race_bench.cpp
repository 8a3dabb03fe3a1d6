// A whole race without drawing: four trucks from the grid until the player's finish,
// at the frame time of a 60 Hz display. Reports simulated frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "runner.h"

namespace {

void BM_WholeRace(benchmark::State& state) {
  static bool initialised = false;
  if (!initialised) {
    InitRaceRunner();
    std::atexit(ShutdownRaceRunner);
    initialised = true;
  }
  RunnerOptions options;
  options.track = int(state.range(0));
  options.timeOpponents = false;
  long frames = 0;
  for (auto _ : state) {
    RunnerReport report;
    if (!RunRace(options, &report)) {
      state.SkipWithError("track did not load (run from the build directory)");
      return;
    }
    frames += report.frames;
  }
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
// a short, a middling and a long course
BENCHMARK(BM_WholeRace)->Arg(1)->Arg(8)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
