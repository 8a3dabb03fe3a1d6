// The wheel-dust effect: 24 little-endian 32-bit values, 96 bytes, no header.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/image.h"
#include "math/bytes.h"
#include "textures/textures.h"

namespace content {

namespace {

// the file's values by their number
void PutInt(uint8_t* out, int index, int32_t v) { SetLe32(out + index * 4, uint32_t(v)); }
void PutFloat(uint8_t* out, int index, float f) { SetLeF32(out + index * 4, f); }

}  // namespace

bool WriteDustEffect(const std::string& baseDir) {
  uint8_t v[96] = {};
  // A respawned grain gets the wheel's backward throw of about 100 plus a random
  // part, and moves velocity x scale x speed factor per step while the factor
  // runs down from 1 in 50 steps: about 3 units back, a little up and aside.
  // Few, short-lived grains: a cloud is drawn under up to sixteen wheels a frame,
  // and blended quads close to the camera are what the software renderer pays for.
  PutInt(v, 0, 28);      // particles per cloud
  PutInt(v, 1, 0);       // old blend field, ignored by the reader
  PutFloat(v, 2, 1.3f);  // largest puff
  PutFloat(v, 3, 0.0f);  // drift: the dust rises slowly as it spreads
  PutFloat(v, 4, 0.35f);
  PutFloat(v, 5, 0.0f);
  PutFloat(v, 6, 0.0011f);  // velocity to movement, per axis
  PutFloat(v, 7, 0.0007f);
  PutFloat(v, 8, 0.0011f);
  PutFloat(v, 9, 1.0f);  // fade scale
  PutInt(v, 10, 40);     // random spread of the respawn velocity
  PutInt(v, 11, 24);
  PutInt(v, 12, 40);
  PutFloat(v, 13, 20.0f);  // centres the spread: -20..20 aside, 6..30 upwards
  PutFloat(v, 14, -6.0f);
  PutFloat(v, 15, 20.0f);
  PutInt(v, 16, 100);  // fade rate 0.011 + (0..99) / 10000 per step
  PutFloat(v, 17, 10000.0f);
  PutFloat(v, 18, 0.011f);
  PutFloat(v, 19, 0.02f);  // growth per step
  PutFloat(v, 20, 0.35f);  // size at birth
  PutFloat(v, 21, 0.02f);  // speed factor decay per step
  PutFloat(v, 22, 0.6f);   // spawn alpha (the driving code sets it every frame)
  PutInt(v, 23, 0);        // ordinary alpha blending: brown dust over the road
  return WriteFileBytes(baseDir + "/effects/dust.eff", v, sizeof(v));
}

}  // namespace content
