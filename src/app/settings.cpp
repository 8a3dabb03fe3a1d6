// The settings file base/menu.inf (6 integers) and the career file base/career.inf
// (177 integers): 32-bit little-endian, no header. Booleans are written as 0 or 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "app/platform.h"
#include "game/game.h"

int resolutionIndex = 1;
int screenWidth = 800;
int screenHeight = 600;
int colorBits = 32;
int depthBits = 24;
bool soundOn = true;
bool musicOn = true;
int reservedSetting = 0;
int blurWidth = 256;
int blurHeight = 256;

bool carUnlocked[18];
int carUpgrades[18][6];
TrackRecord trackRecords[24];
int tracksOpen = 1;
int careerPoints = 0;
int careerMoney = 350;

const char* const kSettingsPath = "./base/menu.inf";
const char* const kCareerPath = "base/career.inf";

// far above anything a career can reach, far below where the award sums overflow
static const int kCareerValueLimit = 1000000000;

static const int kResolutions[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

bool ResolutionSize(int index, int* width, int* height) {
  if (index < 0 || index > 4) return false;
  *width = kResolutions[index][0];
  *height = kResolutions[index][1];
  return true;
}

int DefaultResolutionIndex() {
  // the largest of the five that the display offers; 800 x 600 when none is listed
  for (int i = 4; i >= 0; --i)
    if (IsDisplayModeAvailable(kResolutions[i][0], kResolutions[i][1])) return i;
  return 1;
}

static int32_t GetInt(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

static void PutInt(unsigned char* p, int32_t value) {
  uint32_t v = uint32_t(value);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

static void ApplyDefaultSettings() {
  resolutionIndex = DefaultResolutionIndex();
  colorBits = 32;
  depthBits = 24;
  soundOn = true;
  musicOn = true;
  reservedSetting = 0;
}

bool DecodeSettings(const unsigned char* data, long size) {
  if (!data || size < 24) return false;
  resolutionIndex = GetInt(data);
  colorBits = GetInt(data + 4);
  depthBits = GetInt(data + 8);
  soundOn = GetInt(data + 12) != 0;
  musicOn = GetInt(data + 16) != 0;
  reservedSetting = GetInt(data + 20);
  return true;
}

void EncodeSettings(unsigned char out[24]) {
  PutInt(out, resolutionIndex);
  PutInt(out + 4, colorBits);
  PutInt(out + 8, depthBits);
  PutInt(out + 12, soundOn ? 1 : 0);
  PutInt(out + 16, musicOn ? 1 : 0);
  PutInt(out + 20, reservedSetting);
}

void SetNewCareerValues() {
  for (int i = 0; i < 18; ++i) carUnlocked[i] = i < 4;
  std::memset(carUpgrades, 0, sizeof carUpgrades);
  for (TrackRecord& r : trackRecords) r.bestPlace = 0;  // the flags keep their values
  tracksOpen = 1;
  careerPoints = 0;
  careerMoney = 350;
}

bool DecodeCareer(const unsigned char* data, long size) {
  if (!data || size < 708) return false;
  const unsigned char* p = data;
  for (int i = 0; i < 18; ++i, p += 4) carUnlocked[i] = GetInt(p) != 0;
  for (int v = 0; v < 18; ++v)
    for (int u = 0; u < 6; ++u, p += 4) carUpgrades[v][u] = GetInt(p);
  for (int t = 0; t < 24; ++t) {
    trackRecords[t].flag = GetInt(p);
    trackRecords[t].bestPlace = GetInt(p + 4);
    p += 8;
  }
  tracksOpen = GetInt(p);
  careerPoints = GetInt(p + 4);
  careerMoney = GetInt(p + 8);
  // The game only ever writes values in these ranges. A damaged file must not make
  // the track carousel run for ever, turn its back item into a race, or make the
  // award sums overflow.
  tracksOpen = std::clamp(tracksOpen, 1, 15);
  careerPoints = std::clamp(careerPoints, 0, kCareerValueLimit);
  careerMoney = std::clamp(careerMoney, 0, kCareerValueLimit);
  for (auto& upgrades : carUpgrades)
    for (int& level : upgrades) level = std::clamp(level, 0, 100);
  return true;
}

void EncodeCareer(unsigned char out[708]) {
  unsigned char* p = out;
  for (int i = 0; i < 18; ++i, p += 4) PutInt(p, carUnlocked[i] ? 1 : 0);
  for (int v = 0; v < 18; ++v)
    for (int u = 0; u < 6; ++u, p += 4) PutInt(p, carUpgrades[v][u]);
  for (int t = 0; t < 24; ++t) {
    PutInt(p, trackRecords[t].flag);
    PutInt(p + 4, trackRecords[t].bestPlace);
    p += 8;
  }
  PutInt(p, tracksOpen);
  PutInt(p + 4, careerPoints);
  PutInt(p + 8, careerMoney);
}

// Reads up to max bytes of a file; returns the count read, -1 when it cannot be opened.
static long ReadSmallFile(const char* path, unsigned char* buffer, long max) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  long n = long(std::fread(buffer, 1, size_t(max), f));
  std::fclose(f);
  return n;
}

void ReadSettings() {
  unsigned char data[24];
  long n = ReadSmallFile(kSettingsPath, data, sizeof data);
  if (!DecodeSettings(data, n)) ApplyDefaultSettings();
  if (!ResolutionSize(resolutionIndex, &screenWidth, &screenHeight)) {
    resolutionIndex = DefaultResolutionIndex();
    ResolutionSize(resolutionIndex, &screenWidth, &screenHeight);
  }
}

void ReadCareer() {
  unsigned char data[708];
  long n = ReadSmallFile(kCareerPath, data, sizeof data);
  if (!DecodeCareer(data, n)) {
    for (TrackRecord& r : trackRecords) r.flag = 0;
    SetNewCareerValues();
  }
}

bool SaveFileAtomically(const char* path, const void* data, unsigned long size) {
  // the temporary file lives beside the target so that the rename stays on one file system
  std::string temp = std::string(path) + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

bool WriteSettings() {
  if (optionsAccepted) {
    // only an accepted options screen changes the stored resolution
    for (int i = 0; i < 5; ++i)
      if (kResolutions[i][0] == screenWidth) resolutionIndex = i;
  }
  unsigned char data[24];
  EncodeSettings(data);
  return SaveFileAtomically(kSettingsPath, data, sizeof data);
}

bool WriteCareer() {
  unsigned char data[708];
  EncodeCareer(data);
  return SaveFileAtomically(kCareerPath, data, sizeof data);
}
