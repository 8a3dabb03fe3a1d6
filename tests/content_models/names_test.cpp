// base/names.txt as the menus will read it: a name for each truck and each track,
// once each, in letters the font draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

std::string BuildDir() {
  const char* d = std::getenv("TH_BUILD_DIR");
  return d ? d : ".";
}

TEST(Names, EveryTruckAndTrackNamedOnceInPrintableLetters) {
  std::ifstream in(BuildDir() + "/base/names.txt");
  ASSERT_TRUE(in) << "base/names.txt is missing";
  std::map<std::string, std::map<int, std::string>> named;  // kind -> number -> name
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    char kind[16] = {};
    int number = 0, used = 0;
    // sscanf does not count %n, so a line without '=' still returns 2 but leaves used at 0 for the
    // next check to catch. For "track 3 = Foo" used is 10, the index of the F.
    ASSERT_EQ(std::sscanf(line.c_str(), "%15s %d = %n", kind, &number, &used), 2)
        << "line " << lineNumber << ": " << line;
    ASSERT_GT(used, 0) << "line " << lineNumber << " has no '=': " << line;
    const std::string name = line.substr(size_t(used));
    EXPECT_FALSE(name.empty()) << "line " << lineNumber;
    EXPECT_NE(name.back(), ' ') << "line " << lineNumber << " ends in a space";
    for (unsigned char c : name) EXPECT_TRUE(c >= 32 && c <= 126) << "line " << lineNumber << ": " << line;
    // emplace keeps the first name and reports false when the number is already there.
    EXPECT_TRUE(named[kind].emplace(number, name).second) << "named twice, line " << lineNumber << ": " << line;
  }

  const std::map<std::string, int> wanted = {{"vehicle", 12}, {"track", 20}};
  for (const auto& [kind, count] : wanted) {
    // Indexing adds an empty map for a kind the file lacks, so the lookup of number 1 then fails
    // with a message.
    const std::map<int, std::string>& names = named[kind];
    std::set<std::string> distinct;
    for (int n = 1; n <= count; ++n) {
      auto it = names.find(n);
      ASSERT_NE(it, names.end()) << kind << " " << n << " has no name";
      EXPECT_TRUE(distinct.insert(it->second).second) << kind << " " << n << " shares its name: " << it->second;
    }
    // Numbers 1..count are all present here, so a larger map must hold an extra one, such as 0.
    EXPECT_EQ(names.size(), size_t(count)) << "a " << kind << " number outside 1.." << count;
  }
  // Both wanted kinds exist by now, so a surplus entry is a foreign or misspelt kind.
  EXPECT_EQ(named.size(), wanted.size()) << "lines of another kind than vehicle and track";
}

}  // namespace
