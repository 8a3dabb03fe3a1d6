// The frame clock: the smoothed frame time frameStep on the platform's timer.
#include "game/frame_clock.h"

#include <algorithm>

#include "platform/timer.h"

Hundredths frameStep = 0.0f;
float fps = 0.0f;

namespace {

int frameCounter = 0;     // 0..10
float groupStart = 0.0f;  // seconds
float groupEnd = 0.0f;
// in double: float rounding of the clock would decide whether a steady frame time
// settles below its target or a step above it
double previousFrameTime = 0.0;  // tenths of a second
double lastRawFrameTime = 0.0;

}  // namespace

void ResetFrameClock() {
  frameStep = 0.0f;
  fps = 0.0f;
  frameCounter = 0;
  groupStart = groupEnd = 0.0f;
  previousFrameTime = 0.0;
  lastRawFrameTime = 0.0;
}

void UpdateFrameClockAt(float nowMilliseconds) {
  frameCounter += 1;
  if (frameCounter == 1) groupStart = nowMilliseconds / 1000.0f;
  if (frameCounter == 10) {
    groupEnd = nowMilliseconds / 1000.0f;
    fps = 10.0f / (groupEnd - groupStart);
    frameCounter = 0;
  }
  double now = double(nowMilliseconds) * 0.01;  // tenths of a second
  double raw = now - previousFrameTime;
  if (raw < 0) raw = -raw;
  previousFrameTime = now;
  lastRawFrameTime = raw;

  // frameStep creeps towards the real frame time by at most 0.1 a frame
  double target = raw * 10.0;  // hundredths of a second
  if (target > frameStep) frameStep += 0.1f;
  if (target < frameStep) frameStep -= 0.1f;
  if (target < 0.1) frameStep = float(target);
}

Hundredths RaceStep() { return std::min(frameStep, kMaxRaceStep); }

void UpdateFrameClock() { UpdateFrameClockAt(TimerGetTime()); }

float LastFrameMilliseconds() { return float(lastRawFrameTime * 100.0); }
