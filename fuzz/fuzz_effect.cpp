// Effect reader: an accepted file can be stepped without dividing by zero.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "render/render.h"

// the window layer's one answer the reader may ask for: a refused file's box, read at once
MessageBoxAnswer PlatformMessageBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  return MessageBoxAnswer::Ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParticleEffect effect;
  if (!ParseEffect(effect, data, long(size))) return 0;
  effect.respawn = true;
  UpdateEffect(effect, 5.0f, 1, 2, 3);
  return 0;
}
