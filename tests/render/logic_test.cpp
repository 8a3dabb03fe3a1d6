// Rules of the renderer that need no GL context: matrices, rain, particles, wheel
// placement, garage angles, extension lists.
#include <gtest/gtest.h>

#include <cmath>

#include "game/frame_clock.h"
#include "math/random.h"
#include "render/fixtures.h"
#include "render/render_local.h"
#include "saves/saves.h"

using namespace fixture;

namespace {

void ExpectMatrixNear(const Mat4& a, const Mat4& b, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(InvertMatrix4, BodyTurnedNinetyDegreesAboutY) {
  // the first diagonal element is 0: plain elimination would divide by it
  Transform body(Mat3::RotationY(kPi / 2), Vec3(3, 1, -2));
  Mat4 m = Mat4::FromTransform(body);
  ASSERT_NEAR(m.At(0, 0), 0.0f, 1e-6f);
  Mat4 inverse = m;
  InvertMatrix4(inverse);
  ExpectMatrixNear(inverse * m, Mat4::Identity(), 1e-5f);
  // a world point maps back into the body's frame
  Vec3 local = inverse.TransformPoint(body.Apply(Vec3(1, 2, 3)));
  EXPECT_NEAR(local.x, 1, 1e-5f);
  EXPECT_NEAR(local.y, 2, 1e-5f);
  EXPECT_NEAR(local.z, 3, 1e-5f);
}

TEST(InvertMatrix4, GeneralPlacementsAndIdentity) {
  const Transform cases[] = {
      Transform(),
      Transform(Mat3::FromAngles(0.3f, -1.2f, 2.0f), Vec3(100, -5, 42)),
      Transform(Mat3::RotationX(kPi / 2), Vec3(0, 0, 1)),
      Transform(Mat3::RotationZ(kPi), Vec3(-7, 8, 9)),
  };
  for (const Transform& t : cases) {
    Mat4 m = Mat4::FromTransform(t);
    Mat4 inverse = m;
    InvertMatrix4(inverse);
    ExpectMatrixNear(m * inverse, Mat4::Identity(), 2e-5f);
  }
}

TEST(BoxOutsideView, OnlyBoxesWhollyBeyondOneSideAreLeftOut) {
  // 90 degrees, square, near 1, far 100; the eye at (10, 0, 0) looking down -z
  const float a = -101.0f / 99.0f, b = -200.0f / 99.0f;
  const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, -1, 0, 0, b, 0};
  const float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, 0, 0, 1};
  float clip[16];
  ClipMatrix(projection, modelView, clip);
  struct Case {
    float centre[3], half;
    bool outside;
    const char* what;
  };
  const Case cases[] = {
      {{10, 0, -5}, 1, false, "ahead of the eye (beside it were the eye at the origin)"},
      {{10, 0, 5}, 1, true, "behind the eye"},
      {{-20, 0, -5}, 1, true, "far to the left"},
      {{10, 40, -20}, 1, true, "far above"},
      {{10, 0, -150}, 1, true, "past the far plane"},
      {{10, 0, -0.5f}, 0.2f, true, "between the eye and the near plane"},
      {{10, 0, 0}, 3, false, "around the eye, across the near plane"},
      {{5, 0, -5}, 1.5f, false, "across the left side"},
      {{10, 0, -99}, 2, false, "across the far plane"},
  };
  for (const Case& c : cases) {
    const float lo[3] = {c.centre[0] - c.half, c.centre[1] - c.half, c.centre[2] - c.half};
    const float hi[3] = {c.centre[0] + c.half, c.centre[1] + c.half, c.centre[2] + c.half};
    EXPECT_EQ(BoxOutsideView(clip, lo, hi), c.outside) << c.what;
  }
}

TEST(ExtensionList, WholeEntriesOnly) {
  EXPECT_TRUE(HasExtension("GL_EXT_texture_env_combine GL_ARB_multitexture", "GL_ARB_multitexture"));
  EXPECT_TRUE(HasExtension("GL_ARB_multitexture", "GL_ARB_multitexture"));
  EXPECT_TRUE(HasExtension("GL_A GL_ARB_multitexture ", "GL_ARB_multitexture"));
  EXPECT_FALSE(HasExtension("GL_ARB_multitexture_extra GL_B", "GL_ARB_multitexture"));
  EXPECT_FALSE(HasExtension("XGL_ARB_multitexture", "GL_ARB_multitexture"));
  EXPECT_FALSE(HasExtension("", "GL_ARB_multitexture"));
  EXPECT_FALSE(HasExtension(nullptr, "GL_ARB_multitexture"));
}

