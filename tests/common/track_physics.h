// A generated track's physics without its drawn models, for the simulation tests
// and the simulation benchmark. Run from the build directory (base/ beside it).
#pragma once

namespace testcommon {

// The waypoints and the collision model of track n as LoadTrack reads them (surface
// classes assigned), replacing any collision model before; false when the track's
// files are missing.
bool LoadTrackCollision(int track);
// The same after UnloadTrackPhysics, then the race's physics as LoadTrack sets it up
// (SetUpTrackPhysics with selectedCar).
bool LoadTrackPhysics(int track);
void UnloadTrackPhysics();

}  // namespace testcommon
