// Finding the data folder and choosing the save folder.
#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

#ifndef TH_DATA_FOLDER
#define TH_DATA_FOLDER ""
#endif

const char* const kInstalledDataFolder = TH_DATA_FOLDER;

std::string dataFolder;
std::string saveFolder;

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; the last folder private to the player, the ones above it as usual
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  if (mkdir(path.c_str(), 0700) == 0) return true;
  return errno == EEXIST && IsDirectory(path);
}

}  // namespace

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::string path(buffer, size_t(n));
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

bool HoldsUsableBase(const std::string& folder) {
  if (folder.empty()) return false;
  return IsRegularFile(folder + "/base/shaders/LightPS.glsl") && IsRegularFile(folder + "/base/textures/tex00.tga");
}

std::string FindDataFolder(const std::vector<std::string>& candidates, std::vector<std::string>* looked) {
  for (const std::string& folder : candidates) {
    if (folder.empty()) continue;
    if (looked) looked->push_back(folder);
    if (HoldsUsableBase(folder)) return folder;
  }
  return "";
}

bool IsWritableFolder(const std::string& folder) {
  std::string probe = folder + "/.write-probe-" + std::to_string(long(getpid()));
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

std::vector<std::string> SaveFileNames() {
  std::vector<std::string> names = {"menu.inf", "career.inf", "prefs.txt", "records.inf"};
  for (int track = 1; track <= kGhostFiles; ++track) {
    char name[32];
    std::snprintf(name, sizeof name, "ghost%02d.inf", track);
    names.push_back(name);
  }
  return names;
}

bool HoldsSaves(const std::string& folder) {
  for (const std::string& name : SaveFileNames()) {
    struct stat st;
    if (lstat((folder + "/" + name).c_str(), &st) == 0) return true;
  }
  return false;
}

namespace {

// $XDG_DATA_HOME/thunderhaul or ~/.local/share/thunderhaul, not made; "" when no home is known
std::string HomeSaveFolderName(const char* xdgDataHome, const char* home) {
  std::string root;
  if (xdgDataHome && xdgDataHome[0] == '/') {
    root = xdgDataHome;
  } else {
    std::string homeFolder = home && home[0] == '/' ? home : "";
    if (homeFolder.empty()) {
      const passwd* entry = getpwuid(getuid());
      if (entry && entry->pw_dir && entry->pw_dir[0] == '/') homeFolder = entry->pw_dir;
    }
    if (homeFolder.empty()) return "";
    root = homeFolder + "/.local/share";
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + "/thunderhaul";
}

}  // namespace

std::string HomeSaveFolder(const char* xdgDataHome, const char* home) {
  std::string folder = HomeSaveFolderName(xdgDataHome, home);
  return !folder.empty() && MakeFolders(folder) ? folder : "";
}

std::string ChooseSaveFolder(const std::string& data, bool installed, const char* xdgDataHome, const char* home) {
  // The saves stay where the player's saves already are: a base/ holding them keeps
  // them even when it can no longer be written (each failed save is then told), as a
  // silent move would start a second career beside the first.
  std::string base = data + "/base";
  bool ownBase = !data.empty() && !installed;
  if (ownBase && HoldsSaves(base)) return base;
  std::string homeFolder = HomeSaveFolderName(xdgDataHome, home);
  if (!homeFolder.empty() && HoldsSaves(homeFolder)) return homeFolder;
  if (ownBase && IsWritableFolder(base)) return base;
  return HomeSaveFolder(xdgDataHome, home);
}

std::vector<std::string> DataFolderCandidates(const char* namedFolder, const std::string& executableFolder,
                                              size_t* installedFrom) {
  std::vector<std::string> candidates;
  if (namedFolder && namedFolder[0]) candidates.push_back(namedFolder);
  if (!executableFolder.empty()) candidates.push_back(executableFolder);
  *installedFrom = candidates.size();
  size_t slash = executableFolder.find_last_of('/');
  if (slash != std::string::npos && slash > 0)
    candidates.push_back(executableFolder.substr(0, slash) + "/share/thunderhaul");
  std::string configured = kInstalledDataFolder;
  bool known = false;
  for (const std::string& c : candidates) known = known || c == configured;
  if (!configured.empty() && !known) candidates.push_back(configured);
  return candidates;
}

namespace {

// A file named relative to the folder the game was started from (the tests'
// telemetry file) keeps meaning that file once the working folder has moved.
void AnchorRelativePath(const char* variable) {
  const char* value = std::getenv(variable);
  char here[PATH_MAX];
  if (!value || !value[0] || value[0] == '/' || !getcwd(here, sizeof here)) return;
  setenv(variable, (std::string(here) + "/" + value).c_str(), 1);
}

}  // namespace

bool LocateGameFolders() {
  AnchorRelativePath("THUNDERHAUL_TELEMETRY");
  size_t installedFrom = 0;
  const char* named = std::getenv("THUNDERHAUL_DATA_DIR");
  std::vector<std::string> candidates = DataFolderCandidates(named, ExecutableFolder(), &installedFrom);
  std::vector<std::string> looked;
  if (named && named[0]) {
    // a folder named on purpose is taken as it is, damaged content and all (the
    // game then says what it misses, as for any base/); only no base/ at all stops
    looked.push_back(named);
    dataFolder = IsDirectory(std::string(named) + "/base") ? named : "";
  } else {
    dataFolder = FindDataFolder(candidates, &looked);
  }
  if (dataFolder.empty() || chdir(dataFolder.c_str()) != 0) {
    std::string text = "The game's data (base/) was not found. Looked in:";
    for (const std::string& folder : looked) text += "\n" + folder + "/base";
    PlatformMessageBox("Thunderhaul", text, MessageBoxButtons::Ok, MessageBoxIcon::Stop);
    std::fprintf(stderr,
                 "thunderhaul: no usable base/ found (looked beside the executable and in the install folder)\n");
    return false;
  }
  bool installed = true;
  for (size_t i = 0; i < installedFrom; ++i) installed = installed && candidates[i] != dataFolder;
  saveFolder = ChooseSaveFolder(dataFolder, installed, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return true;
}
