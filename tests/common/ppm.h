// Pictures kept for a look by eye: binary PPM files.
#pragma once
#include <string>

namespace testcommon {

// width x height RGB pixels given as GL reads them back (bottom row first), written
// top row first; false when the file was not written whole.
bool WritePpm(const std::string& path, const unsigned char* rgbBottomUp, int width, int height);

}  // namespace testcommon
