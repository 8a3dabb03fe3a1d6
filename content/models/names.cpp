// base/names.txt: a name for every truck and every track, one a line,
//   vehicle N = Name      (N = 1..12, the folders of base/cars/)
//   track N = Name        (N = 1..20, the folders of base/maps/)
// A line starting with '#' is a note for whoever opens the file. The names keep to
// printable ASCII, which both faces of the game's font draw.
#include <cstdio>
#include <string>

#include "models.h"

namespace models {

namespace {

// In the order of the truck styles: each name goes with the cab, load and paint
// the generator gives that truck.
const char* const kVehicleNames[12] = {
    "Ember Courier",     // red cab-over box van
    "Heron Tanker",      // blue bonneted tanker
    "Saffron Flatbed",   // orange sloped-nose flatbed
    "Quarry Toad",       // green cab-over tipper
    "Timber Ox",         // maroon bonneted logger
    "Squall Runner",     // white curtain-sider
    "Amber Wasp",        // yellow cab-over tanker with a sleeper
    "Nightjar Sleeper",  // black bonneted box van with a sleeper
    "Rust Mule",         // orange sloped-nose tipper
    "Teal Drover",       // teal cab-over logger with a sleeper
    "Slate Longhauler",  // grey bonneted flatbed with a sleeper
    "Moss Carrier",      // green sloped-nose box van
};

// In the order of the track styles: wet, dark, muddy places, each named after what
// its course does most (sweepers, hills, esses, hairpins, long straights).
const char* const kTrackNames[20] = {
    "Mudlark Loop",           // the short first course
    "Blackwater Run",         // long straights, square corners
    "Sedgemire Bends",        // esses
    "Cold Hollow",            // hairpins
    "Thornback Rise",         // hills
    "Lanternmoor",            // medium corners
    "Drowned Mill",           // hairpins and corners
    "Longmere Sweep",         // long sweepers
    "Brackenford",            // esses and corners
    "Ironway Flats",          // long straights
    "Crowhill Ridge",         // hills
    "Pitchpine Switchbacks",  // hairpins
    "Stormwick",              // long, over hills
    "Wyndle Esses",           // esses
    "Harrowdeep",             // the longest course
    "Kettle Crag",            // the hilliest
    "Oxbow Straights",        // long straights
    "Serpent Marsh",          // esses all the way
    "Tollgate Hairpins",      // hairpins
    "Gloaming Downs",         // hills
};

}  // namespace

bool WriteNames(const std::string& base) {
  const std::string path = base + "/names.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "names: cannot write %s\n", path.c_str());
    return false;
  }
  std::fprintf(f, "# the trucks (base/cars/N) and the tracks (base/maps/N) by name\n");
  for (int v = 0; v < 12; ++v) std::fprintf(f, "vehicle %d = %s\n", v + 1, kVehicleNames[v]);
  for (int t = 0; t < 20; ++t) std::fprintf(f, "track %d = %s\n", t + 1, kTrackNames[t]);
  const bool ok = std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "names: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace models
