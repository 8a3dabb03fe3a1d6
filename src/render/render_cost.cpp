// The renderer's safety net for machines slower than ours: the frame time is held
// near a budget by the size the 3D scene is drawn at, in small steps.
//   level 0   everything at full size
//   level 1   the reflection image at half its size (a quarter of its pixels), still
//             drawn every frame, so that no frame carries more of it than another
//   level 2+  and the 3D scene 5 % of the window smaller a level, down to half the
//             window's width and height at the last level; it is filtered up to the
//             window and the glow shrinks with it
// A level down is taken after half a second over 40 ms or two seconds more over the
// budget than under it; a level up after two seconds in which the frame, grown by
// what the next level would add, would still stay under the budget. The race and the menus each
// keep their own level: a race starts where the last race left off, not where the
// menus' garage scene took the menus.
#include <algorithm>

#include "render/drawing_area.h"
#include "render/render_local.h"

int renderCostLevel = 0;
bool renderCostLevelHeld = false;

namespace {

constexpr float kBudgetMilliseconds = 33.0f;  // the frame time the net steers towards
constexpr float kSlowMilliseconds = 40.0f;    // above this a level down comes quickly
constexpr float kSlowSeconds = 0.5f;
constexpr float kOverBudgetSeconds = 2.0f;
constexpr float kUnderBudgetSeconds = 2.0f;
// the share of a frame that grows with the scene's pixels, for the guess at what a
// level up would cost (the composite, the HUD and the simulation do not)
constexpr float kScaledShare = 0.75f;
// below half the window the picture turns to mush (stair steps, rain and small
// lights gone), for a frame only a few milliseconds cheaper
constexpr int kLowestScalePercent = 50;

// The frame time the net goes by: the median of the last frames. A slow machine's
// frames are all slow and lift it within half of them; the renderer compiling new
// shader states at the start of a race stalls single frames or runs of a few
// (hundreds of milliseconds each), which leave it where it was.
constexpr int kMedianFrames = 15;

struct NetState {
  int level = 0;
  float recent[kMedianFrames] = {};  // milliseconds, a ring
  int recentCount = 0, recentNext = 0;
  float smoothed = 0.0f;                                  // their median
  float slowFor = 0.0f, overFor = 0.0f, underFor = 0.0f;  // seconds
};
NetState race, menus;
bool inRace = false;

int ScalePercentAt(int level) {
  int percent = level <= 1 ? 100 : 100 - 5 * (level - 1);
  return percent < kLowestScalePercent ? kLowestScalePercent : percent;
}

// What a frame of the level above costs against this one, as far as the net can tell.
float GrowthOfLevelUp(int level) {
  if (level <= 1) return 1.05f;  // the reflection image at full size again
  float ratio = float(ScalePercentAt(level - 1)) / float(ScalePercentAt(level));
  return 1.0f + kScaledShare * (ratio * ratio - 1.0f);
}

void ClearTimers(NetState& s) { s.slowFor = s.overFor = s.underFor = 0.0f; }

}  // namespace

void ResetRenderCost() {
  race = NetState();
  menus = NetState();
  inRace = false;
  renderCostLevel = 0;
}

void UpdateRenderCostLevel(float frameMilliseconds, bool raceFrame) {
  if (renderCostLevelHeld) return;
  if (raceFrame != inRace) {
    // the level goes with the kind of frame; the other kind's smoothing starts afresh,
    // since its first frames carry the loading of a track or its end
    (inRace ? race : menus).level = renderCostLevel;
    inRace = raceFrame;
    NetState& next = inRace ? race : menus;
    next.smoothed = 0.0f;
    next.recentCount = next.recentNext = 0;
    ClearTimers(next);
    renderCostLevel = next.level;
  }
  if (!(frameMilliseconds >= 0.0f)) return;
  NetState& s = inRace ? race : menus;
  s.recent[s.recentNext] = frameMilliseconds;
  s.recentNext = (s.recentNext + 1) % kMedianFrames;
  if (s.recentCount < kMedianFrames) ++s.recentCount;
  float sorted[kMedianFrames];
  std::copy(s.recent, s.recent + s.recentCount, sorted);
  std::nth_element(sorted, sorted + s.recentCount / 2, sorted + s.recentCount);
  s.smoothed = sorted[s.recentCount / 2];
  // a stall counts for its time no more than a slow frame does
  if (frameMilliseconds > 2.0f * kSlowMilliseconds) frameMilliseconds = 2.0f * kSlowMilliseconds;
  float seconds = frameMilliseconds * 0.001f;
  s.slowFor = s.smoothed > kSlowMilliseconds ? s.slowFor + seconds : 0.0f;
  // over the budget counts up and under it counts back down: frames that hover about
  // the budget, over it more often than under, still take a level down (a reset at
  // every dip kept such a race at 35 ms and the full picture)
  s.overFor = s.smoothed > kBudgetMilliseconds ? s.overFor + seconds : std::max(0.0f, s.overFor - seconds);
  bool levelUpFits = s.smoothed * GrowthOfLevelUp(renderCostLevel) < kBudgetMilliseconds;
  s.underFor = levelUpFits ? s.underFor + seconds : 0.0f;
  if ((s.slowFor >= kSlowSeconds || s.overFor >= kOverBudgetSeconds) && renderCostLevel < kRenderCostLevels - 1) {
    ++renderCostLevel;
    ClearTimers(s);
  } else if (s.underFor >= kUnderBudgetSeconds && renderCostLevel > 0) {
    --renderCostLevel;
    ClearTimers(s);
  }
}

int RenderCostLevelForPercent(int percent) {
  if (percent >= 100) return 0;
  for (int level = 2; level < kRenderCostLevels; ++level)
    if (ScalePercentAt(level) <= percent) return level;
  return kRenderCostLevels - 1;
}

int RenderScalePercent() {
  int level = renderCostLevel < 0 ? 0 : renderCostLevel;
  return ScalePercentAt(level);
}

float SceneScale() { return float(RenderScalePercent()) * 0.01f; }

int ReflectionSize() { return renderCostLevel >= 1 ? 128 : 256; }

int GlowImageSize(int full) {
  int percent = RenderScalePercent();
  if (percent >= 100) return full;
  // a multiple of four, so that the blur's steps stay on whole texels' halves
  int size = (full * percent / 100 + 2) / 4 * 4;
  return size < 16 ? 16 : size;
}

void SceneSize(int* width, int* height) {
  int w, h;
  DrawingAreaSize(&w, &h);
  int percent = RenderScalePercent();
  *width = percent < 100 ? (w * percent + 50) / 100 : w;
  *height = percent < 100 ? (h * percent + 50) / 100 : h;
}

void SetSceneViewport() {
  int width, height;
  SceneSize(&width, &height);
  SetSceneViewportAndScissor(width, height);
}
