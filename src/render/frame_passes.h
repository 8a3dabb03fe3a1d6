// The per-pass timing hook of the benchmarks.
#pragma once

// Benchmark hook, null in the game: when set, every pass boundary of the race and
// garage frames finishes the GL work and charges the wall and processor time since
// the previous boundary to the pass that just ended.
enum FramePass {
  kPassReflection,  // the 256 x 256 reflection image
  kPassTrucks,      // trucks and wheels (the garage's truck and building in menus)
  kPassTrack,       // the track model
  kPassSky,         // the sky dome
  kPassTrees,       // trees
  kPassDust,        // wheel dust
  kPassRain,        // rain and route markers
  kPassGlow,        // frame copy and the four glow steps
  kPassHud,         // composite, HUD, text and menus
  kPassCount
};
extern const char* const kFramePassNames[kPassCount];
struct FramePassTimes {
  double wall[kPassCount] = {};  // milliseconds
  double cpu[kPassCount] = {};   // processor milliseconds, all threads of the process
  double game[kPassCount] = {};  // processor milliseconds of the game's own thread
  double lastWall = 0, lastCpu = 0, lastGame = 0;
};
extern FramePassTimes* framePassTimes;
// Starts the clock of the first pass (a no-op without the hook).
void FramePassStart();
// Ends a pass (a no-op without the hook).
void FramePassEnd(FramePass pass);
