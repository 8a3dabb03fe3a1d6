// The frame's 3D scene as the game describes it to the renderer (render/scene.h),
// filled from the race, the trucks and the menus' state.
#pragma once
#include "render/scene.h"

extern SceneFrame sceneFrame;  // the scene of the frame being drawn

// The projection's field of view (degrees): wider with the player's speed in a race,
// narrow in the menus.
double SceneFieldOfView();
// The race's scene as it stands before the camera moves for the frame: the trucks
// and their wheels, the dust, the ghost, the lights, the track, the rain's centre
// and the reflection image's eye, which looks towards where the camera stood.
void FillRaceScene(SceneFrame& scene);
// The ghost's opacity with its body this far from the player's: its usual see-through
// look from about two truck lengths away, fading smoothly to a faint trace as the two
// overlap, so that the player's truck never shows as a double image.
float GhostAlpha(float distance);
// The camera, once the chase camera has moved for this frame.
void FillRaceCamera(SceneFrame& scene);
// The garage behind the menus at the menus' clock with the selected truck in it.
void DrawMenuGarage();
