// The settings menu.inf has no room for, in a text file of their own beside it
// (prefs.txt): "key = value" lines. Unknown keys are kept and written back but mean
// nothing; a missing file means every setting keeps its old behaviour.
#pragma once
#include <string>

// Where the file lives and, while it is missing there, the data folder's copy to
// read ("" for none). Set by UseSaveFolder.
void UsePrefsFile(const std::string& path, const std::string& fallback);
const char* PrefsPath();

// Reads the file (missing or not a regular file: no settings). Only the first
// kPrefsMaxBytes are read; lines longer than kPrefsMaxLine, keys that are not
// [a-z0-9_.] and anything past kPrefsMaxEntries are skipped.
constexpr long kPrefsMaxBytes = 16384;
constexpr int kPrefsMaxLine = 200;
constexpr int kPrefsMaxEntries = 128;
void ReadPrefs();
// Saved atomically; false when nothing was saved (told once per run).
bool WritePrefs();
void ForgetPrefs();  // no settings at all, as with a missing file

// The text image of the settings and its reader (tests).
std::string EncodePrefs();
void DecodePrefs(const char* text, long size);

// A setting by key. The getters give `fallback` for a missing key or a value out of
// shape (an int outside lo..hi, a bool other than 0/1/yes/no/true/false/on/off).
bool PrefBool(const char* key, bool fallback);
int PrefInt(const char* key, int fallback, int lo, int hi);
std::string PrefText(const char* key, const std::string& fallback);
void SetPrefBool(const char* key, bool value);
void SetPrefInt(const char* key, int value);
void SetPrefText(const char* key, const std::string& value);  // one line, trimmed
void RemovePref(const char* key);
