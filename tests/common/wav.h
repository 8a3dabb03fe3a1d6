// WAV fixtures: mono 16-bit PCM files as the game's sound loader reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testcommon {

std::vector<unsigned char> MonoWavBytes(const std::vector<int16_t>& samples, int rate);
bool WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

}  // namespace testcommon
