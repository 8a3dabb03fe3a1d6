// Where the game's data and the player's saves live. The data folder is the one
// that holds base/: beside the executable (the build tree) first, then the folder
// the game was installed into. Saves stay where the player's saves are; new ones go
// into base/ itself when the game runs from a writable build tree, else into the
// player's home ($XDG_DATA_HOME/thunderhaul).
#pragma once
#include <string>
#include <vector>

// The installed data folder set at configure time ("" when none is known).
extern const char* const kInstalledDataFolder;

// The folder the running executable lies in ("" when it cannot be told).
std::string ExecutableFolder();

// A folder holds a usable base/ when its shaders and first textures are there.
bool HoldsUsableBase(const std::string& folder);

// The first of the candidates (empty ones skipped) that holds a usable base/;
// every folder tried is appended to looked. "" when none does.
std::string FindDataFolder(const std::vector<std::string>& candidates, std::vector<std::string>* looked);

// True when a file can be made in the folder (tried, not guessed from the mode
// bits: a read-only file system or another owner answers no even to root).
bool IsWritableFolder(const std::string& folder);

// The per-player save folder: $XDG_DATA_HOME/thunderhaul, or ~/.local/share/
// thunderhaul when XDG_DATA_HOME is unset, empty or relative; home may be "" (then
// the password database's home). Created with its parents when missing; "" when it
// cannot be made.
std::string HomeSaveFolder(const char* xdgDataHome, const char* home);

// Every file a save folder holds: menu.inf, career.inf, prefs.txt, records.inf and
// the ghosts ghost01.inf .. ghost20.inf (one per track that keeps records).
constexpr int kGhostFiles = 20;
std::vector<std::string> SaveFileNames();

// Whether a folder holds any save file (SaveFileNames; a link or an odd file of
// such a name counts).
bool HoldsSaves(const std::string& folder);

// The save folder for a data folder: where the saves already are, its base/ (when
// the data is not an installed copy: the build tree, or a folder named by
// THUNDERHAUL_DATA_DIR) before the home save folder, whether it can be written or
// not; with saves in neither, base/ when it is not installed and writable, else the
// home save folder.
std::string ChooseSaveFolder(const std::string& dataFolder, bool installed, const char* xdgDataHome, const char* home);

// The places base/ is looked for, in order: the folder named by THUNDERHAUL_DATA_DIR
// (tests run the build's game on a copy of base/; "" when unset; when set it is the
// only place, taken whenever it has a base/ at all), beside the
// executable, then the installed copies: the install prefix seen from the
// executable (<exe>/../share/thunderhaul) and the configured one. The installed ones
// come after `installedFrom` in the list.
std::vector<std::string> DataFolderCandidates(const char* namedFolder, const std::string& executableFolder,
                                              size_t* installedFrom);

// At start: finds the data folder and moves the working folder there, chooses the
// save folder. When no folder holds a usable base/, a message box names the places
// looked in and the answer is false (the game then exits non-zero).
bool LocateGameFolders();

// Set at start: the data folder (the working folder is moved there, so that every
// "base/..." path of the game opens its data) and the folder the saves go to.
extern std::string dataFolder;
extern std::string saveFolder;
