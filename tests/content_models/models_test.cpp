// The generated geometry as the game will read it: every file loads, stays in
// budget and names textures that exist; every course can be raced on; every
// truck fits its physics boxes and its wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "assets/models.h"
#include "common/files.h"
#include "ms3d_reader_util.h"

using namespace testmodels;

namespace {

// Without TH_BUILD_DIR the paths are relative to the working directory, so the tests must then run
// from the build directory.
std::string BuildDir() {
  const char* d = std::getenv("TH_BUILD_DIR");
  return d ? d : ".";
}
std::string Path(const std::string& rel) { return BuildDir() + "/" + rel; }

// A failed load is recorded but does not stop the caller, which goes on with whatever the reader
// left in the model.
Model Load(const std::string& rel) {
  Model m;
  std::string err;
  EXPECT_TRUE(LoadMs3d(Path(rel), &m, &err)) << rel << ": " << err;
  return m;
}

// v & (v - 1) clears the lowest set bit: 512 gives 0, 96 gives 64. Zero would pass that step,
// hence v > 0.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct Budget {
  std::string file;
  size_t maxTriangles;
};

// 20 tracks with three models and 12 trucks with two make 84 entries. The garage is not among
// them; the tests that cover it add its two files themselves.
std::vector<Budget> AllModels() {
  std::vector<Budget> out;
  for (int t = 1; t <= 20; ++t) {
    std::string d = "base/maps/" + std::to_string(t) + "/";
    out.push_back({d + "map.ms3d", 20000});
    out.push_back({d + "mapvisual.ms3d", 8000});
    out.push_back({d + "trees.ms3d", 3000});
  }
  for (int v = 1; v <= 12; ++v) {
    std::string d = "base/cars/" + std::to_string(v) + "/";
    out.push_back({d + "car.ms3d", 800});
    out.push_back({d + "wheel.ms3d", 120});
  }
  return out;
}

