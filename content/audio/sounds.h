// The sound generator's pieces: every sample of base/sound/ and every piece of
// base/music/, each made by one function from fixed seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/dsp.h"

namespace snd {

// Engines: the game plays them at pitch 1 for 4250 rpm, 0.35 at idle and up to
// 2.5, so each loop is recorded at about 4250 rpm and band-limited to 7 kHz
// (content above rate / 2 / 2.5 would fold back at the top pitch).
std::vector<int16_t> MakeEngine(int which);  // 0..3: en1..en4, under load
std::vector<int16_t> MakeEnginePass();       // en1's engine off the throttle

std::vector<int16_t> MakeSkid();
std::vector<int16_t> MakeRain();
std::vector<int16_t> MakeThunder();
std::vector<int16_t> MakeCrash(int weight);  // 0 scrape .. 3 heavy metal crash
std::vector<int16_t> MakePoint();
std::vector<int16_t> MakeGear();
std::vector<int16_t> MakeClick();
std::vector<int16_t> MakeHover();

// Music: stereo at kRate, a whole number of bars that loops from end to start.
struct Stereo {
  Buffer left, right;
};
constexpr int kPieceCount = 5;  // 0 = menu, 1..4 = race pieces
const char* PieceFile(int index);
Stereo RenderPiece(int index);

// Ogg Vorbis at the given quality (-0.1..1) with a fixed stream serial number,
// so the same samples give the same bytes.
bool WriteVorbis(const std::string& path, const Stereo& music, int serial, float quality);

}  // namespace snd
