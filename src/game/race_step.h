// The race's simulation step of a frame as the game runs it, and what the game does
// with what the step produced: the sounds (sound_cues.cpp), the headlights and the
// wheel dust for the renderer.
#pragma once
#include "math/units.h"
#include "sim/sim.h"

// The player's controls of this moment: the keys (or a pad's buttons) and the stick,
// with the power of the vehicle chosen.
PlayerInputs PlayerControls();
// The race's countdown and finish, as the driving sees them.
RaceStage CurrentRaceStage();

// One step of the race by step hundredths: the simulation with the player's
// controls, the lap clock, then the step's sounds and its headlights and dust handed
// to the renderer. Nothing without a race world.
void StepRaceWorld(Hundredths step);

// The sounds of what the simulation published since the last cues: the engines'
// loops at a start grid, the player's engine notes, the gear click, the skid and a
// crash. Only the plays wait for the sound switch; gains, pitches and places are set
// either way.
void PlaySimCues(const SimEvents& events);
// The last step's headlights (headlightPos, headlightDir) and wheel dust (dustEffects)
// of every truck with a body, for the race frame's drawing.
void HandSimToRenderer();
