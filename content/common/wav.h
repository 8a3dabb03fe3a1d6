// 16-bit PCM WAV files of the content generator (the format the game's WAV loader reads).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Writes a canonical 44-byte-header RIFF/WAVE file: PCM, 16 bits, little-endian,
// interleaved when channels > 1. False when the file cannot be written.
bool WriteWav16(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels);

}  // namespace content
