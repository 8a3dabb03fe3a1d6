// Particle effects: the 96-byte effect file that describes a fixed-size cloud, and
// the motion of its particles. It needs nothing of the game but the file readers,
// the random numbers and the message box, so the effect fuzz harness stubs no game
// globals.
#include <cmath>
#include <cstring>
#include <string>

#include "math/bytes.h"
#include "math/random.h"
#include "platform/platform.h"
#include "render/render_local.h"

namespace {

// Bounds the array that a file's own count can make ParseEffect allocate.
constexpr int kMaxParticles = 65536;

// the effect file's values by their number
int32_t Int(const unsigned char* data, int index) { return GetLeI32(data + index * 4); }
float Float(const unsigned char* data, int index) { return GetLeF32(data + index * 4); }

// Drawn afresh for each particle at load and at each respawn, so the particles of one cloud do not
// fade in step. It divides by e.fadeRange as an integer, so ParseEffect must have refused a zero
// there first.
float NewFadeRate(const ParticleEffect& e) { return float(GameRandom() % e.fadeRange) / e.fadeDivisor + e.fadeBase; }

void EffectError(const char* path, const char* what) {
  PlatformMessageBox("ERROR", std::string("The particle effect file ") + path + " " + what, MessageBoxButtons::Ok,
                     MessageBoxIcon::Exclamation);
}

}  // namespace

ParticleEffect::~ParticleEffect() { delete[] particles; }

// Reads 24 four-byte values, numbers 0 to 23; bytes past the 96th are ignored. Both refusals come
// before the first write to e, so a refused file leaves the effect and its old particles as they
// were.
bool ParseEffect(ParticleEffect& e, const unsigned char* data, long size) {
  if (!data || size < 96) return false;
  int count = Int(data, 0);
  // the random draws take remainders by these: a zero would divide by zero
  int spread[3] = {Int(data, 10), Int(data, 11), Int(data, 12)};
  int fadeRange = Int(data, 16);
  if (count < 0 || count > kMaxParticles) return false;
  if (fadeRange == 0 || spread[0] == 0 || spread[1] == 0 || spread[2] == 0) return false;

  e.count = count;
  e.blendMode = Int(data, 1);
  e.maxSize = Float(data, 2);
  e.drift = Vec3(Float(data, 3), Float(data, 4), Float(data, 5));
  e.velocityScale = Vec3(Float(data, 6), Float(data, 7), Float(data, 8));
  e.fadeScale = Float(data, 9);
  for (int i = 0; i < 3; ++i) e.spawnSpread[i] = spread[i];
  e.spawnOffset = Vec3(Float(data, 13), Float(data, 14), Float(data, 15));
  e.fadeRange = fadeRange;
  e.fadeDivisor = Float(data, 17);
  e.fadeBase = Float(data, 18);
  e.sizeGrowth = Float(data, 19);
  e.initialSize = Float(data, 20);
  e.speedDecay = Float(data, 21);
  e.spawnAlpha = Float(data, 22);
  e.blendMode = Int(data, 23);  // value 1 is superseded by the last one
  e.color = Vec3(1, 1, 1);

  delete[] e.particles;
  // A count of 0 still gets one element, so particles is non-null after every successful parse.
  e.particles = new ParticleEffect::Particle[count > 0 ? count : 1];
  for (int i = 0; i < count; ++i) {
    ParticleEffect::Particle& p = e.particles[i];
    p.alive = true;
    // With alpha at 0, the first sub-step that fades takes it below zero, and a respawning effect
    // then gives the particle its real starting velocity.
    p.alpha = 0;
    p.fadeRate = NewFadeRate(e);
    p.offset = Vec3();
    p.velocity = Vec3();
    p.size = e.initialSize;
    p.speedFactor = e.spawnAlpha;
  }
  return true;
}

// The size is tested here as well as in ParseEffect so that a short file gets its own message;
// what ParseEffect still refuses is a range or the count.
bool ReadEffect(ParticleEffect& effect, const char* path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file) || file.size() < 96) {
    EffectError(path, "is missing or shorter than 96 bytes.");
    return false;
  }
  if (!ParseEffect(effect, file.data(), long(file.size()))) {
    EffectError(path, "has a zero random range or a bad particle count.");
    return false;
  }
  return true;
}

// The result stays within 1 to 6: dt 0 gives 1, dt 5 gives 2 + 1 = 3, and dt 20 gives 9, cut to 6.
int EffectSubSteps(float dt) {
  int k = int(std::trunc(0.4f * dt)) + 1;
  if (k < 1) k = 1;
  if (k > 6) k = 6;
  return k;
}

// Time enters only through the number of sub-steps; each one applies the file's rates whole, not
// scaled by dt.
void UpdateEffect(ParticleEffect& e, float dt, float bx, float by, float bz) {
  if (!e.particles) return;
  int steps = EffectSubSteps(dt);
  for (int i = 0; i < e.count; ++i) {
    ParticleEffect::Particle& p = e.particles[i];
    for (int k = 0; k < steps; ++k) {
      p.velocity += e.drift;
      if (p.speedFactor > 0) p.speedFactor -= e.speedDecay;
      p.offset.x += p.velocity.x * e.velocityScale.x * p.speedFactor;
      p.offset.y += p.velocity.y * e.velocityScale.y * p.speedFactor;
      p.offset.z += p.velocity.z * e.velocityScale.z * p.speedFactor;
      p.alpha -= p.fadeRate * e.fadeScale;
      if (p.size < e.maxSize) p.size += e.sizeGrowth;
      // Without respawn the alpha just keeps falling and the particle goes on moving.
      if (p.alpha < 0 && e.respawn) {
        p.alpha = e.spawnAlpha;
        p.fadeRate = NewFadeRate(e);
        p.offset = Vec3();
        // A remainder of 7 with an offset of 5 and bx 1 starts the particle at 3.
        p.velocity.x = float(GameRandom() % e.spawnSpread[0]) - e.spawnOffset.x + bx;
        p.velocity.y = float(GameRandom() % e.spawnSpread[1]) - e.spawnOffset.y + by;
        p.velocity.z = float(GameRandom() % e.spawnSpread[2]) - e.spawnOffset.z + bz;
        p.size = e.initialSize;
        p.speedFactor = 1;
      }
    }
  }
}
