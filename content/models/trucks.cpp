// The twelve trucks and their wheels. Body space: x forward, y up, z right.
// The game draws a body 0.15 higher than its model and the wheels at fixed
// axle positions, so the arches below are laid out from the same numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "models.h"

namespace models {

namespace {

// Builds the twelve trucks, each as a body model and a wheel model with a painted picture for
// either. GenerateTrucks takes the rows of kTrucks in turn: BuildTruck and BuildWheel make the
// triangles, PaintAtlas and WheelAtlas the pictures, and the results are written to the truck's
// folder. Mesh and picture meet in the atlas regions: BuildTruck maps faces to them and PaintAtlas
// fills them, so a region can only be moved or reused with both in mind. In the body, the cab sets
// where the load begins, and the load type picks both its shape and its material.
enum Cab { kCabOver, kBonnet, kSloped };
// A new load needs a case in BuildTruck, whose switch has no default, and gets plain body colour
// in PaintAtlas unless a case is added there too.
enum Load { kBoxVan, kTanker, kFlatbed, kTipper, kLogger, kCurtain };

struct TruckStyle {
  Cab cab;
  Load load;
  Rgb paint;     // cab colour
  Rgb body;      // load body colour
  Rgb stripe;    // livery stripe
  bool sleeper;  // a sleeping box behind the cab, a taller roof on cab-overs
};

// The row number does more than pick a style: modulo 4 it chooses the axles, modulo 3 the rim
// colour, and it seeds the grime. Moving a row changes these, and the folder number, which is the
// row plus 1.
const TruckStyle kTrucks[12] = {
    {kCabOver, kBoxVan, {0.75, 0.08, 0.06}, {0.85, 0.85, 0.82}, {0.75, 0.08, 0.06}, false},
    {kBonnet, kTanker, {0.1, 0.2, 0.6}, {0.75, 0.76, 0.78}, {0.1, 0.2, 0.6}, false},
    {kSloped, kFlatbed, {0.95, 0.6, 0.05}, {0.2, 0.2, 0.2}, {0.1, 0.1, 0.1}, false},
    {kCabOver, kTipper, {0.1, 0.45, 0.15}, {0.55, 0.5, 0.1}, {0.9, 0.9, 0.2}, false},
    {kBonnet, kLogger, {0.45, 0.05, 0.08}, {0.25, 0.22, 0.2}, {0.9, 0.8, 0.5}, false},
    {kSloped, kCurtain, {0.9, 0.9, 0.88}, {0.15, 0.35, 0.7}, {0.95, 0.75, 0.1}, false},
    {kCabOver, kTanker, {0.95, 0.85, 0.1}, {0.9, 0.55, 0.1}, {0.2, 0.2, 0.2}, true},
    {kBonnet, kBoxVan, {0.08, 0.08, 0.1}, {0.6, 0.1, 0.6}, {0.9, 0.9, 0.9}, true},
    {kSloped, kTipper, {0.85, 0.35, 0.05}, {0.35, 0.35, 0.38}, {0.05, 0.05, 0.05}, false},
    {kCabOver, kLogger, {0.2, 0.55, 0.6}, {0.3, 0.25, 0.2}, {0.95, 0.95, 0.95}, true},
    {kBonnet, kFlatbed, {0.55, 0.6, 0.62}, {0.25, 0.15, 0.1}, {0.8, 0.1, 0.1}, true},
    {kSloped, kBoxVan, {0.1, 0.35, 0.1}, {0.95, 0.92, 0.6}, {0.1, 0.35, 0.1}, false},
};

// Both axle tables are read with the truck index modulo 4 and scaled by 0.77 / 1.67 in BuildTruck:
// 3.77 becomes 1.74 ahead of the origin, 4.29 becomes 1.98 behind it.
const double kFrontAxle[4] = {3.77, 4.15, 4.15, 4.15};
const double kRearAxle[4] = {4.29, 4.72, 5.0, 4.5};
// Midway between the two heights, so the arches are off by 0.05 in either place.
const double kWheelY = -0.47;  // wheel centre in model space (race -0.52, garage -0.42)
// Shared by the wheel mesh and the mudguards, which are bent 0.12 further out.
const double kWheelR = 0.45;

// Atlas layout (256 x 256): cab front, cab side, load side, load rear, metal,
// mudflap, load material, lamps, glass, plain paint, plain body colour.
const int A = 256;
const Region kCabFront = Pixels(A, 0, 0, 128, 128);
const Region kCabSide = Pixels(A, 128, 0, 256, 128);
const Region kLoadSide = Pixels(A, 0, 128, 128, 192);
const Region kLoadRear = Pixels(A, 128, 128, 192, 192);
const Region kMetal = Pixels(A, 192, 128, 224, 160);
const Region kChrome = Pixels(A, 224, 128, 256, 160);
const Region kPaint = Pixels(A, 192, 160, 224, 192);
const Region kBodyPaint = Pixels(A, 224, 160, 256, 192);
const Region kMudflap = Pixels(A, 0, 192, 64, 256);
const Region kLoadStuff = Pixels(A, 64, 192, 128, 256);
const Region kLamps = Pixels(A, 128, 192, 192, 224);
const Region kTail = Pixels(A, 128, 224, 192, 256);
const Region kReflector = Pixels(A, 192, 192, 256, 208);
const Region kLoadTop = Pixels(A, 192, 208, 256, 256);

// Turns the region's fractions back into pixels. The far edges are left out, as in Rect, so
// neighbouring regions do not overlap.
void Fill(content::Image& img, const Region& r, Rgb c) {
  for (int y = int(r.y0 * A); y < int(r.y1 * A); ++y)
    for (int x = int(r.x0 * A); x < int(r.x1 * A); ++x) SetPixel(img, x, y, c);
}
void Rect(content::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) SetPixel(img, x, y, c);
}

// Paints in layers, and order matters: the whole sheet gets the cab paint, details go over it, and
// mud comes last so that it lies on top of them.
content::Image PaintAtlas(const TruckStyle& st, int v) {
  content::Image img(A, A);
  TileNoise grime(uint64_t(v) * 977 + 3, 16);
  Fill(img, Pixels(A, 0, 0, A, A), st.paint);
  // cab front: windscreen, grille, headlights, bumper line
  Rect(img, 6, 8, 122, 58, {0.06, 0.08, 0.1});
  for (int y = 8; y < 58; ++y)
    for (int x = 6; x < 122; ++x)
      if ((x + y * 2) % 90 < 12) SetPixel(img, x, y, {0.25, 0.28, 0.32});  // reflections
  Rect(img, 30, 70, 98, 112, {0.1, 0.1, 0.1});
  for (int y = 72; y < 110; y += 6) Rect(img, 32, y, 96, y + 3, {0.55, 0.55, 0.55});
  Rect(img, 6, 84, 26, 102, {1.0, 0.97, 0.8});
  Rect(img, 102, 84, 122, 102, {1.0, 0.97, 0.8});
  Rect(img, 6, 104, 18, 110, {1.0, 0.6, 0.1});
  Rect(img, 110, 104, 122, 110, {1.0, 0.6, 0.1});
  Rect(img, 0, 116, 128, 128, {0.12, 0.12, 0.12});
  // cab side: window, door and step; symmetric, as the two sides mirror it
  Rect(img, 150, 10, 234, 56, {0.06, 0.08, 0.1});
  Rect(img, 146, 6, 148, 116, Scale(st.paint, 0.5));
  Rect(img, 236, 6, 238, 116, Scale(st.paint, 0.5));
  Rect(img, 146, 6, 238, 8, Scale(st.paint, 0.5));
  Rect(img, 186, 70, 198, 74, {0.7, 0.7, 0.7});  // handle
  Rect(img, 128, 96, 256, 104, st.stripe);
  Rect(img, 128, 120, 256, 128, {0.1, 0.1, 0.1});
  // load side: body colour, stripe, reflector strip at the foot
  Fill(img, kLoadSide, st.body);
  Rect(img, 0, 150, 128, 160, st.stripe);
  for (int x = 0; x < 128; x += 16) {
    Rect(img, x, 184, x + 8, 190, {0.9, 0.05, 0.05});
    Rect(img, x + 8, 184, x + 16, 190, {0.95, 0.95, 0.95});
  }
  for (int x = 0; x < 128; x += 32) Rect(img, x, 128, x + 1, 184, Scale(st.body, 0.7));
  // load rear: doors, tail lights, reflector strip
  Fill(img, kLoadRear, Scale(st.body, 0.9));
  Rect(img, 159, 130, 161, 180, {0.2, 0.2, 0.2});
  Rect(img, 130, 172, 142, 182, {0.9, 0.05, 0.05});
  Rect(img, 178, 172, 190, 182, {0.9, 0.05, 0.05});
  for (int x = 128; x < 192; x += 8) Rect(img, x, 184, x + 4, 190, {0.95, 0.3, 0.05});
  Fill(img, kMetal, {0.12, 0.12, 0.13});
  Fill(img, kChrome, {0.7, 0.72, 0.75});
  Fill(img, kPaint, st.paint);
  Fill(img, kBodyPaint, st.body);
  Fill(img, kMudflap, {0.05, 0.05, 0.05});
  Rect(img, 10, 210, 54, 222, {0.8, 0.8, 0.8});
  // load material by type
  for (int y = 192; y < 256; ++y)
    for (int x = 64; x < 128; ++x) {
      double n = grime.Fbm(x / 64.0, y / 64.0, 3);
      Rgb c;
      switch (st.load) {
        case kLogger:
          c = Mix({0.3, 0.2, 0.12}, {0.5, 0.38, 0.22}, n);
          break;
        case kTipper:
          c = Mix({0.35, 0.3, 0.25}, {0.55, 0.5, 0.42}, n);
          break;
        case kFlatbed:
          c = ((x / 16 + y / 16) % 2) ? Rgb{0.55, 0.42, 0.25} : Rgb{0.45, 0.33, 0.2};
          break;
        case kCurtain:
          c = Mix(st.body, Scale(st.body, 0.7), 0.5 + 0.5 * std::sin(x * 0.8));
          break;
        case kTanker: {  // wrapped round the tank: a stripe along each flank
          double u = (x - 64 + 0.5) / 64.0;
          // The picture's left and right edges meet on the tank, so the two halves of 0.06 there
          // join into a stripe as wide as the 0.12 one in the middle.
          bool stripe = std::fabs(u - 0.5) < 0.06 || u < 0.06 || u > 0.94;
          c = stripe ? st.stripe : Scale(st.body, 0.85 + 0.25 * n);
          break;
        }
        default:
          c = Scale(st.body, 0.8 + 0.3 * n);
          break;
      }
      SetPixel(img, x, y, c);
    }
  Fill(img, kLamps, {1.0, 0.65, 0.1});
  Rect(img, 128, 192, 192, 196, {0.1, 0.1, 0.1});
  Fill(img, kTail, {0.85, 0.05, 0.05});
  for (int x = 192; x < 256; x += 8) {
    Rect(img, x, 192, x + 4, 208, {0.95, 0.1, 0.05});
    Rect(img, x + 4, 192, x + 8, 208, {0.95, 0.95, 0.95});
  }
  // This region serves as the gravel heap, the van roof and the log ends, so its colour depends on
  // whether the load is a tipper's.
  for (int y = 208; y < 256; ++y)
    for (int x = 192; x < 256; ++x) {
      double n = grime.At(x / 32.0, y / 32.0);
      SetPixel(img, x, y,
               st.load == kTipper ? Mix({0.3, 0.27, 0.22}, {0.5, 0.45, 0.38}, n) : Scale(st.body, 0.8 + 0.2 * n));
    }
  // mud sprayed up the lower part of everything
  for (int y = 0; y < A; ++y)
    for (int x = 0; x < A; ++x) {
      // local climbs from 0 to almost 1 in each 64 rows, so mud thickens downwards and starts
      // again at the next band. Halfway down, the noise must exceed 0.9 to leave any.
      double local = (y % 64) / 64.0;
      double mud = grime.Fbm(x / 40.0, y / 40.0, 3) * local;
      if (mud > 0.45) {
        uint8_t* p = img.At(x, y);
        // Caps the mud at 60 percent, so the picture underneath shows through; at mud 0.55 it is
        // 18 percent.
        double k = std::min(1.0, (mud - 0.45) * 3) * 0.6;
        p[0] = Byte((p[0] / 255.0) * (1 - k) + 0.25 * k);
        p[1] = Byte((p[1] / 255.0) * (1 - k) + 0.2 * k);
        p[2] = Byte((p[2] / 255.0) * (1 - k) + 0.15 * k);
      }
    }
  return img;
}

content::Image WheelAtlas(int v) {
  content::Image img(128, 128);
  TileNoise n(uint64_t(v) + 40, 8);
  Rgb rim = (v % 3 == 0) ? Rgb{0.75, 0.75, 0.78} : (v % 3 == 1 ? Rgb{0.8, 0.1, 0.05} : Rgb{0.9, 0.85, 0.2});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      Rgb c;
      if (x < 64) {  // tread, wrapped round the tyre
        bool block = ((y / 8) % 2 == 0) ? (x % 20 > 4 && x % 20 < 16) : (x % 20 < 8 || x % 20 > 12);
        c = block ? Rgb{0.13, 0.13, 0.13} : Rgb{0.04, 0.04, 0.04};
        c = Mix(c, {0.28, 0.22, 0.16}, n.At(x / 64.0, y / 128.0) * 0.5);
      } else {  // side: tyre wall, rim, bolts, hub
        // The side picture is 64 wide and 128 high, so u and w have different scales and the rings
        // are ellipses here. BuildWheel maps with the same centre and scales, which makes them
        // round on the wheel.
        double u = (x - 96 + 0.5) / 32.0, w = (y - 64 + 0.5) / 64.0;
        double r = std::sqrt(u * u + w * w);
        c = {0.08, 0.08, 0.08};
        if (r < 0.62) c = rim;
        if (r < 0.62 && r > 0.56) c = Scale(rim, 0.6);
        if (r < 0.25) c = Scale(rim, 0.7);
        double ang = std::atan2(w, u);
        // atan2 gives negative angles and fmod keeps the sign, so 10 pi is added first. The step
        // of pi / 4 makes eight bolts.
        if (r > 0.32 && r < 0.4 && std::fmod(ang + 10 * M_PI, M_PI / 4) < 0.18) c = {0.2, 0.2, 0.2};
        if (r > 0.66 && r < 0.9) c = Mix(c, {0.25, 0.2, 0.15}, n.At(u, w) * 0.4);
      }
      SetPixel(img, x, y, c);
    }
  return img;
}

