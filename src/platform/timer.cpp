// The millisecond timer: the high-resolution counter, or the millisecond ticks
// where the counter has no frequency.
#include "platform/timer.h"

#include <cstdint>

#include "platform/platform.h"

namespace {

struct Timer {
  int64_t frequency;
  float resolution;  // seconds per count
  uint32_t fallbackStart;
  uint32_t fallbackElapsed;
  bool highResolution;
  int64_t counterStart;
  int64_t counterElapsed;
};

Timer timer;

}  // namespace

void TimerInit() {
  timer = Timer{};
  uint64_t frequency = PlatformCounterFrequency();
  if (frequency != 0) {
    timer.frequency = int64_t(frequency);
    timer.counterStart = int64_t(PlatformCounter());
    timer.highResolution = true;
    timer.resolution = float(1.0 / double(frequency));
    timer.counterElapsed = timer.counterStart;
  } else {
    timer.highResolution = false;
    timer.fallbackStart = PlatformTicks();
    timer.resolution = 0.001f;
    timer.frequency = 1000;
    timer.fallbackElapsed = timer.fallbackStart;
  }
}

float TimerGetTime() {
  if (timer.highResolution) {
    // in double: a float loses the fractions of a millisecond after a few hours
    double counts = double(int64_t(PlatformCounter()) - timer.counterStart);
    return float(counts / double(timer.frequency) * 1000.0);
  }
  return float(double(PlatformTicks() - timer.fallbackStart) * double(timer.resolution) * 1000.0);
}
