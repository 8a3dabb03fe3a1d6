// th_gen_models <base>: writes every track, truck and garage model with the
// textures they name, and the file of their names.
#include <cstdio>
#include <string>

#include "models.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <base directory>\n", argv[0]);
    return 2;
  }
  std::string base = argv[1];
  bool ok = models::GenerateTrucks(base);
  ok = models::GenerateGarage(base) && ok;
  ok = models::GenerateTracks(base) && ok;
  ok = models::WriteNames(base) && ok;
  if (!ok) {
    std::fprintf(stderr, "th_gen_models: some files could not be written\n");
    return 1;
  }
  return 0;
}
