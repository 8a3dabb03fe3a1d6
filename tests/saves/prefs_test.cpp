// prefs.txt, the text settings beside menu.inf: real files in a scratch folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/files.h"
#include "platform/platform.h"
#include "saves/prefs.h"

namespace {

// Exercises the text settings store by putting text, a FIFO or a directory at its path, or
// decoding text straight from memory, then checking what the typed getters return and what a save
// leaves behind. Settings live in process-wide memory apart from the file: ReadPrefs and
// DecodePrefs fill it, the setters change it, WritePrefs and EncodePrefs turn it back into text,
// and ForgetPrefs empties it. The fixture therefore picks a fresh folder and clears that memory
// before a test, and counts message boxes through the hook.
int boxesShown = 0;
MessageBoxAnswer CountBox(const std::string&, const std::string&, MessageBoxButtons, MessageBoxIcon) {
  ++boxesShown;
  return MessageBoxAnswer::Ok;
}

class Prefs : public ::testing::Test {
 protected:
  std::string folder, path;
  void SetUp() override {
    char name[] = "/tmp/th_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    path = folder + "/prefs.txt";
    UsePrefsFile(path, "");
    ForgetPrefs();
    messageBoxHook = CountBox;
    boxesShown = 0;
  }
  void TearDown() override {
    messageBoxHook = nullptr;
    std::system(("rm -rf " + folder).c_str());
    // Later tests in the same program would otherwise still point at the deleted folder.
    UsePrefsFile("base/prefs.txt", "");
    ForgetPrefs();
  }
  // ASSERT_TRUE returns only from this helper, so after a failed write the calling test still runs
  // on.
  void Write(const std::string& text) { ASSERT_TRUE(testcommon::WriteFileBytes(path, text)) << path; }
};

TEST_F(Prefs, RoundTripThroughTheFileKeepsEveryValueAndUnknownKeys) {
  Write("future.thing = kept as it was\n");
  ReadPrefs();
  SetPrefBool("ghost", false);
  SetPrefInt("window.width", 1280);
  SetPrefText("display", "window");
  ASSERT_TRUE(WritePrefs());
  ForgetPrefs();
  // The value set was false, so getting the default true shows that memory is empty and the next
  // read must come from the file.
  EXPECT_TRUE(PrefBool("ghost", true)) << "forgotten";
  ReadPrefs();
  EXPECT_FALSE(PrefBool("ghost", true));
  EXPECT_EQ(PrefInt("window.width", 0, 0, 100000), 1280);
  EXPECT_EQ(PrefText("display", ""), "window");
  EXPECT_EQ(PrefText("future.thing", ""), "kept as it was");
  SetPrefBool("ghost", true);  // changed in place, not added twice
  EXPECT_EQ(EncodePrefs().find("ghost"), EncodePrefs().rfind("ghost"));
  // no temporary file is left beside it
  ASSERT_TRUE(WritePrefs());
  std::string listing;
  // -A lists dot files too, so a hidden temporary would also show up.
  FILE* ls = popen(("ls -A " + folder).c_str(), "r");
  char line[256];
  while (fgets(line, sizeof line, ls)) listing += line;
  pclose(ls);
  EXPECT_EQ(listing, "prefs.txt\n");
}

TEST_F(Prefs, MissingOrOddFilesGiveNoSettings) {
  ReadPrefs();  // missing
  // -1 lies outside the bounds 0 to 100000, so it can only be the fallback.
  EXPECT_EQ(PrefInt("window.width", -1, 0, 100000), -1);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  SetPrefBool("stale", true);
  ReadPrefs();  // a FIFO is never waited on
  EXPECT_FALSE(PrefBool("stale", false)) << "the earlier settings are forgotten";
  unlink(path.c_str());
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  SetPrefBool("stale", true);
  ReadPrefs();
  EXPECT_FALSE(PrefBool("stale", false));
  EXPECT_FALSE(WritePrefs()) << "a directory in the way is not replaced";
  EXPECT_FALSE(WritePrefs());
  EXPECT_EQ(boxesShown, 1) << "the failed save is told once";
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(Prefs, HostileValuesFallBackKeyByKey) {
  // The NUL line is built with its length, 12 bytes, because a plain C string would end after
  // "nul".
  std::string text =
      "ghost = maybe\n"               // not a bool
      "fullscreen=   off  \r\n"       // spaces and a CR around a good one
      "window.width = 99999999999\n"  // past int
      "window.height = 720x\n"        // trailing junk
      "key.left = -5\n"               // below the bounds
      "key.right = 39\n"
      "Bad Key = 1\n"  // not a key's shape
      "= 3\n"          // no key
      "no equals sign here\n"
      "# key.up = 1 (a comment)\n"
      "dup = 1\ndup = 2\n" +  // the last one holds
      std::string("nul\0key = 1\n", 12) +
      "long = " + std::string(500, 'x') + "\n" + "after.long = 7\n";
  DecodePrefs(text.data(), long(text.size()));
  EXPECT_TRUE(PrefBool("ghost", true));
  // Asked with both defaults, "maybe" gives back each one; a single check could match by chance.
  EXPECT_FALSE(PrefBool("ghost", false));
  EXPECT_FALSE(PrefBool("fullscreen", true));
  EXPECT_EQ(PrefInt("window.width", 800, 1, 100000), 800);
  EXPECT_EQ(PrefInt("window.height", 600, 1, 100000), 600);
  EXPECT_EQ(PrefInt("key.left", 37, 1, 255), 37);
  EXPECT_EQ(PrefInt("key.right", 0, 1, 255), 39);
  EXPECT_EQ(PrefInt("dup", 0, 0, 9), 2);
  EXPECT_EQ(PrefText("long", "none"), "none");
  EXPECT_EQ(PrefInt("after.long", 0, 0, 9), 7);
  EXPECT_EQ(PrefText("key.up", "none"), "none");
  std::string encoded = EncodePrefs();
  for (const char* gone : {"Bad Key", "no equals", "nul", "key.up"})
    EXPECT_EQ(encoded.find(gone), std::string::npos) << gone;
  // what is set cannot break a line of the file
  SetPrefText("display", "window\nghost = 0");
  // Both temporary strings live until the call returns, so the pointer stays valid while decoding.
  DecodePrefs(EncodePrefs().data(), long(EncodePrefs().size()));
  EXPECT_TRUE(PrefBool("ghost", true)) << "a value smuggled a second line in";
}

TEST_F(Prefs, AHugeFileIsReadOnlyUpToItsBound) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  Write(text);
  ReadPrefs();
  EXPECT_EQ(PrefInt("k0", -1, 0, 1 << 30), 0);
  EXPECT_EQ(PrefInt("k127", -1, 0, 1 << 30), 127);
  // k0 to k127 fill 128 entries, so k128 is the first one dropped.
  EXPECT_EQ(PrefInt("k128", -1, 0, 1 << 30), -1) << "past the entry bound";
  // a line cut by the byte bound is dropped, never read short
  std::string cut = std::string(size_t(kPrefsMaxBytes) - 9, '\n') + "width = 12345678\n";
  // The newlines leave 9 bytes below the bound, just enough for "width = 1"; a short read would
  // give 1 instead of the fallback -1.
  DecodePrefs(cut.data(), long(cut.size()));
  EXPECT_EQ(PrefInt("width", -1, 0, 1 << 30), -1);
}

}  // namespace
