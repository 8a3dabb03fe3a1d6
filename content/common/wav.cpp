/*
 * Assembles a whole PCM WAV file in memory, header first and samples after, and writes it in one
 * call, so unsuitable arguments are refused before the file is touched.
 */
#include "common/wav.h"

#include "common/image.h"
#include "math/bytes.h"

namespace content {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) { AppendLe16(out, uint16_t(v)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { AppendLe32(out, v); }
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}
}  // namespace

bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels) {
  if (rate <= 0 || channels <= 0 || channels > 2) return false;
  const uint64_t dataBytes = uint64_t(samples.size()) * 2;
  // Keeps header and data together within a signed 32-bit size.
  if (dataBytes > 0x7fffffffull - 44) return false;
  std::vector<uint8_t> out;
  out.reserve(size_t(44 + dataBytes));
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 1000 samples
  // give 2000 data bytes, 2036 here.
  Put32(out, uint32_t(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, uint32_t(channels));
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate * channels * 2));  // bytes per second
  Put16(out, uint32_t(channels * 2));         // block align
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, uint32_t(dataBytes));
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return WriteFileBytes(path, out.data(), out.size());
}

}  // namespace content