// Mudguard bent over a wheel: three quads from behind to in front.
void Mudguard(content::MsModel& m, int g, double x, double zIn, double zOut, double top) {
  const double r = kWheelR + 0.12;
  V3 pts[5];
  for (int i = 0; i < 5; ++i) {
    // The angles are 27, 58.5, 90, 121.5 and 153 degrees, and the five points are joined by four
    // quads. With r = 0.57 the crown stands at -0.47 + 0.57 = 0.10.
    double a = M_PI * (0.15 + 0.7 * i / 4.0);  // from the back over the top to the front
    // top flattens the crown: the front guard, with 0.05, loses its highest 0.05, while the rear
    // one, with 0.1, just fits.
    pts[i] = {x - std::cos(a) * r, std::min(top, kWheelY + std::sin(a) * r), 0};
  }
  for (int i = 0; i < 4; ++i) {
    V3 a0(pts[i].x, pts[i].y, zIn), a1(pts[i].x, pts[i].y, zOut);
    V3 b0(pts[i + 1].x, pts[i + 1].y, zIn), b1(pts[i + 1].x, pts[i + 1].y, zOut);
    Quad(m, g, b0, b1, a1, a0, kPaint);
  }
}

void BuildTruck(int v, const TruckStyle& st, content::MsModel& m, const std::string& tex) {
  int g = m.AddGroup("body", m.AddMaterial(Material("body", tex)));
  const double f = kFrontAxle[v % 4] * 0.77 / 1.67;
  const double r = kRearAxle[v % 4] * 0.77 / 1.67;
  const double W = 1.3;  // half width of cab and load
  // frame rails and bumper
  Box(m, g, {-3.0, -0.22, -0.55}, {2.85, 0.05, 0.55}, kMetal);
  Box(m, g, {2.8, -0.38, -1.28}, {3.05, 0.12, 1.28}, kChrome);
  // cab
  double cabBack = 0.0;
  // Hex takes its faces in the order front, back, the two sides, top, bottom.
  const Region* cabFaces[6] = {&kCabFront, &kPaint, &kCabSide, &kCabSide, &kPaint, &kMetal};
  if (st.cab == kCabOver) {
    const double top = st.sleeper ? 2.85 : 2.45;
    // Lower corners first, then the upper ones in the same order. The top is narrower and its
    // front edge further back, which leans the sides and the windscreen.
    V3 c[8] = {{1.15, 0.05, -W},       {2.95, 0.05, -W},       {2.95, 0.05, W},       {1.15, 0.05, W},
               {1.15, top, -W + 0.08}, {2.82, top, -W + 0.08}, {2.82, top, W - 0.08}, {1.15, top, W - 0.08}};
    Hex(m, g, c, cabFaces);
    Box(m, g, {1.6, top, -0.9}, {2.5, top + 0.17, 0.9}, kLamps);  // roof light bar
    cabBack = 1.15;
  } else if (st.cab == kBonnet) {
    V3 c[8] = {{0.25, 0.05, -W},       {1.85, 0.05, -W},       {1.85, 0.05, W},       {0.25, 0.05, W},
               {0.25, 2.35, -W + 0.1}, {1.75, 2.35, -W + 0.1}, {1.75, 2.35, W - 0.1}, {0.25, 2.35, W - 0.1}};
    Hex(m, g, c, cabFaces);
    V3 b[8] = {{1.85, 0.05, -1.0},  {3.0, 0.05, -1.0}, {3.0, 0.05, 1.0}, {1.85, 0.05, 1.0},
               {1.85, 1.35, -0.95}, {2.95, 1.2, -0.9}, {2.95, 1.2, 0.9}, {1.85, 1.35, 0.95}};
    // The bonnet has no rear face, since it stands against the cab front at x = 1.85.
    const Region* bonnet[6] = {&kCabFront, nullptr, &kPaint, &kPaint, &kPaint, &kMetal};
    Hex(m, g, b, bonnet);
    // exhaust stack behind the cab
    Cylinder(m, g, {0.1, 0.1, 1.1}, {0.1, 3.0, 1.1}, 0.09, 6, kChrome, nullptr, &kMetal);
    cabBack = 0.25;
    if (st.sleeper) {  // sleeping box with a raised roof behind the day cab
      const Region* box[6] = {&kPaint, &kPaint, &kPaint, &kPaint, &kPaint, &kMetal};
      Box(m, g, {-0.75, 0.05, -W + 0.05}, {0.25, 2.6, W - 0.05}, box);
      // The load must start behind the sleeper, so cabBack moves from 0.25 to -0.75.
      cabBack = -0.75;
    }
  } else {
    V3 c[8] = {{1.0, 0.05, -W},        {2.95, 0.05, -W},        {2.95, 0.05, W},        {1.0, 0.05, W},
               {1.0, 2.35, -W + 0.12}, {2.35, 2.35, -W + 0.12}, {2.35, 2.35, W - 0.12}, {1.0, 2.35, W - 0.12}};
    Hex(m, g, c, cabFaces);
    // wind deflector on the roof
    V3 d[8] = {{1.05, 2.35, -1.1}, {2.2, 2.35, -1.1}, {2.2, 2.35, 1.1}, {1.05, 2.35, 1.1},
               {1.05, 2.9, -1.05}, {1.4, 2.9, -1.05}, {1.4, 2.9, 1.05}, {1.05, 2.9, 1.05}};
    const Region* defl[6] = {&kPaint, &kPaint, &kPaint, &kPaint, &kPaint, nullptr};
    Hex(m, g, d, defl);
    cabBack = 1.0;
  }
  // mirrors
  Box(m, g, {cabBack + 1.0, 1.4, W}, {cabBack + 1.15, 1.9, W + 0.25}, kMetal);
  Box(m, g, {cabBack + 1.0, 1.4, -W - 0.25}, {cabBack + 1.15, 1.9, -W}, kMetal);
  // mudguards over all wheels, mudflaps behind the rear ones
  for (int side = -1; side <= 1; side += 2) {
    // zi is the smaller z on either side of the truck, so the quads keep one winding.
    double zi = side > 0 ? 0.82 : -1.32, zo = side > 0 ? 1.32 : -0.82;
    Mudguard(m, g, f, zi, zo, 0.05);
    Mudguard(m, g, -r, zi, zo, 0.1);
    V3 fl0(-r - 0.62, 0.0, zi), fl1(-r - 0.62, 0.0, zo);
    Quad(m, g, fl1 + V3(0, 0, 0), fl0, fl0 + V3(0, -0.85, 0), fl1 + V3(0, -0.85, 0), kMudflap);
    // fuel tank or battery box between the axles
    double z = side * 0.98;
    if (side > 0)
      Cylinder(m, g, {-0.9, -0.28, z}, {0.6, -0.28, z}, 0.3, 8, kChrome, &kMetal, &kMetal);
    else
      Box(m, g, {-0.8, -0.55, -1.25}, {0.3, -0.02, -0.7}, kMetal);
  }
  // load body
  double front = cabBack - 0.12;
  // The back is fixed, so the cab decides the load's length: front is 1.03 behind a cab-over, 0.88
  // behind a sloped cab, 0.13 behind a bonneted one and -0.87 behind a bonneted one with a
  // sleeper.
  double back = -3.0;
  switch (st.load) {
    case kBoxVan:
    case kCurtain: {
      const Region* faces[6] = {&kBodyPaint,
                                &kLoadRear,
                                st.load == kCurtain ? &kLoadStuff : &kLoadSide,
                                st.load == kCurtain ? &kLoadStuff : &kLoadSide,
                                &kLoadTop,
                                &kMetal};
      Box(m, g, {back, 0.1, -W}, {front, 2.75, W}, faces);
      if (st.load == kCurtain) {  // reflector strip below the curtain
        // 0.01 wider on each flank, so that it does not lie in the same plane as the curtain and
        // flicker.
        Box(m, g, {back, 0.1, -W - 0.01}, {front, 0.3, W + 0.01}, kReflector);
      }
      break;
    }
    case kTanker: {
      Box(m, g, {back, 0.05, -1.0}, {front, 0.25, 1.0}, kMetal);
      // Centre 1.2 and radius 1.05 put the top of the tank at 2.25, where the catwalk begins. The
      // wrapped picture carries the flank stripes painted in PaintAtlas.
      Cylinder(m, g, {back + 0.05, 1.2, 0}, {front - 0.05, 1.2, 0}, 1.05, 14, kLoadStuff, &kBodyPaint, &kBodyPaint);
      Box(m, g, {back + 0.4, 2.25, -0.3}, {front - 0.4, 2.35, 0.3}, kMetal);  // catwalk
      Box(m, g, {back, 0.25, -W}, {back + 0.12, 0.45, W}, kReflector);
      break;
    }
    case kFlatbed: {
      const Region* bed[6] = {&kReflector, &kReflector, &kReflector, &kReflector, &kLoadStuff, &kMetal};
      Box(m, g, {back, 0.1, -W}, {front, 0.4, W}, bed);
      Box(m, g, {front - 0.15, 0.4, -W}, {front, 2.2, W}, kMetal);  // head board
      Box(m, g, {back + 0.2, 0.4, -1.15}, {back + 1.8, 1.6, 1.15}, kLoadStuff);
      Box(m, g, {back + 2.0, 0.4, -1.15}, {front - 0.4, 1.9, 1.15}, kLoadStuff);
      break;
    }
    case kTipper: {
      V3 c[8] = {{back, 0.3, -1.2}, {front, 0.3, -1.2}, {front, 0.3, 1.2}, {back, 0.3, 1.2},
                 {back, 1.8, -W},   {front, 1.8, -W},   {front, 1.8, W},   {back, 1.8, W}};
      // The top stays open, and the heap quad lies 0.35 below the rim at 1.8.
      const Region* tub[6] = {&kBodyPaint, &kLoadRear, &kLoadSide, &kLoadSide, nullptr, &kMetal};
      Hex(m, g, c, tub);
      Quad(m, g, {back + 0.1, 1.45, -1.2}, {front - 0.1, 1.45, -1.2}, {front - 0.1, 1.45, 1.2}, {back + 0.1, 1.45, 1.2},
           kLoadTop);  // the gravel heap
      Box(m, g, {back, 0.1, -1.0}, {front, 0.3, 1.0}, kMetal);
      break;
    }
    case kLogger: {
      const Region* bed[6] = {&kReflector, &kReflector, &kReflector, &kReflector, &kMetal, &kMetal};
      Box(m, g, {back, 0.1, -W}, {front, 0.35, W}, bed);
      for (int k = 0; k < 3; ++k) {
        // Logs of radius 0.4 set 0.8 apart just touch, and a centre at 0.75 rests them on the bed
        // at 0.35.
        double z = (k - 1) * 0.8, y = 0.75;
        Cylinder(m, g, {back - 0.1, y, z}, {front - 0.2, y, z}, 0.4, 8, kLoadStuff, &kLoadTop, &kLoadTop);
      }
      // The upper logs lie over the gaps; at 0.81 between centres they clear the lower ones, as
      // the two radii add up to 0.78.
      Cylinder(m, g, {back - 0.2, 1.45, -0.4}, {front - 0.3, 1.45, -0.4}, 0.38, 8, kLoadStuff, &kLoadTop, &kLoadTop);
      Cylinder(m, g, {back - 0.2, 1.45, 0.4}, {front - 0.3, 1.45, 0.4}, 0.38, 8, kLoadStuff, &kLoadTop, &kLoadTop);
      // Stakes near both ends reach 2.0, above the upper logs, which end at 1.83.
      for (double x : {back + 0.4, front - 0.5})
        for (int side = -1; side <= 1; side += 2)
          Box(m, g, {x - 0.07, 0.35, side * W - 0.07}, {x + 0.07, 2.0, side * W + 0.07}, kMetal);
      break;
    }
  }
  // rear light bar under the load
  Box(m, g, {-3.05, -0.3, -W}, {-2.95, 0.05, W}, kTail);
}

