// The per-pass timing hook of the benchmarks. The GL work is finished at every
// boundary, so a pass is charged for its own pixels, not for the ones queued before.
#include <ctime>

#include "render/frame_passes.h"
#include "render/gl.h"

FramePassTimes* framePassTimes = nullptr;

const char* const kFramePassNames[kPassCount] = {"reflection", "trucks", "track", "sky", "trees",
                                                 "dust",       "rain",   "glow",  "hud"};

namespace {

double Milliseconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

}  // namespace

void FramePassStart() {
  if (!framePassTimes) return;
  glFinish();
  framePassTimes->lastWall = Milliseconds(CLOCK_MONOTONIC);
  framePassTimes->lastCpu = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
  framePassTimes->lastGame = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

void FramePassEnd(FramePass pass) {
  if (!framePassTimes) return;
  glFinish();
  double wall = Milliseconds(CLOCK_MONOTONIC), cpu = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
  double game = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
  framePassTimes->wall[pass] += wall - framePassTimes->lastWall;
  framePassTimes->cpu[pass] += cpu - framePassTimes->lastCpu;
  framePassTimes->game[pass] += game - framePassTimes->lastGame;
  framePassTimes->lastWall = wall;
  framePassTimes->lastCpu = cpu;
  framePassTimes->lastGame = game;
}
