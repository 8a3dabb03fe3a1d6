// Time on the race screens: the HUD's lap times and course map, the results' times,
// the track selection's records (race_times.cpp).
#pragma once

// In the top bar, between the lap and the place: the running lap and this race's best.
void DrawLapTimes();
// The racing line and the four trucks in the bottom-left corner (while shown).
extern bool courseMapShown;  // [true]; the benchmarks weigh the frame without it
void DrawCourseMap();
// The trucks in the order of the results: the player at its place, the opponents
// that completed four laps by their race time, then the others by their progress.
void ResultOrder(int order[4]);
// Under the results panel: each truck's race time and best lap, and a new record.
void DrawResultTimes();
// The track's best lap and best race with their vehicles (Select track).
void DrawTrackRecords(int track);
