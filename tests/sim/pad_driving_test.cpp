// A pad driving the player's truck through the real input path: SDL's virtual game
// controller, its events through the window layer and the window procedure, the
// driving step on the real physics world.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/frame_clock.h"
#include "game/game.h"
#include "game/input.h"
#include "game/race_step.h"
#include "platform/platform.h"
#include "race/laps.h"
#include "race/race.h"
#include "saves/saves.h"
#include "scene_util.h"
#include "sim/sim.h"

namespace {

constexpr float kFrame = 1.67f;
constexpr int kTurnFrames = 60;  // one second of steering

// One virtual pad for the whole test program, opened by the game's own layer.
SDL_Joystick* VirtualPad() {
  static SDL_Joystick* pad = nullptr;
  if (pad) return pad;
  if (!PlatformInitPads()) return nullptr;
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) return nullptr;
  pad = SDL_JoystickOpen(index);
  return pad;
}

// The messages the window layer has for the game, as the message loop hands them on.
void Pump() {
  WindowMessage m;
  for (int i = 0; i < 3; ++i) {
    while (PlatformPeekMessage(&m)) WindowProc(m);
    SDL_Delay(1);
  }
}

void Stick(float across) {
  SDL_JoystickSetVirtualAxis(VirtualPad(), SDL_CONTROLLER_AXIS_LEFTX, Sint16(std::lround(across * 32767.0f)));
  Pump();
}

void Trigger(SDL_GameControllerAxis axis, float pressed) {
  // a virtual pad's trigger runs over the joystick axis' whole range, at rest at its low end
  SDL_JoystickSetVirtualAxis(VirtualPad(), axis, Sint16(std::lround(-32768.0f + pressed * 65535.0f)));
  Pump();
}

void Button(SDL_GameControllerButton button, bool down) {
  SDL_JoystickSetVirtualButton(VirtualPad(), button, down ? 1 : 0);
  Pump();
}

// The player's driving from the controls as the game maps them (keys, pad buttons, stick).
void Drive() { UpdatePlayer(kFrame, PlayerControls(), CurrentRaceStage()); }

float Heading(const Truck& t) {
  Vec3 x = GetBodyRotation(t.body).c[0];
  return std::atan2(-x.z, x.x);  // counter-clockwise seen from above: a left turn is positive
}

class PadDriving : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualPad()) GTEST_SKIP() << "no virtual game controller: " << SDL_GetError();
    Pump();  // the pad's arrival
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    soundOn = false;
    for (bool& k : keys) k = false;
    raceCountdown = false;
    raceFinished = false;
    gameState = 0;
    startupPhase = false;
    FarAwayCheckpoints();
  }
  void TearDown() override {
    if (!VirtualPad()) return;
    Stick(0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    for (bool& k : keys) k = false;
    gameState = 1;
    startupPhase = true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Drive();
      AdvanceFrame(kFrame);
    }
  }
  // From a standstill: 4 s on the right trigger straight ahead, then a second with
  // the stick held at `across`; the heading turned in that time.
  float TurnWith(float across) {
    scene.Create(0, 1000.0f, 40);
    PlaceTruck(0, Vec3(-900, 0.85f, 0), Vec3(1, 0, 0));
    Frames(120);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Frames(4 * 60);
    float before = Heading(trucks[0]);
    Stick(across);
    Frames(kTurnFrames);
    float turned = Heading(trucks[0]) - before;
    Stick(0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    scene.Destroy();
    return turned;
  }
  FlatWorld scene;
};

TEST_F(PadDriving, TheHeadingTurnsInProportionToTheStick) {
  // past the dead zone (0.15) the stick's share runs 0..1 over the rest of its travel
  auto raw = [](float share) { return share == 0 ? 0.0f : std::copysign(0.15f + 0.85f * std::fabs(share), share); };
  // a bend at about 80 km/h: small shares, where the tyres still grip (from about a
  // third of the limit on the truck slides and turns no faster)
  float straight = TurnWith(0.0f);
  float small = TurnWith(raw(-0.05f));  // pushed left
  float twice = TurnWith(raw(-0.1f));
  float four = TurnWith(raw(-0.2f));
  float twiceRight = TurnWith(raw(0.1f));
  std::printf("[ pad ] heading turned in a second: straight %.3f, left 0.05 %.3f, 0.1 %.3f, 0.2 %.3f, right 0.1 %.3f\n",
              straight, small, twice, four, twiceRight);
  EXPECT_LT(std::fabs(straight), 0.01f) << "the stick at rest steers nothing";
  EXPECT_GT(small, 0.05f) << "left of the stick turns the truck left";
  EXPECT_NEAR(twice / small, 2.0f, 0.3f) << "twice the stick, twice the turn";
  EXPECT_NEAR(four / twice, 2.0f, 0.4f);
  EXPECT_NEAR(twiceRight, -twice, 0.1f * twice) << "the same to the right";
}

