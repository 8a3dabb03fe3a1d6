// th_gen_textures BASE: draws every texture of the game into BASE/textures and
// writes BASE/effects/dust.eff; the desktop icons go to icons/ beside BASE. The groups are independent and run side by
// side.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/draw.h"
#include "common/image.h"
#include "textures/textures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BASE_DIR\n", argv[0]);
    return 2;
  }
  const std::string base = argv[1];
  const std::string dir = base + "/textures";
  if (!content::MakeDirs(dir) || !content::MakeDirs(base + "/effects")) {
    std::fprintf(stderr, "cannot create %s\n", dir.c_str());
    return 1;
  }
  if (!content::LoadFaces()) return 1;

  using Group = bool (*)(const std::string&);
  const Group groups[] = {content::WriteLoadingPictures, content::WriteFontSheet,     content::WriteMenuTextures,
                          content::WriteHudTextures,     content::WriteWorldTextures, content::WritePlainSlots};
  const int count = int(sizeof(groups) / sizeof(groups[0]));
  std::vector<char> ok(size_t(count), 0);
  std::vector<std::thread> workers;
  for (int i = 0; i < count; ++i) workers.emplace_back([&, i] { ok[size_t(i)] = groups[i](dir) ? 1 : 0; });
  for (std::thread& t : workers) t.join();

  bool all = content::WriteDustEffect(base);
  all = content::WriteIcons(base + "/../icons") && all;
  for (char k : ok) all = all && k;
  content::ReleaseFaces();
  if (!all) {
    std::fprintf(stderr, "th_gen_textures: some files were not written\n");
    return 1;
  }
  return 0;
}
