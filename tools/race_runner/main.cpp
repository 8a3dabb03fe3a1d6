// race_runner: runs whole races without a window and reports laps, lap times, stuck
// time and recoveries per truck. Run it from the build directory (where base/ lives).
//   race_runner [--track N | --all] [--frame-step F] [--car C] [--seed S] [--max-seconds T]
//               [--no-opponent-timing] [--races R] [--player-cornering F] [--player-lane L]
//               [--difficulty easy|normal|hard] [--player-passes]
// --races R runs R races in one process, over the chosen tracks again and again (the
// soak test's thirty races back to back).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner.h"

int main(int argc, char** argv) {
  RunnerOptions options;
  int first = 1, last = 1;
  int races = 0;  // 0: each chosen track once
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(a, "--all") == 0) {
      first = 1;
      last = 20;
    } else if (std::strcmp(a, "--player-passes") == 0) {
      options.playerPasses = true;
    } else if (std::strcmp(a, "--no-opponent-timing") == 0) {
      options.timeOpponents = false;
    } else if (value && std::strcmp(a, "--track") == 0) {
      first = last = std::atoi(value);
      ++i;
    } else if (value && std::strcmp(a, "--races") == 0) {
      races = std::atoi(value);
      ++i;
    } else if (value && std::strcmp(a, "--frame-step") == 0) {
      options.frameStep = float(std::atof(value));
      ++i;
    } else if (value && std::strcmp(a, "--player-cornering") == 0) {
      options.playerCornering = float(std::atof(value));
      ++i;
    } else if (value && std::strcmp(a, "--player-lane") == 0) {
      options.playerLane = float(std::atof(value));
      ++i;
    } else if (value && std::strcmp(a, "--difficulty") == 0) {
      const char* names[3] = {"easy", "normal", "hard"};
      options.difficulty = -1;
      for (int d = 0; d < 3; ++d)
        if (std::strcmp(value, names[d]) == 0) options.difficulty = d;
      if (options.difficulty < 0) {
        std::fprintf(stderr, "the difficulty is easy, normal or hard\n");
        return 2;
      }
      ++i;
    } else if (value && std::strcmp(a, "--car") == 0) {
      options.car = std::atoi(value);
      ++i;
    } else if (value && std::strcmp(a, "--seed") == 0) {
      options.seed = unsigned(std::strtoul(value, nullptr, 10));
      ++i;
    } else if (value && std::strcmp(a, "--max-seconds") == 0) {
      options.maxSeconds = float(std::atof(value));
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--track N | --all] [--frame-step F] [--car C] [--seed S] "
                   "[--max-seconds T] [--no-opponent-timing] [--races R] [--player-cornering F] [--player-lane L] "
                   "[--difficulty easy|normal|hard] [--player-passes]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!(options.frameStep > 0.0f) || options.frameStep >= 6.5f) {
    std::fprintf(stderr, "the frame step must lie between 0 and 6.5 hundredths of a second\n");
    return 2;
  }

  InitRaceRunner();
  int failures = 0;
  if (last < first) last = first;
  if (races <= 0) races = last - first + 1;
  for (int race = 0; race < races; ++race) {
    options.track = first + race % (last - first + 1);
    RunnerReport report;
    RunRace(options, &report);
    std::fputs(FormatReport(report).c_str(), stdout);
    std::fflush(stdout);
    if (!report.loaded || !report.finished) ++failures;
  }
  ShutdownRaceRunner();
  return failures == 0 ? 0 : 1;
}
