// The game's start as the benchmarks need it: the build's base/, the audio device on
// null output, the game window (offscreen without an X server) and the renderer.
#pragma once

// Changes into the build directory that holds base/ and starts the renderer in a
// window of the given size; false when any step fails. Call once.
bool StartBenchRenderer(int windowWidth, int windowHeight, bool alwaysOffscreen);
