// Effect reader: an accepted file can be stepped without dividing by zero.
#include <cstdint>
#include <cstdlib>

#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParticleEffect effect;
  if (!ParseEffect(effect, data, long(size))) return 0;
  effect.respawn = true;
  UpdateEffect(effect, 5.0f, 1, 2, 3);
  return 0;
}
