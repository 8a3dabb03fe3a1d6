// The player's saves: the settings file (base/menu.inf) and the career file
// (base/career.inf), where the saves live, and their careful reads and atomic writes.
// prefs.h holds the settings menu.inf has no room for, records.h the records and the
// ghosts.
#pragma once
#include <string>
#include <vector>

// ---- settings (base/menu.inf), whole run -------------------------------------
extern int resolutionIndex;  // 0 640x480, 1 800x600, 2 1024x768, 3 1280x1024, 4 1600x1200
extern int screenWidth;      // pixels of the chosen resolution
extern int screenHeight;
extern int colorBits;  // 16 or 32
extern int depthBits;  // 16 or 24
extern bool soundOn;   // the game keeps the samples' switch (audio) at this
extern bool musicOn;
extern int reservedSetting;  // not used; read and written back unchanged
extern int blurWidth;        // size of the two blur render targets (256)
extern int blurHeight;

// ---- career (base/career.inf), whole run -------------------------------------
struct TrackRecord {
  int flag;       // carried unchanged
  int bestPlace;  // 0 = none yet
};
extern bool carUnlocked[18];
extern int carUpgrades[18][6];
extern TrackRecord trackRecords[24];  // entry t - 1 belongs to track t
extern int tracksOpen;                // 1..15
extern int careerPoints;
extern int careerMoney;
// The career's rules, shared by the award and the check of a career file: a first
// podium's points, a race's money (by place 1..4), and the vehicles the points unlock.
constexpr int PodiumPoints(int place) { return 125 - 25 * place; }
constexpr int RaceMoney(int place) { return 1000 - 250 * place; }
struct VehicleUnlock {
  int points, vehicle;  // careerPoints at least .points unlocks .vehicle
};
constexpr VehicleUnlock kVehicleUnlocks[8] = {{100, 4}, {200, 5}, {350, 6},  {500, 7},
                                              {650, 8}, {800, 9}, {950, 10}, {1050, 11}};
// Money stops growing here (millions of races away), so that the sum never overflows
// and a career at the limit still reads as one.
constexpr int kCareerMoneyLimit = 350 + 250 * 8000000;

// The two save files: "./base/menu.inf" and "base/career.inf" until UseSaveFolder
// moves them into the save folder.
extern const char* kSettingsPath;
extern const char* kCareerPath;
// Sets the save files into folder; while it holds none, the copies in dataBase (the
// data folder's base/) are read instead. An empty folder (none could be made) keeps
// nothing: the copies in dataBase are read and no save is tried or reported.
void UseSaveFolder(const std::string& folder, const std::string& dataBase);
// True after UseSaveFolder was given no folder.
bool SavesWithoutFolder();
// The data folder's base/ while the saves live in another folder: any save file the
// save folder has none of is read from there ("" when the saves are in base/ itself).
std::string SaveCopyFolder();
// A failed save of the records or a ghost, told once a run like the other files.
void TellRaceMemorySaveFailed(const std::string& path, int error);

// Width and height of a resolution index; false for an index outside 0..4.
bool ResolutionSize(int index, int* width, int* height);
// The resolution that fits the display best of the five (the default setting).
int DefaultResolutionIndex();
// A missing file, or anything but a regular file, gives the defaults (settings) or
// the new-career values; so does a file that cannot be read whole, which is first
// moved aside to <name>.damaged (.damaged.1, .2 ... beside earlier ones), the career
// with a message box saying where it went; so is a whole career that play could not
// have reached. Settings values the game never writes read as defaults.
void ReadSettings();
void ReadCareer();
void SetNewCareerValues();  // the career values of a new career; writes nothing
// Written through a temporary file renamed over the old one: a failed or
// interrupted save leaves the previous file intact. False when nothing was saved;
// the first failure of each file in a run is told in a message box.
// acceptedResolution: the player accepted the options screen in this run, so the
// stored resolution becomes the one drawn at (else the file keeps the stored one).
bool WriteSettings(bool acceptedResolution);
bool WriteCareer();
void ForgetSaveNotices();  // tests: the next failure is told again
// An advisory lock on base/ for the whole run. False, after a message box, when
// another game holds it; nothing is read or written to find out.
bool LockSaveFolder();
void UnlockSaveFolder();  // tests
// Byte images of the two files (24 and 708 bytes), as written.
void EncodeSettings(unsigned char out[24]);
void EncodeCareer(unsigned char out[708]);
bool DecodeSettings(const unsigned char* data, long size);  // false when short
// False, with nothing changed, for a career no play could have reached (or a short one).
bool DecodeCareer(const unsigned char* data, long size);
bool CareerCouldComeFromPlay(const unsigned char* data, long size);
// A whole regular file of at most maxBytes from the save folder (records, a ghost):
// while the save folder has none of that name, the data folder's copy is read (see
// SaveCopyFolder). False when missing, not a regular file, or longer than that.
bool ReadBoundedSaveFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes);
// SaveFileAtomically, with which all of them are written, is a service of platform.h.
// The telemetry line of the end-to-end tests, replacing the file whole so that a reader
// never sees half a line; written every frame, so not synced to disk.
bool WriteTelemetryLine(const char* path, const char* line, unsigned long length);
