// The renderer's safety net for machines slower than ours: while frames stay slow
// it lowers its own cost in steps that keep the look as far as possible, and goes
// back up when frames are fast again.
//   level 0  everything every frame
//   level 1  the reflection image every other frame (the paint keeps the last one)
//   level 2  and the 3D scene at three quarters of the window's size, scaled up
//   level 3  and the 3D scene at half the window's size, the glow at half its size
//   level 4  and the 3D scene at two fifths of the window's size, the reflection
//            image every fourth frame
#include "app/app.h"
#include "render/render_local.h"

int renderCostLevel = 0;
bool renderCostLevelHeld = false;

namespace {

constexpr float kSlowMilliseconds = 50.0f;  // above this for kSlowSeconds: one level down in cost
constexpr float kSlowSeconds = 2.0f;
constexpr float kFastMilliseconds = 30.0f;  // below this for kFastSeconds: one level up again
constexpr float kFastSeconds = 3.0f;

float smoothedMilliseconds = 0.0f;
float slowFor = 0.0f, fastFor = 0.0f;  // seconds
unsigned frameCounter = 0;

}  // namespace

void ResetRenderCost() {
  renderCostLevel = 0;
  smoothedMilliseconds = 0.0f;
  slowFor = fastFor = 0.0f;
}

void UpdateRenderCostLevel(float frameMilliseconds) {
  ++frameCounter;
  if (renderCostLevelHeld || !(frameMilliseconds >= 0.0f)) return;
  // A frame counts for at most twice the smoothed time (70 ms at least): the renderer
  // compiling a new shader state stalls single frames of a fast machine for a few
  // hundred milliseconds, while a slow machine's frames are all slow and still lift
  // the average within a few dozen frames.
  float bound = 2.0f * smoothedMilliseconds;
  if (bound < 70.0f) bound = 70.0f;
  if (frameMilliseconds > bound) frameMilliseconds = bound;
  // smoothed over about ten frames: one late frame changes nothing
  smoothedMilliseconds += (frameMilliseconds - smoothedMilliseconds) * 0.1f;
  float seconds = frameMilliseconds * 0.001f;
  if (smoothedMilliseconds > kSlowMilliseconds) {
    fastFor = 0.0f;
    slowFor += seconds;
    if (slowFor >= kSlowSeconds && renderCostLevel < kRenderCostLevels - 1) {
      ++renderCostLevel;
      slowFor = 0.0f;
    }
  } else if (smoothedMilliseconds < kFastMilliseconds) {
    slowFor = 0.0f;
    fastFor += seconds;
    if (fastFor >= kFastSeconds && renderCostLevel > 0) {
      --renderCostLevel;
      fastFor = 0.0f;
    }
  } else {
    slowFor = fastFor = 0.0f;
  }
}

float SceneScale() {
  if (renderCostLevel >= 4) return 0.4f;
  if (renderCostLevel >= 3) return 0.5f;
  if (renderCostLevel >= 2) return 0.75f;
  return 1.0f;
}

bool ReflectionDue() {
  if (renderCostLevel >= 4) return (frameCounter & 3u) == 0;
  return renderCostLevel < 1 || (frameCounter & 1u) == 0;
}

void SceneSize(int* width, int* height) {
  int w, h;
  DrawingAreaSize(&w, &h);
  float scale = SceneScale();
  *width = scale < 1.0f ? int(float(w) * scale + 0.5f) : w;
  *height = scale < 1.0f ? int(float(h) * scale + 0.5f) : h;
}

void SetSceneViewport() {
  int width, height;
  SceneSize(&width, &height);
  glViewport(0, 0, width, height);
}
