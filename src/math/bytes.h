// Little-endian values in byte buffers, of which every file the game reads and the
// content generator writes is made. Header only: the generator uses it as well.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

inline uint16_t GetLe16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetLe32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetLeI32(const unsigned char* p) { return int32_t(GetLe32(p)); }
inline float GetLeF32(const unsigned char* p) {
  uint32_t bits = GetLe32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

inline void SetLe16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void SetLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void SetLeF32(unsigned char* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  SetLe32(p, bits);
}

inline void AppendLe16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void AppendLe32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void AppendLeF32(std::vector<unsigned char>& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  AppendLe32(out, bits);
}