TEST(Rain, DropsRespawnOnlyBelowFourUnderTheCentre) {
  const Hundredths step = 2.5f;  // a fall of exactly one unit
  const Vec3 centre(10, 50, -20);
  rainDrops[0].position = Vec3(1, 47, 2);     // lands exactly on 46: stays
  rainDrops[1].position = Vec3(1, 46.5f, 2);  // lands on 45.5: respawned
  for (int i = 2; i < 1200; ++i) rainDrops[i].position = Vec3(0, 1000, 0);
  MoveRainDrops(centre, step);
  EXPECT_EQ(rainDrops[0].position.y, 46.0f);
  EXPECT_EQ(rainDrops[0].position.x, 1.0f);
  const Vec3& p = rainDrops[1].position;
  EXPECT_GE(p.y, 70.0f);
  EXPECT_LE(p.y, 79.0f);
  EXPECT_GE(p.x, centre.x - 50);
  EXPECT_LT(p.x, centre.x + 50);
  EXPECT_GE(p.z, centre.z - 50);
  EXPECT_LT(p.z, centre.z + 50);
  EXPECT_EQ(rainDrops[2].position.y, 999.0f);
}

TEST(Rain, ScatteredAroundTheOrigin) {
  SeedGameRandom(7);
  ScatterRainDrops();
  for (const RainDrop& d : rainDrops) {
    ASSERT_GE(d.position.x, -50);
    ASSERT_LE(d.position.x, 49);
    ASSERT_GE(d.position.y, -4);
    ASSERT_LE(d.position.y, 19);
  }
}

// ---- particle effects -------------------------------------------------------------------

Bytes EffectFile(int count, int spreadY, int fadeRange) {
  Bytes b;
  PutI32(b, count);
  PutI32(b, 0);     // superseded blend mode
  PutF32(b, 2.0f);  // maxSize
  PutF32(b, 0.0f);  // drift
  PutF32(b, 1.0f);
  PutF32(b, 0.0f);
  for (int i = 0; i < 3; ++i) PutF32(b, 1.0f);  // velocityScale
  PutF32(b, 1.0f);                              // fadeScale
  PutI32(b, 10);                                // spawnSpread
  PutI32(b, spreadY);
  PutI32(b, 10);
  for (int i = 0; i < 3; ++i) PutF32(b, 5.0f);  // spawnOffset
  PutI32(b, fadeRange);
  PutF32(b, 1000.0f);  // fadeDivisor
  PutF32(b, 0.01f);    // fadeBase
  PutF32(b, 0.1f);     // sizeGrowth
  PutF32(b, 0.5f);     // initialSize
  PutF32(b, 0.0f);     // speedDecay
  PutF32(b, 0.75f);    // spawnAlpha
  PutI32(b, 1);        // blendMode
  return b;
}

TEST(Effect, ReadsTheTwentyFourValues) {
  ParticleEffect e;
  Bytes file = EffectFile(20, 10, 10);
  ASSERT_TRUE(ParseEffect(e, file.data(), long(file.size())));
  EXPECT_EQ(e.count, 20);
  EXPECT_EQ(e.blendMode, 1);
  EXPECT_EQ(e.drift.y, 1.0f);
  EXPECT_EQ(e.spawnSpread[1], 10);
  EXPECT_EQ(e.spawnOffset.z, 5.0f);
  EXPECT_EQ(e.fadeDivisor, 1000.0f);
  EXPECT_EQ(e.spawnAlpha, 0.75f);
  EXPECT_FALSE(e.respawn);
  for (int i = 0; i < e.count; ++i) {
    EXPECT_EQ(e.particles[i].alpha, 0.0f);
    EXPECT_EQ(e.particles[i].size, 0.5f);
    EXPECT_EQ(e.particles[i].speedFactor, 0.75f);
    EXPECT_GE(e.particles[i].fadeRate, 0.01f);
    EXPECT_LT(e.particles[i].fadeRate, 0.01f + 0.01f);
  }
}

