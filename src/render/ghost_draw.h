// The ghost of the best lap drawn into the race view (ghost_draw.cpp).
#pragma once

// After the trucks, the track and the trees: the record truck, see-through, in a
// flat pale colour of its own, neither lit by the headlights nor writing depth.
void DrawGhost();
