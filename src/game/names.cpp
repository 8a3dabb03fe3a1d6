// The names file: a careful reader of a small text, and the names the screens show.
#include "game/names.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files.h"

namespace {

// far more than twelve trucks and twenty tracks with notes ever take
constexpr long kLargestFile = 16 * 1024;

NameTable gameNames;
bool namesRead = false;

// '\r' counts as blank, so a line ending in "\r\n" loses the '\r' when its end is trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line without its end; false when it is no name line the table takes.
bool ParseLine(const char* p, const char* end, NameTable* table) {
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  if (p == end || *p == '#') return false;
  int limit = 0;
  char(*slots)[kLongestName + 1] = nullptr;
  for (const auto& [word, count, rows] :
       {std::tuple{"vehicle", kNamedVehicles, table->vehicles}, std::tuple{"track", kNamedTracks, table->tracks}}) {
    const size_t n = std::strlen(word);
    // The length test comes first, so p[n] is still inside the line; the blank it demands turns
    // down "track3" and "tracks 3".
    if (size_t(end - p) > n && std::strncmp(p, word, n) == 0 && IsBlank(p[n])) {
      p += n;
      limit = count;
      slots = rows;
      break;
    }
  }
  if (!slots) return false;
  while (p < end && IsBlank(*p)) ++p;
  // the number: one to three digits, 1..limit
  int number = 0, digits = 0;
  while (p < end && *p >= '0' && *p <= '9' && digits < 3) number = number * 10 + (*p++ - '0'), ++digits;
  if (digits == 0 || number < 1 || number > limit) return false;
  while (p < end && IsBlank(*p)) ++p;
  // A fourth digit also ends up here: "1234" stops after 123, and the '4' is not '='.
  if (p == end || *p != '=') return false;
  ++p;
  while (p < end && IsBlank(*p)) ++p;
  const long length = long(end - p);
  // A name that is too long drops the whole line instead of being cut; the longest one leaves room
  // for the '\0'.
  if (length < 1 || length > kLongestName) return false;
  // Bytes above 0x7e fail whether char is signed or not, as a signed one is negative and so below
  // 0x20.
  for (const char* c = p; c < end; ++c)
    if (*c < 0x20 || *c > 0x7e) return false;
  // "track 3 = Dunes" fills tracks[2]; a later line for the same number replaces it.
  std::memcpy(slots[number - 1], p, size_t(length));
  slots[number - 1][length] = '\0';
  return true;
}

void EnsureNamesRead() {
  if (!namesRead) ReadNames();
}

}  // namespace

void ParseNames(const char* text, long size, NameTable* table) {
  if (!text || !table || size <= 0) return;
  const char* p = text;
  const char* end = text + size;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    if (!eol) eol = end;
    // The result is ignored on purpose of the loop: a refused line leaves its slot alone and
    // reading goes on.
    ParseLine(p, eol, table);
    p = eol + 1;
  }
}

void ReadNames() {
  // Set before the read, so a file that fails to load is not tried again for every name drawn.
  namesRead = true;
  gameNames = NameTable();
  std::vector<unsigned char> bytes;
  if (!ReadBoundedFile("base/names.txt", kLargestFile, &bytes)) return;
  ParseNames(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()), &gameNames);
}

const char* VehicleName(int vehicle) {
  EnsureNamesRead();
  // One buffer serves every unnamed vehicle, so the text lasts only until the next such call.
  static char numbered[24];
  if (vehicle >= 0 && vehicle < kNamedVehicles && gameNames.vehicles[vehicle][0]) return gameNames.vehicles[vehicle];
  std::snprintf(numbered, sizeof numbered, "Vehicle %d", vehicle + 1);
  return numbered;
}

const char* TrackName(int track) {
  EnsureNamesRead();
  static char numbered[24];
  // Tracks count from 1 and vehicles from 0, hence the shift here and the + 1 in VehicleName's
  // fallback.
  if (track >= 1 && track <= kNamedTracks && gameNames.tracks[track - 1][0]) return gameNames.tracks[track - 1];
  std::snprintf(numbered, sizeof numbered, "Track %d", track);
  return numbered;
}