TEST(Effect, RefusesZeroRangesShortFilesAndBadCounts) {
  const Bytes good = EffectFile(20, 10, 10);
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"fadeRange 0", EffectFile(20, 10, 0)},
      {"spawnSpread y 0", EffectFile(20, 0, 10)},
      {"95 bytes", Bytes(good.begin(), good.end() - 1)},
      {"negative count", EffectFile(-1, 10, 10)},
      {"huge count", EffectFile(1 << 30, 10, 10)},
  };
  for (const auto& c : cases) {
    ParticleEffect e;
    EXPECT_FALSE(ParseEffect(e, c.file.data(), long(c.file.size()))) << c.what;
    EXPECT_EQ(e.particles, nullptr) << c.what;
  }
}

TEST(Effect, SubStepsFollowTheFrameTime) {
  // one step per 2.5 hundredths of a second, at least one, at most six
  const struct {
    float dt;
    int steps;
  } cases[] = {{0.0f, 1}, {1.7f, 1}, {2.5f, 2}, {5.0f, 3}, {12.4f, 5}, {30.0f, 6}};
  for (const auto& c : cases) EXPECT_EQ(EffectSubSteps(c.dt), c.steps) << c.dt;

  // the steps show in the motion: drift 1 per step on y, speed factor 0.75
  for (const auto& c : {std::make_pair(1.7f, 1), std::make_pair(5.0f, 3)}) {
    ParticleEffect e;
    Bytes file = EffectFile(1, 10, 10);
    ASSERT_TRUE(ParseEffect(e, file.data(), long(file.size())));
    UpdateEffect(e, c.first, 0, 0, 0);
    float expected = 0;
    for (int k = 1; k <= c.second; ++k) expected += float(k) * 0.75f;
    EXPECT_FLOAT_EQ(e.particles[0].offset.y, expected) << "dt " << c.first;
  }
}

TEST(Effect, RespawnOnlyWhenSwitchedOn) {
  ParticleEffect e;
  Bytes file = EffectFile(4, 10, 10);
  ASSERT_TRUE(ParseEffect(e, file.data(), long(file.size())));
  UpdateEffect(e, 1, 0, 0, 0);  // alphas fall below 0; nothing is reborn
  for (int i = 0; i < 4; ++i) EXPECT_LT(e.particles[i].alpha, 0.0f);
  e.respawn = true;
  e.spawnAlpha = 1.0f;
  UpdateEffect(e, 1, 100, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const ParticleEffect::Particle& p = e.particles[i];
    EXPECT_EQ(p.alpha, 1.0f);
    EXPECT_EQ(p.speedFactor, 1.0f);
    EXPECT_EQ(p.size, 0.5f);
    // random 0..9 minus offset 5 plus the base velocity
    EXPECT_GE(p.velocity.x, 95.0f);
    EXPECT_LE(p.velocity.x, 104.0f);
  }
}

// ---- wheels and the garage ---------------------------------------------------------------

TEST(WheelPlacement, AxlesSteeringAndSides) {
  const float front = 3.77f, rear = 4.29f;  // vehicle 0
  Mat4 frontRight = WheelPlacement(front, rear, 0, 0.65f, 0, 0.5f);
  Mat4 rearLeft = WheelPlacement(front, rear, 3, 1.0f, 0, 0.5f);
  EXPECT_NEAR(frontRight.At(0, 3), 1.738f, 1e-3f);
  EXPECT_NEAR(rearLeft.At(0, 3), -1.978f, 1e-3f);
  EXPECT_NEAR(frontRight.At(2, 3), 1.08f, 1e-6f);
  EXPECT_NEAR(rearLeft.At(2, 3), -1.08f, 1e-6f);
  // fully compressed 0.2 below the body centre, hanging free 0.55 below
  EXPECT_NEAR(frontRight.At(1, 3), -0.2f, 1e-6f);
  EXPECT_NEAR(rearLeft.At(1, 3), -0.55f, 1e-6f);
  // steer 0.5 turns the front wheel 28.662 degrees about y; the rear wheel only
  // turns round (180 degrees) to face the other side
  float frontAngle = std::atan2(frontRight.At(0, 2), frontRight.At(0, 0)) * 180.0f / kPi;
  EXPECT_NEAR(frontAngle, 28.662f, 1e-3f);
  EXPECT_NEAR(rearLeft.At(0, 0), -1.0f, 1e-6f);
  EXPECT_NEAR(rearLeft.At(2, 2), -1.0f, 1e-6f);
  Mat4 rearRight = WheelPlacement(front, rear, 2, 0.65f, 0, 0.5f);
  EXPECT_NEAR(rearRight.At(0, 0), 1.0f, 1e-6f);
  // the roll turns about the wheel's own z axis, in degrees
  Mat4 rolled = WheelPlacement(front, rear, 2, 0.65f, 90.0f, 0);
  EXPECT_NEAR(rolled.At(1, 0), 1.0f, 1e-6f);
}

