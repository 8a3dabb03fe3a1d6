// The trucks' and the tracks' names, from base/names.txt (the content generator
// writes it): lines "vehicle N = Name" and "track N = Name". A truck or track the
// file does not name is shown by its number, "Vehicle N" or "Track N".
#pragma once

constexpr int kNamedVehicles = 12;  // vehicle 1..12, the folders of base/cars/
constexpr int kNamedTracks = 20;    // track 1..20, the folders of base/maps/
constexpr int kLongestName = 24;    // what fits the foot of the selection screens

struct NameTable {
  char vehicles[kNamedVehicles][kLongestName + 1] = {};
  char tracks[kNamedTracks][kLongestName + 1] = {};
};
// Takes every name line of the text into the table. A line of another shape, a
// number out of range, or a name that is empty, longer than kLongestName or not
// printable ASCII is passed over (the number then keeps what it had); '#' starts a
// note line. A later line for the same number wins.
void ParseNames(const char* text, long size, NameTable* table);
// base/names.txt into the game's table, afresh: a missing, unreadable or oversized
// file leaves every truck and track to its number.
void ReadNames();
// The name of vehicle 0..11 and of track 1..20; the number when unnamed or out of
// range. Read from the file the first time either is asked.
const char* VehicleName(int vehicle);
const char* TrackName(int track);
