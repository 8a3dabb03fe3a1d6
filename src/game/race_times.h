// Time on the race screens: the HUD's lap times and course map, the results' times,
// the track selection's records (race_times.cpp).
#pragma once

// In the top bar, between the lap and the place: the running lap and this race's best;
// the label of the running lap, which never changes, alone.
void DrawLapTimes();
void DrawLapTimeLabel();
// The course map in the bottom-left corner (while shown): its panel and racing line,
// which change only with the track, and the four trucks' dots over them.
extern bool courseMapShown;  // [true]; the benchmarks weigh the frame without it
// False while the map is not shown; else its shape (a number that changes whenever
// the line does) and the box of its panel in the design space.
bool CourseMapOutline(unsigned int* shape, float box[4]);
void DrawCourseMapOutline();
void DrawCourseMap();  // the dots
// The trucks in the order of the results: the player at its place, the opponents
// that completed four laps by their race time, then the others by their progress.
void ResultOrder(int order[4]);
// Under the results panel: each truck's race time and best lap, and a new record.
void DrawResultTimes();
// The track's best lap and best race with their vehicles (Select track).
void DrawTrackRecords(int track);
