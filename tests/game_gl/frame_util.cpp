#include "game_gl/frame_util.h"

#include <cstdlib>
#include <string>

#include "common/ppm.h"
#include "render/gl.h"

Frame ReadFrame() {
  Frame f;
  f.rgb.resize(800 * 600 * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
  return f;
}

void KeepFrame(const Frame& f, const char* name) {
  const char* folder = std::getenv("TH_FRONT_SHOTS");
  if (!folder) return;
  testcommon::WritePpm(std::string(folder) + "/" + name + ".ppm", f.rgb.data(), 800, 600);
}
