// The texture generator: every image of base/textures/ that the game loads by
// slot, and the wheel-dust effect. Each group writes its files into `dir`
// (base/textures) and returns false when a file could not be written.
#pragma once
#include <cairo.h>

#include <string>

namespace content {

bool WriteFontSheet(const std::string& dir);        // tex01.tga
bool WriteMenuTextures(const std::string& dir);     // tex06, tex09, tex11..tex16 .tga
bool WriteHudTextures(const std::string& dir);      // dashboard, needle, top bar, countdown .bmp
bool WriteLoadingPictures(const std::string& dir);  // tex42.bmp, tex41.bmp
bool WriteWorldTextures(const std::string& dir);    // sky box, clouds, rain, dust, route markers
bool WritePlainSlots(const std::string& dir);       // slots loaded but never drawn
// icons/hicolor/<n>x<n>/apps/thunderhaul.png under iconDir, for the desktop
bool WriteIcons(const std::string& iconDir);
// base/effects/dust.eff; `baseDir` is base/
bool WriteDustEffect(const std::string& baseDir);

// Shared pieces of the game's title art (menus.cpp).
void LightningBoltPath(cairo_t* cr, double x, double y, double h);
// "THUNDERHAUL" with its bolt, centred on cx, letters `size` high; glow 0..1.
void DrawLogo(cairo_t* cr, double cx, double baseline, double size, double glow);

}  // namespace content
