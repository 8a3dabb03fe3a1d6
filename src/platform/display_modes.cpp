// The display modes the game asks about, on the window layer's list of them.
#include "platform/platform.h"

bool IsDisplayModeAvailable(int width, int height) {
  int count = PlatformDisplayModeCount();
  for (int i = 0; i < count; ++i) {
    int w = 0, h = 0;
    if (!PlatformGetDisplayMode(i, &w, &h)) break;
    if (w == width && h == height) return true;
  }
  return false;
}
