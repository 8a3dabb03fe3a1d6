// What the race frame draws over and around its 3D scene from plain values the race
// works out: the camera's look-at, the route markers, the start countdown's picture.
#pragma once
#include "math/vec.h"

// The model-view matrix multiplied by the view from eye towards centre, y up.
void LookFromTo(const Vec3& eye, const Vec3& centre);

// A route marker: a strip two units wide and six long along the racing line, turned
// heading degrees about y from +x toward the next waypoint, its ends raised by
// risePrev and riseNext; with a checkpoint square of half side squareHalf over it
// (0: none). Drawn in its colour at its alpha.
struct RouteMarkerQuad {
  Vec3 position;
  float heading;
  float risePrev, riseNext;
  float squareHalf;
  float rgba[4];
};
// The markers in order, see-through and without depth writes, into the scene drawn
// so far; depth writing and culling are on and blending off afterwards.
void DrawRouteMarkerQuads(const RouteMarkerQuad* markers, int count);

// The countdown's picture of this number (3, 2, 1; 0 for the start) over the race view
// at this alpha, added to the picture; the state is left as it was.
void DrawCountdownPicture(int number, float alpha);
