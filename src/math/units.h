// The game's time unit: the frame step, and every per-frame rule written against
// it, counts in hundredths of a second (a rule "x per frame" reads x per hundredth).
#pragma once

using Hundredths = float;  // a time in hundredths of a second
