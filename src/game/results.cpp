// The result of a race drawn over its last frames: the place and, after a career
// race, the award; ten seconds after the finish the game returns to the menus.
#include "game/game.h"
#include "game/race_times.h"
#include "race/race.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/texture_slots.h"

void DrawRaceResults() {
  glLoadIdentity();
  PushOverlayProjection();

  if (raceTimer > 1.0f) {
    if (careerAwardPending) GiveCareerAward();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, tgaTextures[kTgaPanel].texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(144, 236);
    glTexCoord2f(1, 0);
    glVertex2f(656, 236);
    glTexCoord2f(1, 1);
    glVertex2f(656, 364);
    glTexCoord2f(0, 1);
    glVertex2f(144, 364);
    glEnd();
    PrintLargeText(280, 290, 1, "%1i place!", playerPlace);
    if (newCarWon) PrintLargeText(230, 250, 1, "You win new vehicle!");
    DrawResultTimes();
  }

  PopProjection();
  glLoadIdentity();
  AdvanceRaceResults();
}
