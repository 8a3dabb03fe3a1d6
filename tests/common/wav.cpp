/*
 * Builds a mono WAV in memory, a 44-byte header and then the samples, and can write it to disk.
 */
#include "common/wav.h"

#include "common/bytes.h"
#include "common/files.h"

namespace testcommon {

std::vector<unsigned char> MonoWavBytes(const std::vector<int16_t>& samples, int rate) {
  std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the first 8 bytes: 36 header bytes plus 2 per sample, so 100 samples
  // give 236.
  PutU32(out, uint32_t(36 + samples.size() * 2));
  for (char c : std::string("WAVEfmt ")) out.push_back((unsigned char)c);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, uint32_t(rate));
  PutU32(out, uint32_t(rate * 2));
  PutU16(out, 2);
  PutU16(out, 16);
  for (char c : std::string("data")) out.push_back((unsigned char)c);
  PutU32(out, uint32_t(samples.size() * 2));
  for (int16_t s : samples) PutU16(out, uint16_t(s));
  return out;
}

bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  return WriteFileBytes(path, MonoWavBytes(samples, rate));
}

}  // namespace testcommon