double Dist(const Waypoint& a, const Waypoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(ContentModels, EveryModelLoadsWithinBudgetAndNamesExistingTextures) {
  for (const Budget& b : AllModels()) {
    SCOPED_TRACE(b.file);
    Model m = Load(b.file);
    EXPECT_GT(m.tris.size(), 0u);
    EXPECT_LE(m.tris.size(), b.maxTriangles);
    // every triangle belongs to exactly one group, so it gets a surface class and is drawn once
    std::vector<int> owners(m.tris.size(), 0);
    // A triangle listed by two groups counts 2 and one listed by none stays 0; both fail the check
    // below.
    for (const Group& g : m.groups)
      for (int t : g.triangles) ++owners[size_t(t)];
    EXPECT_TRUE(std::all_of(owners.begin(), owners.end(), [](int n) { return n == 1; }));
    bool collision = b.file.find("/map.ms3d") != std::string::npos;
    for (const Material& mat : m.materials) {
      // The collision maps are exempt from the texture checks.
      if (collision) continue;
      ASSERT_FALSE(mat.texture.empty());
      // rfind with start 0 can match at position 0 and nowhere later, so this tests for a prefix.
      ASSERT_EQ(mat.texture.rfind("base/", 0), 0u) << mat.texture;
      ASSERT_NE(mat.texture.find(".tga"), std::string::npos) << mat.texture;
      int w, h, bits;
      ASSERT_TRUE(TgaSize(Path(mat.texture), &w, &h, &bits)) << mat.texture;
      EXPECT_TRUE(PowerOfTwo(w) && PowerOfTwo(h) && w <= 512 && h <= 512) << mat.texture;
    }
    // unit normals at every corner
    for (const Tri& t : m.tris)
      for (int k = 0; k < 3; ++k) {
        double l = std::sqrt(t.n[k][0] * t.n[k][0] + t.n[k][1] * t.n[k][1] + t.n[k][2] * t.n[k][2]);
        ASSERT_NEAR(l, 1.0, 1e-3);
      }
  }
  Model garage = Load("base/garage/garage.ms3d");
  Model trees = Load("base/garage/trees.ms3d");
  // The garage and its trees share one budget, so one may grow by what the other leaves.
  EXPECT_LE(garage.tris.size() + trees.tris.size(), 5000u);
  int w, h, bits;
  // at(0) throws when the model has no material, which fails the test instead of reading past the
  // end.
  ASSERT_TRUE(TgaSize(Path(trees.materials.at(0).texture), &w, &h, &bits));
  EXPECT_EQ(bits, 32);  // the trees are cut out by alpha
}

TEST(ContentModels, ReaderRefusesBrokenFiles) {
  Model m;
  std::string err;
  EXPECT_FALSE(LoadMs3d(Path("base/maps/1/missing.ms3d"), &m, &err));
  // A file that exists but holds waypoints must be refused just like a missing one.
  EXPECT_FALSE(LoadMs3d(Path("base/maps/1/points/level.ai"), &m, &err));
}

// The parameter is the track number, from which the tests build the directory name.
class Course : public ::testing::TestWithParam<int> {};

TEST_P(Course, WaypointsFollowTheRoadAndMakeAFairLoop) {
  const int track = GetParam();
  std::string d = "base/maps/" + std::to_string(track) + "/";
  Model map = Load(d + "map.ms3d");
  std::vector<Waypoint> wp;
  ASSERT_TRUE(LoadWaypoints(Path(d + "points/level.ai"), &wp));
  ASSERT_GE(wp.size(), 100u);
  ASSERT_LE(wp.size(), 600u);
  RayGrid grid(map);
  const size_t n = wp.size();
  std::vector<size_t> checkpoints;
  for (size_t i = 0; i < n; ++i) {
    const Waypoint& a = wp[i];
    // The modulo closes the loop: the last waypoint is measured against waypoint 0.
    const Waypoint& b = wp[(i + 1) % n];
    double gap = Dist(a, b);
    EXPECT_GE(gap, 6.0) << "waypoint " << i;
    EXPECT_LE(gap, 10.0) << "waypoint " << i;
    double y;
    int cls = -1;
    ASSERT_TRUE(grid.Down(a.x, a.y, a.z, &y, &cls)) << "waypoint " << i << " over nothing";
    EXPECT_EQ(cls, 0) << "waypoint " << i;
    EXPECT_GT(a.y - y, 0.0) << "waypoint " << i;
    EXPECT_LE(a.y - y, 1.0) << "waypoint " << i;
    if (a.flag == 1) checkpoints.push_back(i);
    // the racing line bends no tighter than radius 25 over two waypoints either side
    const Waypoint& p = wp[(i + n - 2) % n];
    const Waypoint& q = wp[(i + 2) % n];
    double ax = a.x - p.x, az = a.z - p.z, bx = q.x - a.x, bz = q.z - a.z;
    // In the ground plane, cross is twice the signed area of the triangle p, a, q. The circle
    // through the three points has radius (product of the sides) / (4 * area), hence the division
    // by 2 * |cross|. Sides 3, 4 and 5 give cross 12 and radius 60 / 24 = 2.5. Points in a
    // straight line would divide by zero, so they get 1e9 instead.
    double cross = ax * bz - az * bx;
    double chord = std::hypot(q.x - p.x, q.z - p.z);
    double radius =
        std::fabs(cross) > 1e-9 ? std::hypot(ax, az) * std::hypot(bx, bz) * chord / (2 * std::fabs(cross)) : 1e9;
    EXPECT_GE(radius, 25.0) << "waypoint " << i;
    // crests: the change of grade stays gentle enough to keep the wheels down at speed
    double g1 = (a.y - p.y) / std::hypot(ax, az), g2 = (q.y - a.y) / std::hypot(bx, bz);
    // Change of grade over the mean horizontal length of the two legs. With legs of 16 units the
    // grade may change by 16 / 80 = 0.2 at most, in crests and dips alike.
    EXPECT_LE(std::fabs(g2 - g1) / (0.5 * (std::hypot(ax, az) + std::hypot(bx, bz))), 1.0 / 80.0) << "waypoint " << i;
  }
  ASSERT_FALSE(checkpoints.empty());
  EXPECT_EQ(checkpoints.front(), 0u);
  for (size_t k = 0; k < checkpoints.size(); ++k) {
    // The last checkpoint's stretch runs to n, which is waypoint 0 again, the first checkpoint.
    // With 200 waypoints and the last checkpoint at 185 the stretch is 15.
    size_t next = k + 1 < checkpoints.size() ? checkpoints[k + 1] : n;
    EXPECT_GE(next - checkpoints[k], 10u);
    EXPECT_LE(next - checkpoints[k], 20u);
  }
}

TEST_P(Course, StartGridStandsOnAStraightRoad) {
  const int track = GetParam();
  std::string d = "base/maps/" + std::to_string(track) + "/";
  Model map = Load(d + "map.ms3d");
  std::vector<Waypoint> wp;
  ASSERT_TRUE(LoadWaypoints(Path(d + "points/level.ai"), &wp));
  RayGrid grid(map);
  double dx = wp[1].x - wp[0].x, dz = wp[1].z - wp[0].z, l = std::hypot(dx, dz);
  dx /= l;
  dz /= l;
  double sx = dz, sz = -dx;  // (0, 1, 0) x d: to the left
  for (int a = 0; a < 4; ++a) {
    double lateral = (a % 2 == 0) ? 1.8 : -1.8;
    // Slots 0 to 3 stand 15, 10, 5 and 0 units behind waypoint 0, on alternating sides. An extra
    // of -3 moves the probe forward, so slot 3 is also tried 3 units past the waypoint.
    double back = 15 - 5 * a;
    for (double extra : {0.0, 3.0, -3.0}) {  // the truck's own length around its place
      double x = wp[0].x - dx * (back + extra) - sx * lateral, z = wp[0].z - dz * (back + extra) - sz * lateral;
      double y;
      int cls = -1;
      // The probe starts from the height of waypoint 0 in all four slots, not from the road's
      // height at the slot.
      ASSERT_TRUE(grid.Down(x, wp[0].y + 0.1, z, &y, &cls)) << "slot " << a;
      EXPECT_EQ(cls, 0) << "slot " << a;
      // placed 0.6 above the road at waypoint 0: the grid must be level with it
      EXPECT_NEAR(y, wp[0].y - 0.5, 0.25) << "slot " << a;
    }
  }
  // 20 units of straight road behind the line: the last waypoints point the same way
  size_t n = wp.size();
  // k = 1 is the leg from the last waypoint to waypoint 0, and k = 3 starts two waypoints earlier.
  // Each may turn from the starting direction by less than 0.06 radians, about 3.4 degrees,
  // measured in the ground plane.
  for (size_t k = 1; k <= 3; ++k) {
    const Waypoint& a = wp[n - k];
    const Waypoint& b = wp[(n - k + 1) % n];
    double ex = b.x - a.x, ez = b.z - a.z;
    double cosang = (ex * dx + ez * dz) / std::hypot(ex, ez);
    EXPECT_GT(cosang, std::cos(0.06)) << "waypoint " << n - k;
  }
}

TEST_P(Course, RoadIsSolidAndTheCourseHasNoHoles) {
  const int track = GetParam();
  std::string d = "base/maps/" + std::to_string(track) + "/";
  Model map = Load(d + "map.ms3d");
  std::vector<Waypoint> wp;
  ASSERT_TRUE(LoadWaypoints(Path(d + "points/level.ai"), &wp));
  // road triangles face up, are not slivers, and the road is at least 14 wide
  for (const Tri& t : map.tris) {
    if (t.surfaceClass != 0) continue;
    const float* a = &map.pos[size_t(t.v[0]) * 3];
    const float* b = &map.pos[size_t(t.v[1]) * 3];
    const float* c = &map.pos[size_t(t.v[2]) * 3];
    double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    // The cross product's length is twice the triangle's area, and its direction depends on the
    // winding, so a triangle wound the wrong way gives a negative ny.
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double area2 = std::sqrt(nx * nx + ny * ny + nz * nz);
    ASSERT_GT(area2, 2.0);  // doubled area of at least one square unit
    // ny / area2 is the cosine of the tilt from level: 0.95 allows about 18 degrees.
    EXPECT_GT(ny / area2, 0.95);
  }
  RayGrid grid(map);
  const size_t n = wp.size();
  for (size_t i = 0; i < n; ++i) {
    const Waypoint& a = wp[i];
    const Waypoint& b = wp[(i + 1) % n];
    double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
    double sx = dz / l, sz = -dx / l;
    // Cross-sections are taken at the waypoint and halfway to the next, with the height
    // interpolated between the two.
    for (double f : {0.0, 0.5}) {
      double cx = a.x + dx * f, cz = a.z + dz * f, cy = a.y + (b.y - a.y) * f;
      // 41 probes run from 20 units on one side to 20 on the other. They start 10 above the centre
      // line, which leaves room for ground that rises beside the road.
      for (double o = -20; o <= 20; o += 1.0) {
        double y;
        int cls = -1;
        ASSERT_TRUE(grid.Down(cx + sx * o, cy + 10, cz + sz * o, &y, &cls))
            << "hole at waypoint " << i << " offset " << o;
        // 7 units to either side make up the 14 of road width; farther out, ground of another
        // class is accepted.
        if (std::fabs(o) <= 7.0) {
          EXPECT_EQ(cls, 0) << "waypoint " << i << " offset " << o;
        }
      }
    }
  }
}

TEST_P(Course, DrawnRoadLiesOnTheSolidRoad) {
  const int track = GetParam();
  std::string d = "base/maps/" + std::to_string(track) + "/";
  Model map = Load(d + "map.ms3d");
  Model visual = Load(d + "mapvisual.ms3d");
  std::vector<Waypoint> wp;
  ASSERT_TRUE(LoadWaypoints(Path(d + "points/level.ai"), &wp));
  RayGrid solid(map), drawn(visual);
  for (size_t i = 0; i < wp.size(); ++i) {
    const Waypoint& a = wp[i];
    const Waypoint& b = wp[(i + 1) % wp.size()];
    double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
    for (double o : {-6.0, 0.0, 6.0}) {
      double x = a.x + dz / l * o, z = a.z - dx / l * o;
      double ys, yd;
      int cs, cd;
      ASSERT_TRUE(solid.Down(x, a.y + 1, z, &ys, &cs));
      ASSERT_TRUE(drawn.Down(x, a.y + 1, z, &yd, &cd)) << "no drawn road at waypoint " << i;
      EXPECT_NEAR(yd, ys, 0.35) << "waypoint " << i << " offset " << o;
    }
  }
}

// Range leaves out its end, so this runs tracks 1 to 20.
INSTANTIATE_TEST_SUITE_P(Tracks, Course, ::testing::Range(1, 21));

TEST(ContentModels, CoursesDiffer) {
  std::set<long> lengths;
  for (int t = 1; t <= 20; ++t) {
    std::vector<Waypoint> wp;
    ASSERT_TRUE(LoadWaypoints(Path("base/maps/" + std::to_string(t) + "/points/level.ai"), &wp));
    double len = 0;
    for (size_t i = 0; i < wp.size(); ++i) len += Dist(wp[i], wp[(i + 1) % wp.size()]);
    EXPECT_GE(len, 1100);
    EXPECT_LE(len, 3600);
    // Lengths are compared in steps of 10 units: 1231 and 1234 both become 123, while 1236 becomes
    // 124. The check below wants 15 different values from 20 tracks, so a few may coincide.
    lengths.insert(std::lround(len / 10));
  }
  EXPECT_GE(lengths.size(), 15u);
}

TEST(ContentModels, TrucksCoverTheirBoxesAndMeetTheirWheels) {
  // Axle distances that repeat after four trucks: 1, 5 and 9 use the first entry. The wheel check
  // below scales them by 0.77 / 1.67 into model units, so 3.77 puts the front wheel at about x =
  // 1.74 and 4.29 the rear one at about -1.98.
  const double front[4] = {3.77, 4.15, 4.15, 4.15}, rear[4] = {4.29, 4.72, 5.0, 4.5};
  std::set<size_t> shapes;
  for (int v = 1; v <= 12; ++v) {
    SCOPED_TRACE(v);
    std::string d = "base/cars/" + std::to_string(v) + "/";
    Model body = Load(d + "car.ms3d");
    Model wheel = Load(d + "wheel.ms3d");
    // The bounds start inverted so that the first vertex replaces them; a body without vertices
    // would keep them and fail the limits below.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (int i = 0; i < body.VertexCount(); ++i)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], double(body.pos[size_t(i) * 3 + size_t(k)]));
        hi[k] = std::max(hi[k], double(body.pos[size_t(i) * 3 + size_t(k)]));
      }
    // the chassis box spans x -3..3, y 0..1, z -1.3..1.3 in body space; drawn 0.15 up
    EXPECT_LE(lo[0], -2.9);
    EXPECT_GE(hi[0], 2.9);
    EXPECT_LE(lo[1], -0.1);
    EXPECT_GE(hi[1], 1.6);
    EXPECT_LE(lo[2], -1.25);
    EXPECT_GE(hi[2], 1.25);
    EXPECT_LE(hi[2], 1.6);
    // The triangle count stands for the shape, so two bodies with equal counts are taken as one.
    shapes.insert(body.tris.size());
    // wheel: radius about 0.45 round the z axis, narrow along z
    double rmax = 0, zmin = 1e9, zmax = -1e9;
    for (int i = 0; i < wheel.VertexCount(); ++i) {
      double x = wheel.pos[size_t(i) * 3], y = wheel.pos[size_t(i) * 3 + 1], z = wheel.pos[size_t(i) * 3 + 2];
      // The distance from the z axis of the outermost vertex is the wheel's radius.
      rmax = std::max(rmax, std::hypot(x, y));
      zmin = std::min(zmin, z);
      zmax = std::max(zmax, z);
    }
    EXPECT_NEAR(rmax, 0.45, 0.03);
    EXPECT_LT(zmax - zmin, 0.6);
    // nothing of the body reaches into a wheel drawn at rest (centre 0.52 below the model origin)
    double wx[2] = {front[(v - 1) % 4] * 0.77 / 1.67, -rear[(v - 1) % 4] * 0.77 / 1.67};
    for (int i = 0; i < body.VertexCount(); ++i) {
      double x = body.pos[size_t(i) * 3], y = body.pos[size_t(i) * 3 + 1], z = body.pos[size_t(i) * 3 + 2];
      // Vertices outside the wheels' strip are skipped: |z| from 0.88 to 1.28 is checked on both
      // sides, so z = 1.0 counts and z = 1.4 does not.
      if (std::fabs(std::fabs(z) - 1.08) > 0.2) continue;
      for (double c : wx) EXPECT_GT(std::hypot(x - c, y + 0.47), 0.44) << "vertex " << i;
    }
  }
  EXPECT_GE(shapes.size(), 6u);
}

