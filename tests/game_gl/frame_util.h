// The drawn frame of the screen tests: the 800 x 600 back buffer read back, and kept
// as a picture for a look by eye when TH_FRONT_SHOTS names a folder.
#pragma once
#include <cstddef>
#include <vector>

struct Frame {
  std::vector<unsigned char> rgb;  // bottom row first
  const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * 800 + size_t(x)) * 3]; }
};

Frame ReadFrame();

// How many pixels of a box (origin bottom left) pass a test of their red, green, blue.
template <typename Test>
int CountPixels(const Frame& f, int x0, int y0, int w, int h, Test test) {
  int hits = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const unsigned char* p = f.At(x, y);
      if (test(p[0], p[1], p[2])) ++hits;
    }
  return hits;
}
// <TH_FRONT_SHOTS>/<name>.ppm; nothing without the variable.
void KeepFrame(const Frame& f, const char* name);

// The game's real audio device (null output in tests) and samples, an 800 x 600
// window and the renderer, started as the game starts them, sound and music off;
// false at the first step that fails.
bool StartGameWindow();
// Unloads the track and closes what StartGameWindow opened; no message box hook after.
void StopGameWindow();
