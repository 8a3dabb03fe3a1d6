// What the texture generator writes: every slot of the three texture tables in a
// format the game reads, at the sizes the game draws, oriented as the game maps
// them, and the same bytes on every run.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readers.h"

using texture_test::IsPowerOfTwo;
using texture_test::LoadTexels;
using texture_test::Texels;

namespace {

const std::string kTextures = std::string(TH_BASE_DIR) + "/textures/";

struct Expected {
  const char* name;
  int width, height, bits;
};

// Drawn slots; every other slot of the tables is a small plain image.
const Expected kDrawn[] = {
    {"tex00.tga", 64, 64, 32},   {"tex01.tga", 1024, 1024, 32}, {"tex04.tga", 128, 128, 32},
    {"tex06.tga", 2048, 64, 32}, {"tex07.tga", 64, 256, 32},    {"tex09.tga", 512, 256, 32},
    {"tex10.tga", 128, 128, 32}, {"tex11.tga", 512, 512, 32},   {"tex12.tga", 256, 128, 32},
    {"tex13.tga", 512, 512, 32}, {"tex14.tga", 256, 128, 32},   {"tex15.tga", 128, 128, 32},
    {"tex16.tga", 64, 64, 32},   {"tex01.bmp", 256, 256, 24},   {"tex02.bmp", 256, 256, 24},
    {"tex03.bmp", 256, 256, 24}, {"tex04.bmp", 256, 256, 24},   {"tex05.bmp", 256, 256, 24},
    {"tex06.bmp", 256, 256, 24}, {"tex07.bmp", 256, 256, 24},   {"tex08.bmp", 32, 128, 24},
    {"tex09.bmp", 32, 128, 24},  {"tex29.bmp", 512, 128, 24},   {"tex30.bmp", 512, 128, 24},
    {"tex36.bmp", 256, 256, 24}, {"tex41.bmp", 1024, 1024, 24}, {"tex42.bmp", 1024, 1024, 24},
    {"tex43.bmp", 256, 128, 24}, {"tex44.bmp", 128, 128, 24},   {"tex45.bmp", 128, 128, 24},
    {"tex46.bmp", 128, 128, 24},
};
// Allowed past the 512 x 512 budget: the glyph sheet, the loading pictures, and the
// icon strip (32 icons of 64 x 64 in a row: the texels of a 362 x 362 image).
const std::set<std::string> kLarge = {"tex01.tga", "tex41.bmp", "tex42.bmp", "tex06.tga"};

Texels Load(const std::string& name) {
  Texels t;
  std::string why;
  EXPECT_TRUE(LoadTexels(kTextures + name, &t, &why)) << name << ": " << why;
  return t;
}

double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

TEST(TextureFiles, EverySlotReadsAtItsSize) {
  std::map<std::string, Expected> expected;
  char name[16];
  for (int i = 0; i <= 20; ++i) {
    std::snprintf(name, sizeof(name), "tex%02d.tga", i);
    expected[name] = {nullptr, 8, 8, 24};
  }
  for (int i = 0; i <= 50; ++i) {
    std::snprintf(name, sizeof(name), "tex%02d.bmp", i);
    expected[name] = {nullptr, 8, 8, 24};
  }
  for (const Expected& e : kDrawn) expected[e.name] = e;
  ASSERT_EQ(expected.size(), 72u);
  for (const auto& [file, e] : expected) {
    Texels t;
    std::string why;
    ASSERT_TRUE(LoadTexels(kTextures + file, &t, &why)) << file << ": " << why;
    EXPECT_EQ(t.width, e.width) << file;
    EXPECT_EQ(t.height, e.height) << file;
    EXPECT_EQ(t.bits, e.bits) << file;
    EXPECT_TRUE(IsPowerOfTwo(t.width) && IsPowerOfTwo(t.height)) << file;
    if (!kLarge.count(file)) {
      EXPECT_LE(t.width * t.height, 512 * 512) << file;
    }
    EXPECT_LE(std::max(t.width, t.height), kLarge.count(file) ? 2048 : 512) << file;
  }
}

TEST(TextureFiles, TgaHeadersAreTheFixedUncompressedForm) {
  for (int i = 0; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "tex%02d.tga", i);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testcommon::ReadFileBytes(kTextures + name, &bytes)) << name;
    ASSERT_GE(bytes.size(), 18u);
    const uint8_t fixed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(bytes[size_t(k)], fixed[k]) << name << " byte " << k;
    EXPECT_EQ(bytes[17], 0) << name << " descriptor";
  }
}

