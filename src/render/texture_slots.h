// The texture slots: slot N of tgaTextures is loaded from base/textures/texNN.tga
// and slot N of bmpTextures from texNN.bmp. The content generator writes each file
// under the name the game binds it by, so a name here is both the file and the slot.
#pragma once
#include <cstdio>
#include <string>

// ---- tgaTextures, from tex00.tga .. tex20.tga ------------------------------------------
constexpr int kTgaSlotCount = 21;
constexpr int kTgaRain = 0;              // the rain streak
constexpr int kTgaFont = 1;              // the glyph sheet of both fonts
constexpr int kTgaDust = 4;              // the wheel-dust puff
constexpr int kTgaMenuIcons = 6;         // the menu carousel's icon strip
constexpr int kTgaRouteStrip = 7;        // route marker chevrons (loaded to repeat)
constexpr int kTgaPanel = 9;             // the panel behind results, options and controls
constexpr int kTgaCheckpoint = 10;       // the checkpoint square (loaded to repeat)
constexpr int kTgaTitleBackground = 11;  // the main menu's background with the title
constexpr int kTgaArrowGlow = 12;        // the glow that wobbles behind an arrow button
constexpr int kTgaBackground = 13;       // the other menus' plain background
constexpr int kTgaArrow = 14;            // an arrow button
constexpr int kTgaSelectRing = 15;       // the select button
constexpr int kTgaCursor = 16;

// ---- bmpTextures, from tex00.bmp .. tex50.bmp -----------------------------------------
// The HUD items are a multiply layer (shade) and an additive one (glow) each.
constexpr int kBmpSlotCount = 51;
constexpr int kBmpSkyBox = 1;  // five faces, slots 1..5: the reflection image's sky box
constexpr int kBmpSkyBoxFaces = 5;
constexpr int kBmpDashboardShade = 6;
constexpr int kBmpDashboardGlow = 7;
constexpr int kBmpNeedleShade = 8;
constexpr int kBmpNeedleGlow = 9;
constexpr int kBmpTopBarGlow = 29;
constexpr int kBmpTopBarShade = 30;
constexpr int kBmpClouds = 36;       // the sky dome's cloud layers (loaded to repeat)
constexpr int kBmpLoadingDone = 41;  // the loading picture at the end of the loading phase
constexpr int kBmpLoading = 42;      // the loading picture while it runs
constexpr int kBmpCountdownGo = 43;
constexpr int kBmpCountdown1 = 44;
constexpr int kBmpCountdown2 = 45;
constexpr int kBmpCountdown3 = 46;

// "texNN.tga" or "texNN.bmp": the file of a slot in base/textures/.
inline std::string TextureFileName(int slot, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "tex%02d.%s", slot, extension);
  return name;
}
