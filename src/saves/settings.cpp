// The settings file base/menu.inf (6 integers) and the career file base/career.inf
// (177 integers): 32-bit little-endian, no header. Booleans are written as 0 or 1.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "math/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "saves/prefs.h"
#include "saves/saves.h"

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

const char* kSettingsPath = "./base/menu.inf";
const char* kCareerPath = "base/career.inf";

namespace {
// The save folder's paths, and the data folder's copies read while the save folder
// has none yet (an installed game's first start); empty when they are the same files.
std::string settingsPath, careerPath, settingsFallback, careerFallback;
std::string dataCopyFolder;  // the data folder's base/ while the saves live elsewhere
}  // namespace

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

static int32_t GetInt(const unsigned char* p) { return GetLeI32(p); }
static void PutInt(unsigned char* p, int32_t value) { SetLe32(p, uint32_t(value)); }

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
  // The options screen offers only these; any other value (a damaged or hand-edited
  // file) would fail every start at the pixel format, so it reads as the default.
  if (colorBits != 16 && colorBits != 32) colorBits = 32;
  if (depthBits != 16 && depthBits != 24) depthBits = 24;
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

bool CareerCouldComeFromPlay(const unsigned char* data, long size) {
  if (!data || size < 708) return false;
  int32_t v[177];
  for (int i = 0; i < 177; ++i) v[i] = GetInt(data + 4 * i);
  const int32_t* unlocked = v;
  const int32_t* upgrades = v + 18;
  const int32_t* records = v + 126;  // flag, best place, per track
  const int32_t tracks = v[174], points = v[175], money = v[176];
  // nothing in the game buys an upgrade, and every flag is the 0 or 1 it was written as
  for (int i = 0; i < 108; ++i)
    if (upgrades[i] != 0) return false;
  for (int t = 0; t < 24; ++t)
    if (records[2 * t] != 0 && records[2 * t] != 1) return false;
  // A podium is only won on an open track, and each first one opens the next, so the
  // tracks with one are always 1, 2, 3 ... in a row (at most the 15 the career offers).
  // The others have none (a stored fourth place counts as none, as in the award).
  int podiums = 0;
  int podiumPoints = 0, podiumMoney = 0;
  while (podiums < 15 && records[2 * podiums + 1] >= 1 && records[2 * podiums + 1] <= 3) {
    podiumPoints += PodiumPoints(records[2 * podiums + 1]);
    podiumMoney += RaceMoney(records[2 * podiums + 1]);
    ++podiums;
  }
  for (int t = podiums; t < 24; ++t)
    if (records[2 * t + 1] != 0 && records[2 * t + 1] != 4) return false;
  if (tracks != std::min(15, podiums + 1) || points != podiumPoints) return false;
  // vehicles 0-3 from the start, each later one exactly when its points were reached
  for (int i = 0; i < 18; ++i) {
    bool want = i < 4;
    for (const VehicleUnlock& u : kVehicleUnlocks)
      if (u.vehicle == i) want = points >= u.points;
    if (unlocked[i] != (want ? 1 : 0)) return false;
  }
  // 350 to start with, then 750, 500, 250 or 0 a race, the podium races among them
  return money >= 350 + podiumMoney && money <= kCareerMoneyLimit && (money - 350) % 250 == 0;
}

