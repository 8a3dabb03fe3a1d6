#include "math/random.h"

#include <ctime>

// linear congruential generator with the classic C library constants
static unsigned int randomState = 1;

void SeedGameRandom(unsigned int seed) { randomState = seed; }

int GameRandom() {
  randomState = randomState * 214013u + 2531011u;
  return int((randomState >> 16) & 0x7fffu);
}

void SeedGameRandomFromClock() { SeedGameRandom(unsigned(std::time(nullptr))); }
