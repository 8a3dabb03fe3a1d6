// The front-end tests' world: a run folder whose base/ links to the build's
// content (the game writes its two files there, never into the build), the real
// audio device with short tones in the menu and rain samples, and clicks at the
// 800 x 600 button regions.
#pragma once
#include <string>
#include <vector>

#include "common/files.h"
#include "platform/platform.h"

namespace fronttest {

// Centres of the carousel's button regions and the option rows, menu space.
constexpr int kLeftX = 250, kLeftY = 520;
constexpr int kRightX = 540, kRightY = 520;
constexpr int kSelectX = 400, kSelectY = 528;
constexpr int kRowX = 400;
constexpr int kResolutionRowY = 145, kColorRowY = 185, kDepthRowY = 225, kDisplayRowY = 265;
constexpr int kDifficultyRowY = 305, kSoundRowY = 345, kMusicRowY = 385;

// The run folder (current directory during the tests).
const std::string& RunDir();
std::string BuildDir();

// A left click at menu coordinates straight into MenuClick; true when it hit.
bool ClickAt(int x, int y);
// The same as the window delivers it (800 x 600: pixels are menu units): the
// click, then the hover update that follows a hit.
void WindowClickAt(int x, int y);
void WindowMoveTo(int x, int y);
// The select button in a given state with a given item, as the menus show it.
void SelectIn(int state, int item);

// The menus at rest in the main menu, a new career, sound on, music off, no race,
// full levels and Normal opponents.
void ResetFrontState();
void StopMenuSounds();

// Message boxes shown since the last ResetFrontState (answered Ok).
extern std::vector<std::string> boxTexts;

// Whole file, empty when missing.
using testcommon::ReadFileBytes;

}  // namespace fronttest
