// Application shell: program entry, window and context, window messages and keys,
// the settings and career files, the frame clock.
#pragma once
#include <cstdint>
#include <string>

#include "app/platform.h"
#include "math/units.h"

// ---- settings (base/menu.inf), whole run -------------------------------------
extern int resolutionIndex;  // 0 640x480, 1 800x600, 2 1024x768, 3 1280x1024, 4 1600x1200
extern int screenWidth;      // pixels of the chosen resolution
extern int screenHeight;
extern int colorBits;  // 16 or 32
extern int depthBits;  // 16 or 24
extern bool soundOn;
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
bool WriteSettings();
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
// SaveFileAtomically, with which all of them are written, is a service of platform.h.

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

// ---- window and input, whole run ----------------------------------------------
extern bool fullscreen;                // true at start
extern bool desktopResolution;         // this run draws at the desktop's own size ("Desktop")
constexpr int kDesktopResolution = 5;  // optionsResolution of "Desktop", after the five
extern bool windowActive;              // the message loop renders only while set
extern bool quitRequested;             // set by "     Yes" in the quit confirmation
extern bool keys[256];                 // held keys by virtual-key code
extern bool keyLatch;                  // single-press latch of the camera, frame-rate and ghost keys
extern bool showFps;                   // FPS counter visible
// The pad's left stick across, past its dead zone: -1 full left .. 1 full right.
extern float padSteer;

// The actions the player can put on other keys, and the key each is on (a
// virtual-key code, 0 while unbound). Saved in prefs.txt as key.<name>.
enum Action { kActAccelerate, kActBrake, kActLeft, kActRight, kActPause, kActCamera, kActFps, kActGhost, kActionCount };
extern int keyBinding[kActionCount];
extern const char* const kActionNames[kActionCount];  // "accelerate" ... as in prefs.txt
bool ActionHeld(int action);                          // its key is held (by the keyboard or a pad)
// Puts action on key; an action that had the key gives it up and stays unbound
// until set again. Set in the settings held in memory; the controls screen then
// saves them (PrefsChanged).
void BindKey(int action, int key);
void RestoreDefaultKeys();  // the arrows, Escape, C, F and G
// From the settings read at start; values out of shape keep the default, and an
// action a file does not name (one saved before the action existed) has its default.
void ReadKeyBindings();
const char* KeyName(int key);  // "Up", "Esc", "W", ... ; "-" for none

constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyAlt = 0x12;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;

int ProgramMain();
// The idle-iteration key handling of the message loop (pause, camera, frame rate,
// ghost, latch), on the keys the actions are bound to:
// first on every state the keys passed through since the last call (key messages
// of the window procedure), so that a tap within one frame counts, then on `keys`.
void HandleLoopKeys();

bool CreateGameWindow(const char* title, int width, int height, int colorBitsArg, bool fullscreenFlag,
                      int depthBitsArg);
void DestroyGameWindow();
bool IsDisplayModeAvailable(int width, int height);
// The largest of the five resolutions, from `index` down, no larger than the
// display (0 when none is); an index outside 0..4 comes back unchanged.
int FittingResolutionIndex(int index, int displayWidth, int displayHeight);
// This run's resolutionIndex, screenWidth and screenHeight: the stored resolution
// when it fits the desktop, otherwise the largest of the five that does.
void FitResolutionToDisplay();
void ResizeScene(int width, int height);
// ResizeScene at the drawing area's size (the projection of the frame about to be drawn).
void ResizeToSettings();
// Full screen or a window (Alt+Enter, the options' "Display" row), at once; the
// choice is kept in prefs.txt. A full screen the display refuses leaves the window.
void SetFullscreen(bool on);
// At start, from prefs.txt: the desktop's size when "Desktop" was accepted (else the
// stored resolution fitted to the display), full screen or window; the size of the
// window to open in *width, *height.
void ApplyDisplayPrefs(int* width, int* height);
// At shutdown: the accepted "Desktop" resolution into prefs.txt.
void StoreDisplayPrefs();
// A window resized by the player is reopened at that size.
void RememberWindowSize(int width, int height);

// ---- the drawing area and the 2D layer on any screen shape -----------------------
// The drawing area in pixels: the window's size as it last reported it, or the
// resolution's size before it has.
void SetDrawingArea(int width, int height);
void DrawingAreaSize(int* width, int* height);
void ForgetDrawingArea();  // back to the resolution's size (tests)
// The 2D layer (menus, HUD, text, cursor) is drawn in an 800 x 600 design space that
// sits centred in the drawing area at full height, or at full width on a screen
// narrower than 4:3; it is never stretched. These are the design coordinates of the
// drawing area's edges (left <= 0, right >= 800, bottom <= 0, top >= 600).
struct OverlayEdges {
  float left, right, bottom, top;
};
OverlayEdges OverlayEdgesFor(int width, int height);
OverlayEdges OverlayEdgesNow();
// Multiplies the current matrix by the orthographic projection of the whole
// drawing area in design units (in place of glOrtho(0, 800, 0, 600, -1, 1)).
void OverlayOrtho();
// A pixel of a width x height drawing area (origin top left) in 800 x 600 menu
// space (origin top left, y down), by the same rule the layer is drawn with.
void ScreenToMenu(int pixelX, int pixelY, int width, int height, int* menuX, int* menuY);

// The window procedure: returns true when the message went the default way.
bool WindowProc(const WindowMessage& message);

// With THUNDERHAUL_TELEMETRY set, one line of game state per frame (end-to-end tests).
void WriteTelemetry();

// ---- frame clock ----------------------------------------------------------------
extern Hundredths frameStep;  // smoothed frame time
// The most the race moves on by in one frame (65 ms): past it the race runs slower
// than real time, so that a stall is never one huge step and a slow machine still races.
constexpr Hundredths kMaxRaceStep = 6.5f;
// The step the race advances by in this frame: frameStep, capped at kMaxRaceStep.
Hundredths RaceStep();
extern float fps;  // frames per second over the last group of ten
void TimerInit();
float TimerGetTime();  // milliseconds since TimerInit
// The per-frame update (first step of every RenderFrame).
void UpdateFrameClock();
// The same update from a given time in milliseconds (tests drive it directly).
void UpdateFrameClockAt(float nowMilliseconds);
void ResetFrameClock();         // back to the start values (frameStep 0, fps 0)
float LastFrameMilliseconds();  // the last frame's real length, before any smoothing

// Benchmark hook, null in the game: when set, every pass boundary of the race and
// garage frames finishes the GL work and charges the wall and processor time since
// the previous boundary to the pass that just ended.
enum FramePass {
  kPassReflection,  // the 256 x 256 reflection image
  kPassTrucks,      // trucks and wheels (the garage's truck and building in menus)
  kPassTrack,       // the track model
  kPassSky,         // the sky dome
  kPassTrees,       // trees
  kPassDust,        // wheel dust
  kPassRain,        // rain and route markers
  kPassGlow,        // frame copy and the four glow steps
  kPassHud,         // composite, HUD, text and menus
  kPassCount
};
extern const char* const kFramePassNames[kPassCount];
struct FramePassTimes {
  double wall[kPassCount] = {};  // milliseconds
  double cpu[kPassCount] = {};   // processor milliseconds, all threads of the process
  double game[kPassCount] = {};  // processor milliseconds of the game's own thread
  double lastWall = 0, lastCpu = 0, lastGame = 0;
};
extern FramePassTimes* framePassTimes;
// Starts the clock of the first pass (a no-op without the hook).
void FramePassStart();
// Ends a pass (a no-op without the hook).
void FramePassEnd(FramePass pass);
