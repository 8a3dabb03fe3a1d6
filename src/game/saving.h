// When the player's settings are saved: the moment they change, and everything at
// shutdown or when the display goes away.
#pragma once

// What the player sets is saved the moment it changes (Accept on the options
// screen, an option row, a rebound key, the display switch, the ghost), so that a
// crash or a lost display keeps it; the same atomic writes as at exit. Only once
// the game has its save folder: before that (tests) changes stay in memory.
void SaveSettingsOnChange(bool on);
void SettingsChanged();    // menu.inf (the stored resolution unless accepted) and prefs.txt
void PrefsChanged();       // prefs.txt
void WindowSizeChanged();  // prefs.txt once the size has stood still for half a second
void SavePendingPrefs();   // the message loop: a window size that has stood still
// Everything the player keeps, as at exit: menu.inf, prefs.txt and the career.
void SaveEverything();
// The resolution read at start: this run may draw at another (one that fits the
// display), but menu.inf keeps the player's until "    Accept".
void KeepStoredResolution(int index);