// ---------------------------------------------------------------- determinism

std::string MakeTempDir() {
  char pattern[] = "/tmp/th_textures_XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "";
}

void ListFiles(const std::string& dir, const std::string& rel, std::map<std::string, std::vector<uint8_t>>* out) {
  DIR* d = opendir((dir + rel).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    std::string path = dir + rel + "/" + n;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ListFiles(dir, rel + "/" + n, out);
    } else {
      testcommon::ReadFileBytes(path, &(*out)[rel + "/" + n]);
    }
  }
  closedir(d);
}

TEST(TextureFiles, TwoRunsWriteIdenticalBytes) {
  const std::string a = MakeTempDir(), b = MakeTempDir();
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(std::system((std::string(TH_GEN_TEXTURES) + " " + a).c_str()), 0);
  ASSERT_EQ(std::system((std::string(TH_GEN_TEXTURES) + " " + b).c_str()), 0);
  std::map<std::string, std::vector<uint8_t>> first, second;
  ListFiles(a, "", &first);
  ListFiles(b, "", &second);
  EXPECT_EQ(first.size(), 73u);  // 72 textures and the effect
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.count(name)) << name;
    EXPECT_TRUE(bytes == second[name]) << name << " differs between runs";
  }
  std::system(("rm -rf " + a + " " + b).c_str());
}

TEST(TextureFiles, GeneratorFailsWhenItCannotWrite) {
  // the build must stop rather than leave a base/ with missing textures
  EXPECT_NE(std::system((std::string(TH_GEN_TEXTURES) + " /proc/th_textures 2>/dev/null").c_str()), 0);
  EXPECT_NE(std::system((std::string(TH_GEN_TEXTURES) + " 2>/dev/null").c_str()), 0);
}

// ---------------------------------------------------------------- font

const int kCell = 64;

int CellInk(const Texels& t, int g, int fromX, int threshold) {
  int count = 0;
  for (int y = 0; y < kCell; ++y)
    for (int x = fromX; x < kCell; ++x)
      if (t.FromTop((g % 16) * kCell + x, (g / 16) * kCell + y)[3] > threshold) ++count;
  return count;
}

bool SameCell(const Texels& t, int g, int h) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const uint8_t* p = t.FromTop((g % 16) * kCell + x, (g / 16) * kCell + y);
      const uint8_t* q = t.FromTop((h % 16) * kCell + x, (h / 16) * kCell + y);
      for (int k = 0; k < 4; ++k)
        if (p[k] != q[k]) return false;
    }
  return true;
}

