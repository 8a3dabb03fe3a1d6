// The start countdown's pictures: 3, 2, 1, go, over the race view.
#include "race/race.h"

bool CountdownPicture(float t, int* number, float* alpha) {
  // 3, 2, 1 for a second each, then "go" fading in and out over two seconds
  if (t > 3.0f && t < 4.0f) {
    *number = 3;
    *alpha = t - 3.0f;
  } else if (t > 4.0f && t < 5.0f) {
    *number = 2;
    *alpha = t - 4.0f;
  } else if (t > 5.0f && t < 6.0f) {
    *number = 1;
    *alpha = t - 5.0f;
  } else if (t > 6.0f && t < 8.0f) {
    *number = 0;
    *alpha = t < 7.0f ? t - 6.0f : 8.0f - t;
  } else {
    return false;
  }
  return true;
}
