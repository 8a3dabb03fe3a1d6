// The window layer: the only services of the operating system the game uses.
// The window, input and timers are implemented on SDL2 in platform_sdl.cpp (no other
// file includes SDL); files and folders on POSIX in platform_files.cpp.
#pragma once
#include <cstdint>
#include <string>

// Window messages handed to WindowProc, in the terms of the game's window procedure.
enum class MessageType {
  None,
  Activate,  // active: gained focus; minimized: window iconified
  Close,     // close request (window manager or Alt+F4)
  KeyDown,   // key: virtual-key code
  KeyUp,
  Size,         // width, height of the drawing area
  LButtonDown,  // x, y in window pixels
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MouseMove,      // x, y in window pixels
  PadAxis,        // key: PadAxis, value -1..1 (triggers 0..1)
  PadButtonDown,  // key: PadButton
  PadButtonUp,
  Quit,   // the quit message posted by PostQuitMessage
  Other,  // anything else (goes the default way)
};

struct WindowMessage {
  MessageType type = MessageType::None;
  bool active = false;
  bool minimized = false;
  int key = 0;
  bool repeat = false;  // a key held down repeating
  int x = 0, y = 0;
  int width = 0, height = 0;
  int quitCode = 0;
  float value = 0.0f;
};

// A game controller's parts as the window layer reports them (any pad SDL's
// game-controller layer knows, in the common layout).
enum PadAxisId { kPadLeftX, kPadLeftY, kPadLeftTrigger, kPadRightTrigger, kPadAxisCount };
enum PadButtonId {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadStart,
  kPadBack,
  kPadDpadLeft,
  kPadDpadRight,
  kPadDpadUp,
  kPadDpadDown,
  kPadButtonCount
};

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { Exclamation, Information, Stop, Warning };
enum class MessageBoxAnswer { Ok, Yes, No };

// Shows a modal message box and returns the answer. Every box of the game goes
// through here. Tests replace the hook to record the boxes and answer them.
MessageBoxAnswer PlatformMessageBox(const std::string& caption, const std::string& text, MessageBoxButtons buttons,
                                    MessageBoxIcon icon);
using MessageBoxHook = MessageBoxAnswer (*)(const std::string& caption, const std::string& text,
                                            MessageBoxButtons buttons, MessageBoxIcon icon);
extern MessageBoxHook messageBoxHook;  // null: real boxes; whole run

// Starts the video system; false when it cannot start. From then on a hang-up
// (SIGHUP), SIGUSR1, SIGUSR2 and SIGALRM end the game like SIGTERM and SIGINT: as a
// close request (a signal ignored when the game started stays ignored). SIGPIPE
// never ends it: a write to a closed pipe or socket fails with EPIPE instead.
bool PlatformInitVideo();
// What the game does when its display goes away under it (the X server ended, the
// connection broke): the hook runs (it saves what the player keeps), then the game
// ends with exit code 1. From then on message boxes are written to stderr.
void PlatformOnDisplayLost(void (*hook)());
// Starts the game-controller layer (done by PlatformInitVideo too): pads plugged in
// now or later are opened as they arrive; false when pads cannot be used at all.
bool PlatformInitPads();
void PlatformQuitVideo();
// False when no display could be reached and the video system fell back to a
// driver that shows nothing anywhere; a driver chosen by SDL_VIDEODRIVER (as the
// tests choose one) counts as shown.
bool PlatformWindowsVisible();
// Size of the first display's desktop; false when unknown.
bool PlatformDesktopSize(int* width, int* height);
// Creates the window with an OpenGL compatibility context of the given colour and
// depth bits; in full screen at (0, 0) covering the display. The failure, if any,
// names the step that failed (see PlatformWindowError).
enum class WindowError { None, Window, PixelFormat, Context, Activate };
WindowError PlatformCreateWindow(const char* title, int width, int height, int colorBits, int depthBits,
                                 bool fullscreen);
bool PlatformWindowExists();
bool PlatformHasContext();
bool PlatformReleaseContext();  // make no context current and delete it
bool PlatformDestroyWindow();
void PlatformShowWindow();  // show, raise, focus
// Full-screen display mode: true when the mode in effect is width x height.
bool PlatformSetFullscreenMode(int width, int height, int bits);
void PlatformRestoreDesktopMode();
void PlatformPlaceWindow(int x, int y, int width, int height);
// Out of full screen into a resizable window of the given drawing size, centred.
void PlatformMakeWindowed(int width, int height);
int PlatformDisplayModeCount();
bool PlatformGetDisplayMode(int index, int* width, int* height);
// Whether the display offers the mode width x height.
bool IsDisplayModeAvailable(int width, int height);
void PlatformSwapBuffers();
void PlatformSetSwapInterval(int interval);  // failures ignored
void* PlatformGetProcAddress(const char* name);
void PlatformShowCursor(bool show);
// cursor position in the window's pixels (in full screen at (0, 0): display pixels)
void PlatformGetCursorPos(int* x, int* y);
void PlatformDisableScreenSaver();

// Takes the next pending message; false when none is waiting.
bool PlatformPeekMessage(WindowMessage* message);
// The same, but sleeps up to timeoutMilliseconds for a message to arrive.
bool PlatformWaitMessage(WindowMessage* message, int timeoutMilliseconds);
void PlatformPostQuitMessage(int code);

// Timer: high-resolution counter and millisecond ticks.
uint64_t PlatformCounterFrequency();
uint64_t PlatformCounter();
uint32_t PlatformTicks();

// Hands an address to the desktop's browser; returns at once.
void PlatformOpenUrl(const std::string& address);

// ---- files and folders (platform_files.cpp) ---------------------------------------
// The folder a path lies in ("." for a bare name).
std::string FolderOf(const std::string& path);
// What PlatformReadFile found: nothing by that name, something that is not a regular
// file (a FIFO, a directory, a device; never waited on), a file that could not be
// looked at or opened, or a regular file that was read.
enum class FileRead { Missing, NotRegular, Failed, Read };
// The first `limit` bytes of a regular file (fewer when it is shorter) into *bytes,
// which is emptied first. A caller that must know whether a file was longer than a
// bound asks for one byte more.
FileRead PlatformReadFile(const std::string& path, long limit, std::string* bytes);
// Writes bytes atomically: a temporary file of a unique name made exclusively in the
// same folder, renamed over the target. A path that is a link keeps it: the file the
// link ends at is the target (a link ending at anything but a regular file or a free
// name is a failed save). Durable: the file and then the folder are synced to disk.
// False with errno set when the target was left as it was.
bool SaveFileAtomically(const char* path, const void* data, unsigned long size, bool durable = true);
// Moves a damaged file aside to <path>.damaged, or .damaged.1, .damaged.2 ... when
// that name is taken: an earlier damaged file is never replaced. Returns the new
// name, empty when the file could not be moved.
std::string PlatformMoveAside(const char* path);
// Removes the temporaries a killed SaveFileAtomically of path left behind
// (<file>.<six letters>.tmp). Only safe while no other game can be saving there.
void PlatformRemoveStaleTemporaries(const std::string& path);
// An advisory lock on a folder itself (no file is made or touched to take it), held
// through *handle until PlatformUnlockFolder. HeldElsewhere: another process has it;
// Unavailable: no such folder, or a file system without locks (*handle is -1).
enum class FolderLock { Taken, HeldElsewhere, Unavailable };
FolderLock PlatformLockFolder(const std::string& folder, int* handle);
void PlatformUnlockFolder(int handle);
