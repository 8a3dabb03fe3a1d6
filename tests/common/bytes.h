// Little-endian values, as every file of the game stores them: read from a byte
// pointer, appended to a byte buffer (a std::vector of bytes or a std::string).
#pragma once
#include <cstdint>
#include <cstring>

namespace testcommon {

inline uint16_t GetU16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t GetI32(const unsigned char* p) { return int32_t(GetU32(p)); }
inline float GetF32(const unsigned char* p) {
  uint32_t bits = GetU32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

template <class Buffer>
void PutU8(Buffer& out, unsigned v) {
  out.push_back(typename Buffer::value_type(v & 0xff));
}
template <class Buffer>
void PutU16(Buffer& out, unsigned v) {
  PutU8(out, v);
  PutU8(out, v >> 8);
}
template <class Buffer>
void PutU32(Buffer& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) PutU8(out, v >> (8 * i));
}
template <class Buffer>
void PutI32(Buffer& out, int32_t v) {
  PutU32(out, uint32_t(v));
}
template <class Buffer>
void PutF32(Buffer& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}

}  // namespace testcommon
