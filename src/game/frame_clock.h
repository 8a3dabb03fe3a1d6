// The frame clock: the smoothed frame time frameStep, the race's step and the
// frame rate, on the platform's timer.
#pragma once
#include "math/units.h"

extern Hundredths frameStep;  // smoothed frame time
// The most the race moves on by in one frame (65 ms): past it the race runs slower
// than real time, so that a stall is never one huge step and a slow machine still races.
constexpr Hundredths kMaxRaceStep = 6.5f;
// The step the race advances by in this frame: frameStep, capped at kMaxRaceStep.
Hundredths RaceStep();
extern float fps;  // frames per second over the last group of ten
// The per-frame update (first step of every RenderFrame).
void UpdateFrameClock();
// The same update from a given time in milliseconds (tests drive it directly).
void UpdateFrameClockAt(float nowMilliseconds);
void ResetFrameClock();         // back to the start values (frameStep 0, fps 0)
float LastFrameMilliseconds();  // the last frame's real length, before any smoothing