TEST_F(PadDriving, SteeringReachesTheSticksShareOfTheLimitAtTheKeysRate) {
  scene.Create(0, 1000.0f, 40);
  PlaceTruck(0, Vec3(-900, 0.85f, 0), Vec3(1, 0, 0));
  Frames(60);
  const float limit = 0.7f * 40.0f * 0.02f;  // at a standstill
  Stick(0.15f + 0.85f * 0.5f);               // half the stick to the right
  EXPECT_NEAR(padSteer, 0.5f, 0.01f);
  Drive();
  EXPECT_NEAR(trucks[0].steer, -0.04f * kFrame, 1e-4f) << "the first frame turns the wheels as a key does";
  for (int i = 0; i < 60; ++i) Drive();
  EXPECT_NEAR(trucks[0].steer, -0.5f * limit, 1e-3f);
  // a key held at the same time wins, and the wheels follow it to the full limit
  keys[kKeyLeft] = true;
  for (int i = 0; i < 60; ++i) Drive();
  EXPECT_NEAR(trucks[0].steer, limit, 1e-3f);
  keys[kKeyLeft] = false;
  Stick(0.1f);  // inside the dead zone
  EXPECT_EQ(padSteer, 0.0f);
  scene.Destroy();
}

TEST_F(PadDriving, ThePadAloneDrivesTheBendsOfTrackOne) {
  if (!LoadTrackPhysics(1)) GTEST_SKIP() << "no generated track 1";
  raceCountdown = true;
  for (int i = 0; i < 400; ++i) StepRaceWorld(kFrame);
  raceCountdown = false;
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  // a player with a pad: the stick pushed towards the next waypoint, as far as the
  // bend asks for, no key pressed
  int target = 0;
  float turned = 0, last = Heading(trucks[0]), widest = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    if ((GetBodyPosition(trucks[0].body) - waypoints[target].position).Length() < 15)
      target = target == lastWaypoint ? 0 : target + 1;
    Vec3 to = waypoints[target].position - GetBodyPosition(trucks[0].body);
    to.y = 0;
    float share = std::clamp(-2.0f * YawDifference(trucks[0].flatForward, to), -1.0f, 1.0f);
    if (i % 6 == 0) Stick(std::fabs(share) < 0.02f ? 0.0f : std::copysign(0.15f + 0.85f * std::fabs(share), share));
    widest = std::fmax(widest, std::fabs(padSteer));
    StepRaceWorld(kFrame);
    float now = Heading(trucks[0]);
    turned += std::fabs(std::remainder(now - last, 2.0f * float(M_PI)));
    last = now;
  }
  EXPECT_FALSE(keys[kKeyLeft] || keys[kKeyRight]) << "a steering key held";
  std::printf("[ pad ] track 1 in 60 s: %d checkpoints, heading turned %.1f rad, widest stick %.2f\n",
              trucks[0].checkpointsPassed, turned, widest);
  EXPECT_GE(trucks[0].checkpointsPassed, 3) << "the pad drives the course as the keys do";
  EXPECT_GT(turned, 6.0f) << "through the bends, not down a straight";
  EXPECT_GT(widest, 0.25f);
  Stick(0);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  UnloadTrackPhysics();
}

TEST_F(PadDriving, TriggersAndButtonsActAsTheirKeysBesideTheKeyboard) {
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  EXPECT_TRUE(keys[kKeyUp]) << "the right trigger accelerates";
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
  EXPECT_FALSE(keys[kKeyUp]);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
  EXPECT_TRUE(keys[kKeyDown]) << "the left trigger brakes and reverses";
  // the keyboard's down arrow held too: letting go of the trigger keeps it held
  WindowMessage key;
  key.type = MessageType::KeyDown;
  key.key = kKeyDown;
  WindowProc(key);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
  EXPECT_TRUE(keys[kKeyDown]);
  key.type = MessageType::KeyUp;
  WindowProc(key);
  EXPECT_FALSE(keys[kKeyDown]);

  // Start pauses the race as Escape does, Y switches the camera as C does
  HandleLoopKeys();
  cameraMode = 0;
  keyLatch = false;
  Button(SDL_CONTROLLER_BUTTON_Y, true);
  Button(SDL_CONTROLLER_BUTTON_Y, false);
  HandleLoopKeys();
  EXPECT_EQ(cameraMode, 1);
  // X shows and hides the ghost as G does
  const bool ghostBefore = ghostShown;
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Button(SDL_CONTROLLER_BUTTON_X, false);
  HandleLoopKeys();
  EXPECT_EQ(ghostShown, !ghostBefore);
  ghostShown = ghostBefore;
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Button(SDL_CONTROLLER_BUTTON_START, false);
  HandleLoopKeys();
  EXPECT_EQ(gameState, 4);

  // in the menus: the d-pad and the stick move the carousel, A selects, B goes back
  gameState = shownMenu = 1;
  menuFade = 1.0f;
  menuItem = 0;
  menuItemCount = 4;
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(menuItem, 1);
  Stick(1.0f);
  Stick(0.8f);  // still pushed: once only
  Stick(0.0f);
  EXPECT_EQ(menuItem, 2);
  Stick(-1.0f);
  Stick(0.0f);
  EXPECT_EQ(menuItem, 1);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(menuItem, 0);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(gameState, 20) << "A on \" Competitions\"";
  shownMenu = 20;  // faded in
  menuFade = 1.0f;
  Button(SDL_CONTROLLER_BUTTON_B, true);
  Button(SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_EQ(gameState, 1) << "B picks \"     Back\"";
}

}  // namespace
