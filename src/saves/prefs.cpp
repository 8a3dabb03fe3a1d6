// prefs.txt: the settings of a desktop game that the six values of menu.inf have no
// room for (window or full screen, the desktop's size, bindings, the ghost).
#include "saves/prefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "saves/saves.h"

namespace {

std::string prefsPath = "base/prefs.txt";
std::string prefsFallback;
// Keys are unique here, because DecodePrefs and SetPrefText both look a key up with Find before
// they append.
std::vector<std::pair<std::string, std::string>> entries;  // in file order
bool saveTold = false;

// An empty key is refused too, which is how DecodePrefs drops a line without an equals sign.
bool KeyShaped(const std::string& key) {
  if (key.empty() || key.size() > 40) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.')) return false;
  return true;
}

// Carriage returns count as blanks, so a file with CRLF line ends reads the same as one with plain
// newlines.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// The pointer leads into entries: appending or erasing there can invalidate it, so use it at once.
std::string* Find(const char* key) {
  for (auto& e : entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

// A regular file read up to one byte past the bound; anything else (FIFO, directory) is missing.
bool ReadBounded(const std::string& path, std::string* out) {
  return PlatformReadFile(path, kPrefsMaxBytes + 1, out) == FileRead::Read;
}

}  // namespace

// Only the paths change; settings already in memory stay until ReadPrefs or ForgetPrefs.
void UsePrefsFile(const std::string& path, const std::string& fallback) {
  prefsPath = path;
  prefsFallback = fallback;
}

const char* PrefsPath() { return prefsPath.c_str(); }

void ForgetPrefs() { entries.clear(); }

void DecodePrefs(const char* text, long size) {
  entries.clear();
  if (!text || size <= 0) return;
  // a file cut at the bound loses its unfinished last line rather than misread it
  bool cut = size > kPrefsMaxBytes;
  // ReadBounded asks for one byte more than the bound, so an oversized file arrives as 16385 bytes
  // and is noticed here.
  if (cut) size = kPrefsMaxBytes;
  long start = 0;
  while (start < size) {
    long end = start;
    while (end < size && text[end] != '\n') ++end;
    // A last line without a newline counts when the file ended there, but not when the cut did.
    bool whole = end < size || !cut;
    if (whole && end - start <= kPrefsMaxLine && int(entries.size()) < kPrefsMaxEntries) {
      std::string line(text + start, size_t(end - start));
      if (line.find('\0') == std::string::npos) {
        size_t eq = line.find('=');
        // The split is at the first equals sign, so "a=b=c" gives key "a" and value "b=c". The
        // heading EncodePrefs writes also holds one, but the "#" and spaces in its key fail
        // KeyShaped.
        std::string key = Trim(line.substr(0, eq == std::string::npos ? 0 : eq));
        if (eq != std::string::npos && KeyShaped(key)) {
          std::string value = Trim(line.substr(eq + 1));
          if (std::string* old = Find(key.c_str()))
            *old = value;  // the last one holds
          else
            entries.emplace_back(key, value);
        }
      }
    }
    start = end + 1;
  }
}

std::string EncodePrefs() {
  std::string text = "# Thunderhaul settings beside menu.inf: key = value\n";
  for (const auto& e : entries) text += e.first + " = " + e.second + "\n";
  return text;
}

void ReadPrefs() {
  std::string text;
  if (!ReadBounded(prefsPath, &text) && !prefsFallback.empty()) ReadBounded(prefsFallback, &text);
  DecodePrefs(text.data(), long(text.size()));
}

bool WritePrefs() {
  if (SavesWithoutFolder()) return false;  // told at the start
  std::string text = EncodePrefs();
  if (SaveFileAtomically(prefsPath.c_str(), text.data(), text.size())) return true;
  // Copied at once, since building the message or showing the box may change errno.
  int error = errno;
  if (!saveTold) {
    saveTold = true;
    PlatformMessageBox("Save",
                       "The settings could not be saved to " + prefsPath + " (" + std::strerror(error) +
                           ").\nAny file saved before is kept as it was.",
                       MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
  }
  return false;
}

// The words match exactly, in lower case: "Yes" gives the fallback.
bool PrefBool(const char* key, bool fallback) {
  const std::string* v = Find(key);
  if (!v) return fallback;
  if (*v == "1" || *v == "yes" || *v == "true" || *v == "on") return true;
  if (*v == "0" || *v == "no" || *v == "false" || *v == "off") return false;
  return fallback;
}

int PrefInt(const char* key, int fallback, int lo, int hi) {
  const std::string* v = Find(key);
  // Eleven characters are enough for "-2147483648", the longest 32-bit value.
  if (!v || v->empty() || v->size() > 11) return fallback;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  long n = std::strtol(v->c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < lo || n > hi) return fallback;
  return int(n);
}

// A key stored with an empty value returns that empty text, not the fallback.
std::string PrefText(const char* key, const std::string& fallback) {
  const std::string* v = Find(key);
  return v ? *v : fallback;
}

// Changes memory only; WritePrefs puts it on disk.
void SetPrefText(const char* key, const std::string& value) {
  if (!KeyShaped(key)) return;
  std::string clean;
  for (char c : value)
    if (c != '\n' && c != '\r' && c != '\0') clean += c;
  // 200 - 48 leaves 152 characters: with a 40-character key and " = " the line is at most 195, so
  // DecodePrefs will not skip it as too long.
  clean = Trim(clean.substr(0, kPrefsMaxLine - 48));
  // With the table full, a known key can still change but a new one is dropped.
  if (std::string* old = Find(key))
    *old = clean;
  else if (int(entries.size()) < kPrefsMaxEntries)
    entries.emplace_back(key, clean);
}

void SetPrefBool(const char* key, bool value) { SetPrefText(key, value ? "1" : "0"); }
void SetPrefInt(const char* key, int value) { SetPrefText(key, std::to_string(value)); }

void RemovePref(const char* key) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].first == key) {
      // Erasing shifts the later entries down and keeps their file order; stopping here is enough
      // because keys are unique.
      entries.erase(entries.begin() + long(i));
      return;
    }
}