int CellInkRows(const Texels& t, int g, int fromY) {
  int count = 0;
  for (int y = fromY; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (t.FromTop((g % 16) * kCell + x, (g / 16) * kCell + y)[3] > 0) ++count;
  return count;
}

TEST(FontSheet, GlyphsSitInTheirCellsInkLeftOfTheAdvance) {
  const Texels t = Load("tex01.tga");
  ASSERT_EQ(t.width, 16 * kCell);
  // the quad is 19 wide but advances 10: ink beyond 10/19 of the cell would
  // run into the next character
  const int advance = int(std::ceil(kCell * 10.0 / 19.0));
  for (int g = 0; g < 256; ++g) {
    const int set = g < 128 ? 0 : 1;
    const int code = set == 0 ? g + 32 : g - 96;
    const bool printable = code >= 33 && code <= 126;
    EXPECT_EQ(CellInk(t, g, advance, 0), 0) << "glyph " << g << " inks past its advance";
    // a clear bottom edge: filtering at the quad's edge must not reach the row below
    EXPECT_EQ(CellInkRows(t, g, kCell - 2), 0) << "glyph " << g << " touches the cell below";
    if (printable) {
      EXPECT_GT(CellInk(t, g, 0, 128), 40) << "glyph " << g << " (code " << code << ") is empty";
    } else {
      EXPECT_EQ(CellInk(t, g, 0, 0), 0) << "glyph " << g << " should be blank";
    }
  }
}

TEST(FontSheet, HudSetDrawsTheMenusLatinFace) {
  // the HUD prints letters too ("Drift", the gear): each of its glyphs is the menus'
  const Texels t = Load("tex01.tga");
  for (int code = 33; code <= 126; ++code)
    EXPECT_TRUE(SameCell(t, code - 32, code + 96)) << "'" << char(code) << "' differs between the sets";
}

// ---------------------------------------------------------------- HUD

// Point of the dial at rpm and radius (units of the 200 x 200 quad), in texels
// from the top left; the needle turns 135.5 - (rpm - 1000) x 0.038 degrees
// counter-clockwise from straight up about the quad's centre.
void DialTexel(const Texels& t, double rpm, double radius, int* x, int* y) {
  const double a = (135.5 - (rpm - 1000) * 0.038) * M_PI / 180;
  const double k = t.width / 200.0;
  *x = int(std::lround((100 - radius * std::sin(a)) * k));
  *y = int(std::lround((100 - radius * std::cos(a)) * k));
}

TEST(Dashboard, MarksFollowTheNeedleRuleWithARedTopEnd) {
  const Texels add = Load("tex07.bmp");
  int x, y;
  for (int rpm = 1000; rpm <= 8000; rpm += 1000) {
    DialTexel(add, rpm, 81, &x, &y);
    const uint8_t* p = add.FromTop(x, y);
    EXPECT_GT(Luma(p), 60) << "no mark at " << rpm;
    if (rpm >= 7000) {
      EXPECT_TRUE(p[0] > 180 && p[1] < 120) << "mark at " << rpm << " is not red";
    } else {
      EXPECT_TRUE(p[0] > 150 && p[1] > 150 && p[2] > 150) << "mark at " << rpm << " is not white";
    }
  }
  // between two ticks, and in the gap below the pivot, nothing is added
  DialTexel(add, 1125, 81, &x, &y);
  EXPECT_LT(Luma(add.FromTop(x, y)), 30);
  DialTexel(add, 9700, 81, &x, &y);  // straight down
  EXPECT_LT(Luma(add.FromTop(x, y)), 30);
  // the red zone reaches down into the band below the ticks only at the top end
  DialTexel(add, 7600, 76, &x, &y);
  EXPECT_GT(add.FromTop(x, y)[0], 100);
  DialTexel(add, 3600, 76, &x, &y);
  EXPECT_LT(Luma(add.FromTop(x, y)), 30);

  const Texels mul = Load("tex06.bmp");
  EXPECT_GE(Luma(mul.FromTop(2, 2)), 250) << "the screen must show through the corners";
  EXPECT_LT(Luma(mul.FromTop(128, 100)), 80) << "the dial face must shade the picture";
}

// Needle quad x -9..9, y -18..91 with the pivot at 0, 0.
const uint8_t* NeedleTexel(const Texels& t, double u, double v) {
  int x = int((u + 9) * t.width / 18.0), y = int((91 - v) * t.height / 109.0);
  return t.FromTop(std::min(x, t.width - 1), std::min(y, t.height - 1));
}

TEST(Needle, PointsUpFromAPivotEighteenUnitsAboveTheBottom) {
  const Texels add = Load("tex09.bmp"), mul = Load("tex08.bmp");
  EXPECT_GT(Luma(NeedleTexel(add, 0, 60)), 80);
  EXPECT_GT(Luma(NeedleTexel(add, 0, 80)), 80);
  EXPECT_LT(Luma(NeedleTexel(add, 6, 60)), 10);
  // the hub is round about the pivot: wide ink there, none that wide up the needle
  EXPECT_GT(Luma(NeedleTexel(add, 4.5, 0)), 20);
  EXPECT_GT(Luma(NeedleTexel(add, -4.5, 0)), 20);
  EXPECT_LT(Luma(NeedleTexel(add, 4.5, 50)), 10);
  EXPECT_LT(Luma(NeedleTexel(add, 0, -17)), 10);
  EXPECT_LT(Luma(NeedleTexel(mul, 0, 40)), 100);
  EXPECT_GE(Luma(NeedleTexel(mul, 7.5, 60)), 250);
}

TEST(HudLayers, MultiplyWhiteAndAdditiveBlackAwayFromTheirMarks) {
  const Texels mul = Load("tex30.bmp"), add = Load("tex29.bmp");
  // the middle of the top bar lies over the road: leave it alone
  EXPECT_GE(Luma(mul.FromTop(mul.width / 2, mul.height - 4)), 250);
  EXPECT_LT(Luma(add.FromTop(add.width / 2, add.height - 4)), 3);
  // dark plate under "Lap" (x 60..190 of 800, y 566..593 of the quad 474..602)
  EXPECT_LT(Luma(mul.FromTop(120 * mul.width / 800, 22 * mul.height / 128)), 60);
  for (const char* name : {"tex46.bmp", "tex45.bmp", "tex44.bmp", "tex43.bmp"}) {
    const Texels t = Load(name);
    EXPECT_EQ(Luma(t.FromTop(0, 0)), 0) << name;
    EXPECT_EQ(Luma(t.FromTop(t.width - 1, t.height - 1)), 0) << name;
    double peak = 0;
    for (int y = t.height / 4; y < 3 * t.height / 4; ++y)
      for (int x = t.width / 4; x < 3 * t.width / 4; ++x) peak = std::max(peak, Luma(t.FromTop(x, y)));
    EXPECT_GT(peak, 200) << name;
  }
}

// ---------------------------------------------------------------- menus

TEST(MenuTextures, CursorHotSpotIsTheTopLeft) {
  const Texels t = Load("tex16.tga");
  EXPECT_GT(t.FromTop(5, 8)[3], 200);
  EXPECT_EQ(t.FromTop(t.width - 2, 2)[3], 0);
  EXPECT_EQ(t.FromTop(2, t.height - 2)[3], 0);
  EXPECT_EQ(t.FromTop(t.width - 2, t.height - 2)[3], 0);
}

TEST(MenuTextures, BackgroundsShowTheGarageAboveTheCarouselBand) {
  for (const char* name : {"tex11.tga", "tex13.tga"}) {
    const Texels t = Load(name);
    // 800 x 600 squeezed into the texture; (400, 330) from the bottom is the garage
    EXPECT_LT(t.At(t.width / 2, 330 * t.height / 600)[3], 20) << name;
    // behind the carousel (y 75) and the item name (y 15) the band is dark and solid
    for (int y : {15, 75, 125}) {
      const uint8_t* p = t.At(t.width / 2, y * t.height / 600);
      EXPECT_GT(p[3], 150) << name << " at y " << y;
      EXPECT_LT(Luma(p), 40) << name << " at y " << y;
    }
  }
}

TEST(MenuTextures, IconsAreDistinctAndStayInsideTheirCells) {
  const Texels t = Load("tex06.tga");
  const int w = t.width / 32;
  std::set<std::vector<uint8_t>> icons;
  auto icon = [&](int i) {
    std::vector<uint8_t> v;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k) v.push_back(t.FromTop(i * w + x, y)[k]);
    return v;
  };
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 31}) icons.insert(icon(i));
  EXPECT_EQ(icons.size(), 13u) << "icons of the menus must not repeat or be blank";
  for (int i = 0; i < 32; ++i)
    for (int y = 0; y < t.height; ++y) {
      EXPECT_EQ(t.FromTop(i * w, y)[3], 0) << "icon " << i << " touches its left edge";
      EXPECT_EQ(t.FromTop(i * w + w - 1, y)[3], 0) << "icon " << i << " touches its right edge";
    }
}