bool DecodeCareer(const unsigned char* data, long size) {
  if (!CareerCouldComeFromPlay(data, size)) return false;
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

namespace {

enum class FileState { Missing, Whole, Damaged };

// Reads a save file that should hold exactly size bytes. Anything but a regular file
// (a FIFO, a directory, a device) counts as missing and is never waited on; a
// regular file that cannot be read whole (short, unreadable) is damaged. A longer
// file is read as far as the format goes.
FileState ReadSaveFile(const char* path, unsigned char* buffer, long size) {
  std::string bytes;
  switch (PlatformReadFile(path, size, &bytes)) {
    case FileRead::Missing:
    case FileRead::NotRegular:
      return FileState::Missing;
    case FileRead::Failed:
      return FileState::Damaged;
    case FileRead::Read:
      break;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return long(bytes.size()) == size ? FileState::Whole : FileState::Damaged;
}

// Whether this run told the player that a file could not be saved (once per file).
bool settingsSaveTold = false;
bool careerSaveTold = false;
bool raceMemorySaveTold = false;
// A damaged career that could not be moved aside is never saved over.
bool careerSaveBlocked = false;
// No save folder could be made: this run keeps nothing (the player is told at start).
bool saveFolderMissing = false;

void TellSaveFailed(const char* what, const char* path, int error, bool* told) {
  if (*told) return;
  *told = true;
  PlatformMessageBox("Save",
                     std::string("The ") + what + " could not be saved to " + path + " (" + std::strerror(error) +
                         ").\nAny file saved before is kept as it was.",
                     MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
}

int saveFolderLock = -1;

// The save folder's file, or while it has none the data folder's copy (only read,
// never moved or written). A whole file whose content fails sound (when given) is
// damaged like a short one; a data copy that is either counts as none.
FileState ReadSaveOrDataCopy(const char* path, const std::string& fallback, unsigned char* data, long size,
                             bool (*sound)(const unsigned char*, long) = nullptr) {
  FileState state = ReadSaveFile(path, data, size);
  if (state == FileState::Whole && sound && !sound(data, size)) state = FileState::Damaged;
  if (state != FileState::Missing || fallback.empty()) return state;
  state = ReadSaveFile(fallback.c_str(), data, size);
  return state == FileState::Whole && (!sound || sound(data, size)) ? FileState::Whole : FileState::Missing;
}

}  // namespace

void UseSaveFolder(const std::string& folder, const std::string& dataBase) {
  if (folder.empty()) {
    // nowhere to keep them: the data folder's copies are read, nothing is written
    settingsPath = dataBase + "/menu.inf";
    careerPath = dataBase + "/career.inf";
    settingsFallback = careerFallback = dataCopyFolder = "";
    settingsSaveTold = careerSaveTold = raceMemorySaveTold = true;
    saveFolderMissing = true;
    UsePrefsFile(dataBase + "/prefs.txt", "");
  } else {
    saveFolderMissing = false;
    settingsPath = folder + "/menu.inf";
    careerPath = folder + "/career.inf";
    bool same = folder == dataBase;
    settingsFallback = same ? "" : dataBase + "/menu.inf";
    careerFallback = same ? "" : dataBase + "/career.inf";
    dataCopyFolder = same ? "" : dataBase;
    UsePrefsFile(folder + "/prefs.txt", same ? "" : dataBase + "/prefs.txt");
  }
  kSettingsPath = settingsPath.c_str();
  kCareerPath = careerPath.c_str();
}

bool SavesWithoutFolder() { return saveFolderMissing; }

std::string SaveCopyFolder() { return dataCopyFolder; }

bool ReadBoundedSaveFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes) {
  std::string read;
  if (PlatformReadFile(path, 0, &read) != FileRead::Missing || SaveCopyFolder().empty())
    return ReadBoundedFile(path, maxBytes, bytes);
  return ReadBoundedFile(SaveCopyFolder() + "/" + path.substr(path.rfind('/') + 1), maxBytes, bytes);
}

void TellRaceMemorySaveFailed(const std::string& path, int error) {
  TellSaveFailed("records", path.c_str(), error, &raceMemorySaveTold);
}

void ReadSettings() {
  unsigned char data[24];
  FileState state = ReadSaveOrDataCopy(kSettingsPath, settingsFallback, data, sizeof data);
  if (state == FileState::Damaged) PlatformMoveAside(kSettingsPath);  // kept for the curious, without a word
  if (state != FileState::Whole || !DecodeSettings(data, sizeof data)) ApplyDefaultSettings();
  if (!ResolutionSize(resolutionIndex, &screenWidth, &screenHeight)) {
    resolutionIndex = DefaultResolutionIndex();
    ResolutionSize(resolutionIndex, &screenWidth, &screenHeight);
  }
}

void ReadCareer() {
  unsigned char data[708];
  FileState state = ReadSaveOrDataCopy(kCareerPath, careerFallback, data, sizeof data, CareerCouldComeFromPlay);
  if (state == FileState::Whole && DecodeCareer(data, sizeof data)) return;
  for (TrackRecord& r : trackRecords) r.flag = 0;
  SetNewCareerValues();
  if (state != FileState::Damaged) return;
  // a career that exists but cannot be taken as one is never lost: it moves aside
  std::string aside = PlatformMoveAside(kCareerPath);
  std::string text =
      std::string("The career in ") + kCareerPath +
      " could not be read:\nthe file is cut short, unreadable, or holds values no race could have given.\n";
  if (!aside.empty()) {
    text += "A new career begins; the old file is kept as " + aside + ".";
  } else {
    careerSaveBlocked = true;
    text += "It could not be moved aside either, so it is left as it is and this run's career will not be saved.";
  }
  PlatformMessageBox("Career", text, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
}

bool WriteSettings(bool acceptedResolution) {
  if (acceptedResolution) {
    // only an accepted options screen changes the stored resolution
    for (int i = 0; i < 5; ++i)
      if (kResolutions[i][0] == screenWidth) resolutionIndex = i;
  }
  if (saveFolderMissing) return false;  // told at the start
  unsigned char data[24];
  EncodeSettings(data);
  if (SaveFileAtomically(kSettingsPath, data, sizeof data)) return true;
  TellSaveFailed("settings", kSettingsPath, errno, &settingsSaveTold);
  return false;
}

bool WriteCareer() {
  if (careerSaveBlocked || saveFolderMissing) return false;  // the player was told at the start
  unsigned char data[708];
  EncodeCareer(data);
  if (SaveFileAtomically(kCareerPath, data, sizeof data)) return true;
  TellSaveFailed("career", kCareerPath, errno, &careerSaveTold);
  return false;
}

void ForgetSaveNotices() {
  settingsSaveTold = false;
  careerSaveTold = false;
  raceMemorySaveTold = false;
  careerSaveBlocked = false;
}

namespace {

// Saves moving into a new folder (the data folder's base/ could not keep them) bring
// every kind along: a copy of each file the new folder has none of yet. The data
// folder's files stay as they are; a copy that fails leaves them to be read there.
void CarryDataCopies(const std::string& folder) {
  if (dataCopyFolder.empty() || saveFolderMissing) return;
  for (const std::string& name : SaveFileNames()) {
    std::string bytes;
    if (PlatformReadFile(folder + "/" + name, 0, &bytes) != FileRead::Missing) continue;
    // no save file comes near this; a longer one is left to the readers' own bounds
    const long kLargest = 1 << 20;
    if (PlatformReadFile(dataCopyFolder + "/" + name, kLargest + 1, &bytes) != FileRead::Read) continue;
    if (long(bytes.size()) <= kLargest) SaveFileAtomically((folder + "/" + name).c_str(), bytes.data(), bytes.size());
  }
}

}  // namespace

bool LockSaveFolder() {
  if (saveFolderLock >= 0) return true;
  std::string folder = FolderOf(kCareerPath);
  switch (PlatformLockFolder(folder, &saveFolderLock)) {
    case FolderLock::Unavailable:
      // no folder, or a file system without locks: play on as before (a copy made
      // twice at once is still whole, a temporary is left for a start with locks)
      CarryDataCopies(folder);
      return true;
    case FolderLock::HeldElsewhere:
      PlatformMessageBox("ERROR",
                         "Thunderhaul is already running with the saves in this folder (" + folder +
                             "/).\nOnly one game at a time can keep a career there.",
                         MessageBoxButtons::Ok, MessageBoxIcon::Stop);
      return false;
    case FolderLock::Taken:
      break;
  }
  // under the lock no other game can have a save under way
  for (const std::string& name : SaveFileNames()) PlatformRemoveStaleTemporaries(folder + "/" + name);
  CarryDataCopies(folder);
  return true;
}

void UnlockSaveFolder() {
  if (saveFolderLock < 0) return;
  PlatformUnlockFolder(saveFolderLock);
  saveFolderLock = -1;
}

bool WriteTelemetryLine(const char* path, const char* line, unsigned long length) {
  return SaveFileAtomically(path, line, length, false);
}
