// The game's one random generator: integers 0..32767, seeded with the time in
// seconds by the renderer set-up, at the end of loading and on every menu click.
#pragma once

void SeedGameRandom(unsigned int seed);
// next value, 0..32767
int GameRandom();
// seeds with the current time in seconds
void SeedGameRandomFromClock();