// ---------------------------------------------------------------- world

TEST(WorldTextures, RouteStripArrowPointsTowardsTheNextWaypoint) {
  // the marker's t runs from 0 (towards the previous waypoint) to 1 (the next):
  // a chevron pointing to t = 1 has its middle ahead of its arms
  const Texels t = Load("tex07.tga");
  auto meanT = [&](int x) {
    double sum = 0;
    int n = 0;
    for (int row = 0; row < t.height; ++row)
      if (t.At(x, row)[3] > 200) sum += row, ++n;
    return n ? sum / n : -1.0;
  };
  const int middle = t.width / 2, arm = t.width * 50 / 64;
  ASSERT_GE(meanT(middle), 0);
  ASSERT_GE(meanT(arm), 0);
  EXPECT_GT(meanT(middle), meanT(arm) + 10);
}

TEST(WorldTextures, CloudsTileWithoutSeams) {
  const Texels t = Load("tex36.bmp");
  double seamX = 0, seamY = 0, step = 0;
  for (int i = 0; i < t.width; ++i) {
    seamX += std::fabs(Luma(t.At(0, i)) - Luma(t.At(t.width - 1, i)));
    seamY += std::fabs(Luma(t.At(i, 0)) - Luma(t.At(i, t.height - 1)));
    for (int j = 0; j + 1 < t.width; ++j) step += std::fabs(Luma(t.At(j, i)) - Luma(t.At(j + 1, i)));
  }
  step /= t.width - 1;
  EXPECT_GT(step, 0.5 * t.width) << "the clouds are flat";
  EXPECT_LT(seamX, 3 * step);
  EXPECT_LT(seamY, 3 * step);
}

