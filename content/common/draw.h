// Cairo helpers of the content generator: canvases that turn into Images, the
// DejaVu faces, soft blurs and tileable noise. All of it is deterministic.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>

#include "common/image.h"

namespace content {

// A Cairo ARGB32 canvas, cleared to transparent black.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int width = 0;
  int height = 0;
};
Canvas NewCanvas(int width, int height);
void FreeCanvas(Canvas* canvas);
// Unpremultiplied RGBA copy of the canvas, row 0 at the top.
Image CanvasImage(Canvas* canvas);
// Copies an image back into a canvas of the same size (premultiplying).
void PutImage(Canvas* canvas, const Image& image);

// Faces of the DejaVu family, loaded once before any drawing (not thread safe to
// load; safe to use from several threads afterwards).
enum class Face { Sans, SansBold, Condensed, CondensedBold, CondensedBoldOblique, MonoBold, SerifBold, Count };
bool LoadFaces();
void ReleaseFaces();
// Selects a face and size (pixels per em) with fixed rendering options, so that
// the same text gives the same pixels on every run.
void SetFont(cairo_t* cr, Face face, double size);
// Adds the outline of text to the current path, its baseline starting at (x, y).
void TextPath(cairo_t* cr, double x, double y, const char* utf8);
// Text path centred on x (by its ink) with its baseline at y.
void CenteredTextPath(cairo_t* cr, double x, double y, const char* utf8);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Three box-blur passes of the given radius over the premultiplied pixels: close
// to a Gaussian of sigma about radius.
void BlurCanvas(Canvas* canvas, int radius);

// Value noise in 0..1 that repeats every `period` units in x and y.
double TileNoise(double x, double y, int period, uint32_t seed);
// Sum of `octaves` noise layers, each twice the frequency and half the weight;
// the result repeats every `period` units and lies in 0..1.
double TileFbm(double x, double y, int period, int octaves, uint32_t seed);

// Writes an image in the given format under dir; false on failure.
bool SaveTga(const std::string& dir, const char* name, const Image& image, int bits);
bool SaveBmp(const std::string& dir, const char* name, const Image& image);

}  // namespace content
