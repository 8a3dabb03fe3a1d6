// The game window and its OpenGL context, the display modes and the switch between
// full screen and a window, the drawing area and the 2D layer's place on it.
#pragma once
#include "render/drawing_area.h"

extern bool fullscreen;                // true at start
extern bool desktopResolution;         // this run draws at the desktop's own size ("Desktop")
constexpr int kDesktopResolution = 5;  // optionsResolution of "Desktop", after the five

bool CreateGameWindow(const char* title, int width, int height, int colorBitsArg, bool fullscreenFlag,
                      int depthBitsArg);
void DestroyGameWindow();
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

// The drawing area and the 2D layer's design space: render/drawing_area.h.