TEST(WorldTextures, ParticlesFadeToNothingAtTheirEdges) {
  for (const char* name : {"tex04.tga", "tex00.tga"}) {
    const Texels t = Load(name);
    int border = 0;
    for (int i = 0; i < t.width; ++i) border = std::max({border, int(t.At(i, 0)[3]), int(t.At(i, t.height - 1)[3])});
    EXPECT_LT(border, 40) << name;
  }
  const Texels dust = Load("tex04.tga");
  EXPECT_GT(dust.At(dust.width / 2, dust.height / 2)[3], 60);
  const uint8_t* c = dust.At(dust.width / 2, dust.height / 2);
  EXPECT_TRUE(c[0] > c[2] && c[0] < 200) << "dust is brown-grey";
  // the rain streak runs from texture (1, 0) (top of the drop) to (0, 1)
  const Texels rain = Load("tex00.tga");
  EXPECT_GT(rain.At(rain.width / 2, rain.height / 2)[3], 150);
  EXPECT_LT(rain.At(rain.width / 4, rain.height / 4)[3], 20);
}

TEST(LoadingPictures, SecondPictureKeepsADarkPlateForTheLoadingLine) {
  const Texels first = Load("tex42.bmp"), second = Load("tex41.bmp");
  EXPECT_NE(first.rgba, second.rgba);
  // "Loading game resources..." is printed at (425, 24), 25 characters of 10 units
  double plate = 0;
  int n = 0;
  for (int y = 22; y < 40; ++y)
    for (int x = 428; x < 675; ++x, ++n) plate += Luma(second.At(x * second.width / 800, y * second.height / 600));
  EXPECT_LT(plate / n, 30);
  for (const Texels* t : {&first, &second}) {
    double sum = 0, peak = 0;
    for (size_t i = 0; i < t->rgba.size(); i += 4) {
      double l = Luma(&t->rgba[i]);
      sum += l;
      peak = std::max(peak, l);
    }
    EXPECT_GT(sum / (t->width * t->height), 15) << "a picture, not a black screen";
    EXPECT_GE(peak, 250) << "headlights and lightning are white-hot";
  }
}

}  // namespace
