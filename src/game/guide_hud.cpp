// What the HUD tells a player who has lost the course: a missed checkpoint with the way
// to it, the wrong way, and the key that puts the truck back on the road; and the dark
// of a recovery's fade over the whole picture.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/input.h"
#include "race/race.h"
#include "render/drawing_area.h"
#include "render/ui.h"

namespace {

// An arrow of text towards the checkpoint: ahead, a little or well to one side, behind.
const char* WayTo(float bearing) {
  const float a = std::fabs(bearing);
  if (a < 0.35f) return "^ ahead ^";
  if (a > 2.4f) return "v behind v";
  if (bearing > 0) return a < 1.2f ? "<  left" : "<<  left";
  return a < 1.2f ? "right  >" : "right  >>";
}

// x of a line of the large font centred on the design space (16 units a glyph)
int CentredLarge(const char* text) { return 400 - 8 * int(std::strlen(text)); }
int CentredSmall(const char* text) { return 400 - 5 * int(std::strlen(text)); }

}  // namespace

void DrawPlayerGuide(bool paused) {
  const PlayerGuide& guide = playerGuide;
  if (guide.state != GuideState::kNone && guide.recoveryPhase == 0 && !raceFinished && !paused) {
    const char* title = guide.state == GuideState::kMissed ? "Checkpoint missed" : "Wrong way";
    textColor = 1;
    PrintLargeText(CentredLarge(title), 330, 0, "%s", title);
    textColor = 0;
    if (guide.state == GuideState::kMissed) {
      const char* way = WayTo(guide.checkpointBearing);
      PrintLargeText(CentredLarge(way), 300, 0, "%s", way);
    }
    char hint[64];
    std::snprintf(hint, sizeof hint, "%s: back to the road", KeyName(keyBinding[kActRecover]));
    PrintText(CentredSmall(hint), 275, 1, "%s", hint);
  }
  if (guide.fade > 0.0f) {
    const OverlayEdges e = OverlayEdgesNow();
    DrawDarkPanel(e.left, e.bottom, e.right, e.top, guide.fade > 1.0f ? 1.0f : guide.fade);
  }
}
