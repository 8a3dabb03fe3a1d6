// Where the game's data and the player's saves live. The data folder is the one
// that holds base/: beside the executable (the build tree) first, then the folder
// the game was installed into. Saves go into base/ itself when the game runs from
// a writable build tree, else into the player's home ($XDG_DATA_HOME/thunderhaul).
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

// The save folder for a data folder: its base/ when it is the executable's own
// folder and writable, else the home save folder.
std::string ChooseSaveFolder(const std::string& dataFolder, const std::string& executableFolder,
                             const char* xdgDataHome, const char* home);

// Set at start: the data folder (the working folder is moved there, so that every
// "base/..." path of the game opens its data) and the folder the saves go to.
extern std::string dataFolder;
extern std::string saveFolder;
