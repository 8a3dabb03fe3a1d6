// The menus' state machine, driven by clicks at the button regions as the window
// delivers them: every select action, the arrows, the hover sound, the fade.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "game/frame_clock.h"
#include "game/game.h"
#include "game/game_util.h"
#include "game/input.h"
#include "game/window.h"
#include "race/race.h"
#include "saves/saves.h"
#include "sim/sim.h"

using namespace fronttest;

namespace {

class Menus : public ::testing::Test {
 protected:
  void SetUp() override { ResetFrontState(); }
  void TearDown() override { ResetFrontState(); }
};

struct Transition {
  int from, item;
  int to;
  const char* what;
};

TEST_F(Menus, SelectButtonFollowsTheStateTable) {
  const Transition table[] = {
      {1, 0, 20, " Competitions"}, {1, 2, 5, "   Options"},       {1, 3, 90, "     Quit"},
      {90, 0, 1, "     No"},       {20, 1, 2, "   Continue"},     {20, 2, 1, "     Back"},
      {2, 0, 21, " Select car"},   {2, 1, 22, "Select track"},    {2, 2, 1, "     Back"},
      {21, 0, 2, "a vehicle"},     {21, 3, 2, "another vehicle"}, {22, 1, 2, "   Back (one track open)"},
      {5, 0, 5, "    Accept"},     {5, 1, 1, "     Back"},
  };
  for (const Transition& t : table) {
    ResetFrontState();
    SelectIn(t.from, t.item);
    EXPECT_EQ(gameState, t.to) << t.from << " item " << t.item << " " << t.what;
    EXPECT_FALSE(quitRequested) << t.what;
    EXPECT_FALSE(TrackLoaded()) << t.what;
  }
}

TEST_F(Menus, SideEffectsOfTheSelectActions) {
  resolutionIndex = 3;
  optionsResolution = 0;
  SelectIn(1, 2);
  EXPECT_EQ(optionsResolution, 3) << "the options screen shows the resolution in use";

  ResetFrontState();
  SelectIn(5, 0);
  EXPECT_TRUE(optionsAccepted);

  ResetFrontState();
  SelectIn(90, 1);
  EXPECT_TRUE(quitRequested) << "     Yes";
  EXPECT_EQ(gameState, 90);

  // "   New game" starts a new career; "   Continue" keeps the one there is
  ResetFrontState();
  carUnlocked[7] = true;
  careerPoints = 500;
  SelectIn(20, 1);
  EXPECT_TRUE(carUnlocked[7]);
  EXPECT_EQ(careerPoints, 500);
  SelectIn(20, 0);
  EXPECT_EQ(gameState, 2);
  EXPECT_FALSE(carUnlocked[7]);
  EXPECT_EQ(careerPoints, 0);

  // with three tracks open the back item is the fourth
  ResetFrontState();
  tracksOpen = 3;
  SelectIn(22, 3);
  EXPECT_EQ(gameState, 2);
}

TEST_F(Menus, ClicksBesideTheButtonsDoNothing) {
  const int misses[][2] = {{160, 520}, {635, 520}, {400, 480}, {400, 575}, {250, 565}, {10, 10}};
  for (const auto& m : misses) {
    ResetFrontState();
    menuItem = 1;
    EXPECT_FALSE(ClickAt(m[0], m[1])) << m[0] << "," << m[1];
    EXPECT_EQ(gameState, 1);
    EXPECT_EQ(menuItem, 1);
  }
  // the select region reaches lower than the arrows
  gameState = shownMenu = 1;
  menuItem = 0;
  EXPECT_TRUE(ClickAt(444, 574));
  EXPECT_EQ(gameState, 20);
}

TEST_F(Menus, ArrowsStepTheCarouselAndStopAtItsEnds) {
  menuItemCount = 4;
  menuItem = 1;
  WindowClickAt(kRightX, kRightY);
  EXPECT_EQ(menuItem, 2);
  EXPECT_FLOAT_EQ(carouselOffset, 75.0f);
  carouselOffset = 0;
  WindowClickAt(kLeftX, kLeftY);
  WindowClickAt(kLeftX, kLeftY);
  EXPECT_EQ(menuItem, 0);
  EXPECT_FLOAT_EQ(carouselOffset, -150.0f);

  struct End {
    int item, x, y;
    const char* what;
  };
  const End ends[] = {{0, kLeftX, kLeftY, "left arrow at item 0"},
                      {3, kRightX, kRightY, "right arrow at the last item"}};
  for (const End& e : ends) {
    menuItem = e.item;
    carouselOffset = 0;
    // the cursor already rests on the arrow: only the click's reset can bring the hover sound
    WindowMoveTo(e.x, e.y);
    StopMenuSounds();
    ASSERT_FALSE(clickSound.IsPlaying());
    ASSERT_FALSE(hoverSound.IsPlaying());
    WindowClickAt(e.x, e.y);
    EXPECT_EQ(menuItem, e.item) << e.what;
    EXPECT_EQ(carouselOffset, 0.0f) << e.what;
    EXPECT_EQ(gameState, 1) << e.what;
    EXPECT_TRUE(clickSound.IsPlaying()) << e.what;
    EXPECT_TRUE(hoverSound.IsPlaying()) << e.what;
  }
}

TEST_F(Menus, SoundOffKeepsTheMenusSilent) {
  soundOn = false;
  menuItem = 0;
  WindowClickAt(kLeftX, kLeftY);
  WindowMoveTo(kRightX, kRightY);
  EXPECT_FALSE(clickSound.IsPlaying());
  EXPECT_FALSE(hoverSound.IsPlaying());
  EXPECT_TRUE(hoverRight);
}

TEST_F(Menus, HoverSoundOnlyWhenTheCursorEntersARegion) {
  struct Step {
    int x, y;
    bool sound, left, right, select;
  };
  const Step steps[] = {
      {100, 100, false, false, false, false},
      {kLeftX, kLeftY, true, true, false, false},
      {kLeftX + 20, kLeftY, false, true, false, false},
      {kSelectX, kSelectY, true, false, false, true},
      {kRightX, kRightY, true, false, true, false},
      {700, 520, false, false, false, false},
      {446, 481, true, false, true, false},  // the region's corner belongs to it
  };
  for (const Step& s : steps) {
    StopMenuSounds();
    WindowMoveTo(s.x, s.y);
    EXPECT_EQ(hoverSound.IsPlaying(), s.sound) << s.x << "," << s.y;
    EXPECT_EQ(hoverLeft, s.left) << s.x << "," << s.y;
    EXPECT_EQ(hoverRight, s.right) << s.x << "," << s.y;
    EXPECT_EQ(hoverSelect, s.select) << s.x << "," << s.y;
  }
  // in the race the cursor means nothing
  gameState = 0;
  StopMenuSounds();
  hoverLeft = false;
  WindowMoveTo(kLeftX, kLeftY);
  EXPECT_FALSE(hoverLeft);
  EXPECT_FALSE(hoverSound.IsPlaying());
}

TEST_F(Menus, CursorScaledIntoMenuSpace) {
  struct Scale {
    int index, px, py, x, y;
  };
  // 1024 x 768 maps exactly (799, not 797, at the right edge); 1280 x 1024 shows the
  // design space at full width with 32 pixels above and below
  const Scale cases[] = {{0, 639, 479, 798, 598},   {1, 799, 599, 799, 599}, {2, 1023, 767, 799, 599},
                         {3, 1279, 1023, 799, 619}, {3, 0, 32, 0, 0},        {4, 1599, 1199, 799, 599},
                         {2, 513, 0, 400, 0}};
  ForgetDrawingArea();  // the window's size is the resolution's
  for (const Scale& c : cases) {
    resolutionIndex = c.index;
    UpdateMenuMouse(c.px, c.py);
    EXPECT_EQ(mouseX, c.x) << "resolution " << c.index;
    EXPECT_EQ(mouseY, c.y) << "resolution " << c.index;
  }
}

TEST_F(Menus, SelectCarOffersTheVehiclesUpToTheFirstLockedOne) {
  // a new career: 0-3; vehicle 5 without 4 still gives four items
  EXPECT_EQ(SelectCarCount(), 4);
  carUnlocked[5] = true;
  EXPECT_EQ(SelectCarCount(), 4);
  for (bool& u : carUnlocked) u = true;
  EXPECT_EQ(SelectCarCount(), 12) << "vehicles 12-17 do not exist";
  for (bool& u : carUnlocked) u = false;
  EXPECT_EQ(SelectCarCount(), 0);
}

TEST_F(Menus, BrowsingSelectsTheCarOrTrackShown) {
  carUnlocked[5] = true;
  shownMenu = gameState = 21;
  for (int item : {2, 3, 5}) {
    menuItem = item;
    FollowMenuSelection();
    EXPECT_EQ(selectedCar, item);
  }
  menuItem = 4;  // locked: the garage keeps the last one
  FollowMenuSelection();
  EXPECT_EQ(selectedCar, 5);

  tracksOpen = 3;
  shownMenu = gameState = 22;
  menuItem = 2;
  FollowMenuSelection();
  EXPECT_EQ(selectedTrack, 3);
  menuItem = 3;  // the back item
  FollowMenuSelection();
  EXPECT_EQ(selectedTrack, 3);
}

TEST_F(Menus, CarouselOffsetGlidesBackToExactlyZero) {
  for (float step : {0.37f, 1.0f, 1.7f, 3.3f, 6.0f}) {
    frameStep = step;
    for (int direction : {1, -1}) {
      menuItemCount = 4;
      menuItem = direction > 0 ? 0 : 3;
      ClickAt(direction > 0 ? kRightX : kLeftX, kRightY);
      ASSERT_FLOAT_EQ(carouselOffset, 75.0f * float(direction));
      float previous = carouselOffset;
      int frames = 0;
      while (carouselOffset != 0.0f && frames < 2000) {
        GlideCarousel();
        ASSERT_LE(std::fabs(carouselOffset), std::fabs(previous)) << "never overshoots";
        ASSERT_GE(carouselOffset * float(direction), 0.0f) << "never crosses zero";
        previous = carouselOffset;
        ++frames;
      }
      EXPECT_EQ(carouselOffset, 0.0f) << "frame step " << step;
      // within a few seconds of real time (frameStep is hundredths), whatever the frame rate
      EXPECT_LT(float(frames) * step, 300.0f) << "frame step " << step;
    }
  }
}

TEST_F(Menus, FadeOutThenInAndTheNewMenusItem) {
  struct Entry {
    int to;
    int expectedItem;
  };
  selectedCar = 2;
  selectedTrack = 3;
  const Entry entries[] = {{21, 2}, {22, 2}, {5, 0}, {20, 0}};
  for (const Entry& e : entries) {
    shownMenu = 1;
    menuFade = 1.0f;
    menuItem = 3;
    gameState = e.to;
    frameStep = 2.0f;
    int frames = 0;
    while (shownMenu != e.to && frames < 100) {
      StepMenuTransition();
      ++frames;
      if (shownMenu != e.to) {
        EXPECT_EQ(menuItem, 3) << "the old item until the fade-out ends";
      }
    }
    EXPECT_GE(frames, 10) << "1 / (0.05 x 2)";
    EXPECT_LE(frames, 11);
    EXPECT_EQ(menuItem, e.expectedItem) << "entering " << e.to;
    EXPECT_FLOAT_EQ(menuFade, 0.1f) << "the fade-in starts in the same frame";
    for (int i = 0; i < 20; ++i) StepMenuTransition();
    EXPECT_FLOAT_EQ(menuFade, 1.0f);
    EXPECT_NEAR(menuAlpha, 1.0f, 1e-4f);
  }
}

TEST_F(Menus, ADoubleClickActsOnceWhileTheNextScreenFades) {
  struct Double {
    int from, item;
    int to;     // where the first click leads
    int after;  // the select button on the new screen, once it shows (its first item)
    const char* what;
  };
  // what the second click did before: started a career race, opened Competitions,
  // opened Select track, wiped the career with "   New game", opened the options
  const Double cases[] = {
      {2, 1, 22, 0, "Select track"}, {90, 0, 1, 20, "     No"},      {20, 1, 2, 21, "   Continue"},
      {20, 2, 1, 20, "     Back"},   {1, 0, 20, 2, " Competitions"},  // the last one: see below
  };
  for (const Double& c : cases) {
    ResetFrontState();
    carUnlocked[6] = true;
    careerPoints = 350;
    SelectIn(c.from, c.item);
    ASSERT_EQ(gameState, c.to) << c.what;
    // a second click in every frame of the fade-out and of the fade-in
    int frames = 0;
    while ((shownMenu != gameState || menuFade < 1.0f) && frames < 100) {
      WindowClickAt(kSelectX, kSelectY);
      EXPECT_EQ(gameState, c.to) << c.what << ", click in fade frame " << frames;
      StepMenuTransition();
      ++frames;
    }
    EXPECT_GE(frames, 38) << c.what << ": out and in at 0.05 a frame";
    EXPECT_FALSE(TrackLoaded()) << c.what;
    EXPECT_TRUE(carUnlocked[6]) << c.what << ": the career is as it was";
    EXPECT_EQ(careerPoints, 350) << c.what;
    // once the screen is there the select button acts on what it shows
    WindowClickAt(kSelectX, kSelectY);
    EXPECT_EQ(gameState, c.after) << c.what;
  }
  // "   New game", chosen on its own screen (the last case), does start a new career
  EXPECT_FALSE(carUnlocked[6]);
  EXPECT_EQ(careerPoints, 0);
}

TEST_F(Menus, RatingsOfTheSelectedCarWithItsUpgrades) {
  vehicleTable[3][0] = 0.7f;
  vehicleTable[3][1] = 0.5f;
  vehicleTable[3][2] = 0.98f;
  selectedCar = 3;
  carUpgrades[3][0] = 2;
  carUpgrades[3][5] = 1;
  UpdateCarRatings();
  EXPECT_NEAR(carRating[0], 0.85f, 1e-6f);
  EXPECT_NEAR(carRating[1], 0.65f, 1e-6f);
  EXPECT_FLOAT_EQ(carRating[2], 1.0f) << "capped at 1";
}

TEST_F(Menus, ButtonsGrowWhileHoveredAndShrinkBack) {
  buttonScale[2] = 0.0f;
  AnimateButton(2, false);
  EXPECT_FLOAT_EQ(buttonScale[2], 1.0f) << "the first frame raises the scale to 1";
  buttonScale[0] = 0.0f;
  AnimateButton(0, true);
  EXPECT_FLOAT_EQ(buttonScale[0], 1.01f) << "hovered from the first frame: from rest size";
  frameStep = 3.0f;
  for (int i = 0; i < 5; ++i) AnimateButton(2, true);
  EXPECT_FLOAT_EQ(buttonScale[2], 1.08f);
  AnimateButton(2, false);
  EXPECT_FLOAT_EQ(buttonScale[2], 1.071f);
  for (int i = 0; i < 20; ++i) AnimateButton(2, false);
  EXPECT_FLOAT_EQ(buttonScale[2], 1.0f);
}

}  // namespace