TEST(Garage, AnglesAtTheStartClock) {
  float a, b;
  GarageAngles(40.0f, &a, &b);
  EXPECT_NEAR(a, 8.14f, 0.01f);
  EXPECT_NEAR(b, -41.03f, 0.01f);
  Mat4 wheel = GarageWheelPlacement(3.77f, 4.29f, 3);
  EXPECT_NEAR(wheel.At(0, 3), 1.738f, 1e-3f);
  EXPECT_NEAR(wheel.At(1, 3), -0.42f, 1e-6f);
  EXPECT_NEAR(wheel.At(0, 0), -1.0f, 1e-6f);
}

}  // namespace

namespace {

// Frames of one length for a number of seconds, through the safety net's rule.
void FramesFor(float milliseconds, float seconds, bool race = true) {
  for (float t = 0; t < seconds; t += milliseconds * 0.001f) UpdateRenderCostLevel(milliseconds, race);
}

// A machine whose frame costs a fixed part and a part that grows with the scene's
// pixels, as the net sees it frame by frame.
float ModelFrame(float fixedMs, float fullSceneMs) {
  float s = SceneScale();
  float reflection = renderCostLevel >= 1 ? 0.25f : 1.0f;
  return fixedMs + fullSceneMs * (s * s) * 0.9f + fullSceneMs * 0.1f * reflection;
}

void ModelFramesFor(float fixedMs, float fullSceneMs, float seconds) {
  for (float t = 0; t < seconds;) {
    float ms = ModelFrame(fixedMs, fullSceneMs);
    UpdateRenderCostLevel(ms, true);
    t += ms * 0.001f;
  }
}

TEST(RenderCost, TheScaleStepsDownWhileFramesAreSlowAndBackUpWhenTheyAreFast) {
  renderCostLevelHeld = false;
  ResetRenderCost();
  resolutionIndex = 1;  // 800 x 600
  FramesFor(30, 20);    // under the budget: the full picture stays
  EXPECT_EQ(renderCostLevel, 0);
  EXPECT_EQ(ReflectionSize(), 256);
  FramesFor(36, 1.5f);  // over the budget, not yet two seconds (half the last frames first)
  EXPECT_EQ(renderCostLevel, 0);
  FramesFor(36, 1.0f);
  EXPECT_EQ(renderCostLevel, 1);  // first the reflection image at half its size
  EXPECT_EQ(ReflectionSize(), 128);
  EXPECT_EQ(RenderScalePercent(), 100);
  // far too slow: once half of the last frames are, a level every half second
  FramesFor(80, 1.2f);
  EXPECT_EQ(renderCostLevel, 2);
  EXPECT_EQ(RenderScalePercent(), 95);
  int width = 0, height = 0;
  SceneSize(&width, &height);
  EXPECT_EQ(width, 760);
  EXPECT_EQ(height, 570);
  FramesFor(80, 60);  // a machine that stays slow ends at the lowest scale
  EXPECT_EQ(renderCostLevel, kRenderCostLevels - 1);
  EXPECT_EQ(RenderScalePercent(), 50);
  SceneSize(&width, &height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  EXPECT_EQ(GlowImageSize(256), 128);  // the glow shrinks with the scene
  // fast frames raise it again a level at a time, two seconds a level
  FramesFor(15, 1.5f);  // (the smoothing needs a few frames to come down)
  EXPECT_EQ(renderCostLevel, kRenderCostLevels - 1);
  FramesFor(15, 1.0f);
  EXPECT_EQ(renderCostLevel, kRenderCostLevels - 2);
  EXPECT_EQ(RenderScalePercent(), 55);
  FramesFor(15, 60);
  EXPECT_EQ(renderCostLevel, 0);
  EXPECT_EQ(GlowImageSize(256), 256);
  ResetRenderCost();
}

TEST(RenderCost, AFrameThatGrowsWithTheSceneSettlesUnderTheBudgetWithoutSwinging) {
  struct Case {
    float fixedMs, fullSceneMs;
    int lowest, highest;  // the per cent it may settle between
  };
  // a machine at 50 ms for the full picture, one at 80 ms, one that stays fast: each
  // at the largest scale under the budget (75 %, 50 %, 100 %) or a step below it
  const Case cases[] = {{12, 38, 70, 75}, {15, 65, 50, 50}, {8, 20, 100, 100}};
  for (const Case& c : cases) {
    renderCostLevelHeld = false;
    ResetRenderCost();
    ModelFramesFor(c.fixedMs, c.fullSceneMs, 60);
    int settled = RenderScalePercent();
    EXPECT_GE(settled, c.lowest) << c.fullSceneMs;
    EXPECT_LE(settled, c.highest) << c.fullSceneMs;
    EXPECT_LE(ModelFrame(c.fixedMs, c.fullSceneMs), 33.0f) << c.fullSceneMs;
    // once settled it stays: no level up that would go over the budget and back
    int changes = 0, level = renderCostLevel;
    for (int i = 0; i < 3000; ++i) {
      UpdateRenderCostLevel(ModelFrame(c.fixedMs, c.fullSceneMs), true);
      if (renderCostLevel != level) ++changes;
      level = renderCostLevel;
    }
    EXPECT_EQ(changes, 0) << c.fullSceneMs;
  }
  ResetRenderCost();
}

// A race whose frames hover about the budget, over it for a second and under it for
// half a second by turns, never two seconds over in one stretch: it still steps down.
// One over it as long as under it, or less, stays.
TEST(RenderCost, FramesHoveringOverTheBudgetTakeALevelDown) {
  struct Case {
    float overSeconds, underSeconds;
    bool down;
  };
  const Case cases[] = {{1.0f, 0.5f, true}, {0.5f, 1.0f, false}, {1.5f, 1.5f, false}};
  for (const Case& c : cases) {
    renderCostLevelHeld = false;
    ResetRenderCost();
    for (int i = 0; i < 4; ++i) {
      FramesFor(36, c.overSeconds);
      FramesFor(30, c.underSeconds);
    }
    EXPECT_EQ(renderCostLevel > 0, c.down) << c.overSeconds << " s over, " << c.underSeconds << " s under";
  }
  ResetRenderCost();
}

TEST(RenderCost, TheRaceKeepsItsOwnLevelApartFromTheMenus) {
  renderCostLevelHeld = false;
  ResetRenderCost();
  FramesFor(80, 3, false);  // slow menus step down
  int menuLevel = renderCostLevel;
  EXPECT_GT(menuLevel, 2);
  FramesFor(20, 0.1f, true);  // the first race starts from the full picture
  EXPECT_EQ(renderCostLevel, 0);
  FramesFor(45, 1.5f, true);
  int raceLevel = renderCostLevel;
  EXPECT_GT(raceLevel, 0);
  EXPECT_LT(raceLevel, menuLevel);
  FramesFor(20, 0.1f, false);  // back in the menus: their own level
  EXPECT_EQ(renderCostLevel, menuLevel);
  FramesFor(20, 0.1f, true);  // the next race: where the last one ended
  EXPECT_EQ(renderCostLevel, raceLevel);
  ResetRenderCost();
}

TEST(RenderCost, AHeldLevelStaysAndOneStallIsNotASlowStretch) {
  ResetRenderCost();
  FramesFor(20, 3);
  UpdateRenderCostLevel(5000, true);  // a stall of five seconds counts as one slow frame
  FramesFor(20, 3);
  EXPECT_EQ(renderCostLevel, 0);
  // nor do the stalls of a fast machine compiling a dozen shader states in a row
  for (int i = 0; i < 12; ++i) {
    UpdateRenderCostLevel(400, true);
    FramesFor(25, 0.05f);
  }
  FramesFor(25, 3);
  EXPECT_EQ(renderCostLevel, 0);
  // nor a race's first seconds with runs of three such stalls among its frames
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < 3; ++k) UpdateRenderCostLevel(300, true);
    FramesFor(25, 0.25f);
  }
  EXPECT_EQ(renderCostLevel, 0);
  renderCostLevelHeld = true;
  renderCostLevel = RenderCostLevelForPercent(75);
  EXPECT_EQ(RenderScalePercent(), 75);
  FramesFor(20, 30);
  FramesFor(20, 1, false);
  EXPECT_EQ(RenderScalePercent(), 75);
  renderCostLevelHeld = false;
  ResetRenderCost();
}

}  // namespace
