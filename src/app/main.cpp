#include <cstdio>
#include <cstring>

#ifndef TH_VERSION
#define TH_VERSION "0"
#endif

int ProgramMain();

// The game has no other command line: anything but these two is refused.
int main(int argc, char** argv) {
  const char* usage = "usage: thunderhaul [--version | --help]\n";
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("thunderhaul %s\n", TH_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s", usage);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "%s", usage);
    return 2;
  }
  return ProgramMain();
}