void BuildWheel(content::MsModel& m, const std::string& tex) {
  int g = m.AddGroup("wheel", m.AddMaterial(Material("wheel", tex)));
  // twelve sides: every wheel is drawn sixteen times a race frame, so it stays lean
  const int n = 12;
  const double hw = 0.21;
  const Region tread = Pixels(128, 0, 0, 64, 128);
  // the side picture (tyre wall, rim and hub): a disc of radius 1 round (96, 64) of the atlas
  auto side = [](double u, double v) { return UV{(96.0 + u * 32.0) / 128.0, 1.0 - (64.0 + v * 64.0) / 128.0}; };
  const V3 nz(0, 0, 1), nzi(0, 0, -1);
  // The outer centre is set in by 0.04, which gives the dish, while the inner centre is level with
  // its rim. Both are shared by the twelve slices.
  uint16_t hub = Vertex(m, V3(0, 0, hw - 0.04));
  uint16_t ic = Vertex(m, V3(0, 0, -hw));
  for (int i = 0; i < n; ++i) {
    double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    V3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    // tread
    uint16_t p0 = Vertex(m, d0 * kWheelR + V3(0, 0, -hw)), p1 = Vertex(m, d1 * kWheelR + V3(0, 0, -hw));
    uint16_t q0 = Vertex(m, d0 * kWheelR + V3(0, 0, hw)), q1 = Vertex(m, d1 * kWheelR + V3(0, 0, hw));
    double t0 = double(i) / n * 2, t1 = double(i + 1) / n * 2;
    UV u00 = tread.At(0, 0), u10 = tread.At(1, 0);
    // Keeps the region's s from At but replaces t, which runs from 0 to 2 so that the tread
    // picture goes round twice. Slice 3 covers 0.5 to 0.67.
    u00.t = t0;
    u10.t = t0;
    UV u01 = u00, u11 = u10;
    u01.t = t1;
    u11.t = t1;
    Triangle(m, g, p0, p1, q1, d0, d1, d1, u00, u01, u11);
    Triangle(m, g, p0, q1, q0, d0, d1, d0, u00, u11, u10);
    // outer face (+z), dished a little towards the hub; inner face, plain tyre wall
    Triangle(m, g, q0, q1, hub, nz, nz, nz, side(d0.x, -d0.y), side(d1.x, -d1.y), side(0, 0));
    // Lists p1 before p0, the reverse of the outer face, as this one looks towards -z.
    Triangle(m, g, ic, p1, p0, nzi, nzi, nzi, side(0.2, 0.2), side(0.8, 0.8), side(0.8, 0.8));
  }
}

}  // namespace

// Each write is called before && ok, so a failure shows in the result but the other files are
// still tried.
bool GenerateTrucks(const std::string& base) {
  bool ok = true;
  for (int v = 0; v < 12; ++v) {
    std::string rel = "cars/" + std::to_string(v + 1) + "/";
    content::MsModel body, wheel;
    // The model stores the texture path with "base/" in front, while the files go under the base
    // argument.
    BuildTruck(v, kTrucks[v], body, "base/" + rel + "paint.tga");
    // The wheel mesh is the same for every truck; just the texture path differs.
    BuildWheel(wheel, "base/" + rel + "wheel.tga");
    ok = content::WriteMs3d(base + "/" + rel + "car.ms3d", body) && ok;
    ok = content::WriteMs3d(base + "/" + rel + "wheel.ms3d", wheel) && ok;
    ok = SaveTga(base, rel + "paint.tga", PaintAtlas(kTrucks[v], v), 24) && ok;
    ok = SaveTga(base, rel + "wheel.tga", WheelAtlas(v), 24) && ok;
    std::printf("truck %2d: %zu body triangles, %zu wheel triangles\n", v + 1, body.triangles.size(),
                wheel.triangles.size());
  }
  return ok;
}

}  // namespace models
