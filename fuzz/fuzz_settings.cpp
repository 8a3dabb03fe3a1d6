// Settings and career readers, straight from the bytes and through the files the
// game reads at start-up: whatever the file holds, the resolution ends up one of
// the five, a short file gives the defaults and is kept aside whole, a short career
// or one no play could reach gives a new career and is kept aside whole, and any
// other file is written back as read (settings: booleans as 0 or 1, values the game
// never writes brought to those it does).
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "saves/saves.h"

// the window layer's answers: a display that offers up to 1024 x 768, boxes read at once
bool IsDisplayModeAvailable(int width, int height) { return width <= 1024 && height <= 768; }
MessageBoxAnswer PlatformMessageBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  return MessageBoxAnswer::Ok;
}

namespace {

void WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f) abort();
  if (size && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

int32_t Int(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool IsBooleanSlot(size_t i) { return i == 3 || i == 4; }

// A short file is moved aside whole; the next input must find the name free again.
void CheckKeptAside(const char* path, const uint8_t* data, size_t size) {
  std::string aside = std::string(path) + ".damaged";
  FILE* f = std::fopen(aside.c_str(), "rb");
  if (!f) abort();
  std::vector<uint8_t> kept(size + 1);
  size_t n = std::fread(kept.data(), 1, kept.size(), f);
  std::fclose(f);
  if (n != size || (size && std::memcmp(kept.data(), data, size) != 0)) abort();
  std::remove(aside.c_str());
}

void CheckSettings(const uint8_t* data, size_t size) {
  WriteFile(kSettingsPath, data, size);
  ReadSettings();
  int w = 0, h = 0;
  if (!ResolutionSize(resolutionIndex, &w, &h) || w != screenWidth || h != screenHeight) abort();
  if (size < 24) {
    if (colorBits != 32 || depthBits != 24 || !soundOn || !musicOn) abort();
    CheckKeptAside(kSettingsPath, data, size);
    return;
  }
  unsigned char out[24];
  EncodeSettings(out);
  for (size_t i = 0; i < 6; ++i) {
    int32_t in = Int(data + 4 * i), back = Int(out + 4 * i);
    if (IsBooleanSlot(i)) in = in != 0;
    // an index outside the table is replaced by the display's default
    if (i == 0 && (in < 0 || in > 4)) continue;
    // colour and depth only as the options screen offers them
    if (i == 1 && in != 16 && in != 32) in = 32;
    if (i == 2 && in != 16 && in != 24) in = 24;
    if (in != back) abort();
  }
}

void CheckCareer(const uint8_t* data, size_t size) {
  WriteFile(kCareerPath, data, size);
  ReadCareer();
  if (!CareerCouldComeFromPlay(data, long(size))) {
    if (tracksOpen != 1 || careerPoints != 0 || careerMoney != 350 || !carUnlocked[0] || carUnlocked[4]) abort();
    CheckKeptAside(kCareerPath, data, size);
    return;
  }
  // a career play could have reached is written back exactly as read
  unsigned char out[708];
  EncodeCareer(out);
  if (std::memcmp(out, data, 708) != 0) abort();
}

char workDir[] = "/tmp/th_fuzz_settings_XXXXXX";

void RemoveWorkDir() {
  std::remove(kSettingsPath);
  std::remove(kCareerPath);
  std::remove("base/menu.inf.damaged");
  std::remove("base/career.inf.damaged");
  rmdir("base");
  rmdir(workDir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // the readers use paths below the working directory: give them a private one
  // (so the corpus and artifact paths given to the harness must be absolute)
  if (!mkdtemp(workDir) || chdir(workDir) != 0 || mkdir("base", 0755) != 0) abort();
  std::atexit(RemoveWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // straight from the fuzzer's buffer, which ends exactly at size
  DecodeSettings(data, long(size));
  DecodeCareer(data, long(size));
  CheckSettings(data, size);
  CheckCareer(data, size);
  return 0;
}