namespace {
// An unreadable file makes the result false, so two missing files do not pass as equal.
bool SameBytes(const std::string& a, const std::string& b) {
  std::vector<unsigned char> x, y;
  return testcommon::ReadFileBytes(a, &x) && testcommon::ReadFileBytes(b, &y) && x == y;
}
}  // namespace

TEST(ContentModels, GeneratorWritesTheSameBytesEveryRun) {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char dir[] = "/tmp/th_models_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string cmd = BuildDir() + "/content/th_gen_models " + dir + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const char* files[] = {"maps/1/map.ms3d",    "maps/12/mapvisual.ms3d", "maps/20/trees.ms3d", "maps/7/points/level.ai",
                         "maps/3/road.tga",    "cars/5/car.ms3d",        "cars/12/wheel.ms3d", "cars/8/paint.tga",
                         "garage/garage.ms3d", "garage/trees.ms3d"};
  // EXPECT rather than ASSERT, so a difference is reported and the directory is still removed
  // afterwards.
  for (const char* f : files) EXPECT_TRUE(SameBytes(std::string(dir) + "/" + f, Path(std::string("base/") + f))) << f;
  std::system((std::string("rm -rf ") + dir).c_str());
}

// The game's own loader reads every model the same way: counts, groups and the
// surface class of every triangle.
TEST(ContentModels, GameLoaderReadsEveryModel) {
  std::vector<std::string> files;
  for (const Budget& b : AllModels()) files.push_back(b.file);
  files.push_back("base/garage/garage.ms3d");
  files.push_back("base/garage/trees.ms3d");
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    Ms3dModel game;
    ASSERT_TRUE(game.LoadModelData(Path(f).c_str()));
    Model mine = Load(f);
    // The counts must agree before the loops below, which use one index for both models; ASSERT
    // stops the test before a read past the shorter one.
    ASSERT_EQ(game.vertexCount, mine.VertexCount());
    ASSERT_EQ(game.triangleCount, int(mine.tris.size()));
    ASSERT_EQ(game.meshCount, int(mine.groups.size()));
    ASSERT_EQ(game.materialCount, int(mine.materials.size()));
    // The game assigns surface classes in a step of its own after loading, while the test's reader
    // has them once Load returns. Without this call the comparison below would not see the game's
    // classes.
    game.AssignSurfaceClasses();
    for (int i = 0; i < game.triangleCount; ++i) {
      ASSERT_EQ(game.triangles[i].surfaceClass, mine.tris[size_t(i)].surfaceClass) << "triangle " << i;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(game.triangles[i].t[k], mine.tris[size_t(i)].t[k], 1e-6);
    }
    for (int i = 0; i < game.materialCount; ++i) {
      const char* name = game.materials[i].textureFile;
      // A material may go without a texture here; a name that is present must pass the game's own
      // path check.
      if (name && name[0]) {
        EXPECT_TRUE(IsSafeContentPath(name)) << name;
      }
    }
    game.ReleaseModel();
  }
}
