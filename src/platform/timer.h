// The millisecond timer of the whole run, on the platform's high-resolution counter
// (its millisecond ticks where the counter has no frequency).
#pragma once

void TimerInit();
float TimerGetTime();  // milliseconds since TimerInit
