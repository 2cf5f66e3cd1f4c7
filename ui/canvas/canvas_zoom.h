// Zoom arithmetic of the texture canvas, free of any window so tests can call it.
//
// A zoom is a 32-bit fixed-point factor: kZoom100 (0x40000) is 100 %, and n texture pixels
// show as n x zoom / kZoom100 display pixels. Products are formed in 64 bits, so textures up to
// the largest 32-bit sizes convert without overflow; results that fit 32 bits are unchanged.
#pragma once

#include <cstdint>

#include "imaging/image_types.h"

constexpr int32_t kZoom100 = 0x40000;
// The display bitmap holds at most about this many pixels.
constexpr int64_t kMaxDisplayPixels = 26214400;
// Zoom codes of TCanvasWindow::SetZoom.
constexpr int32_t kZoomFit = -1;
constexpr int32_t kZoomBelowFit = -2;     // fit x 89 / 100
constexpr int32_t kZoomStepIn = -10000;   // x 1.1235955 ^ power
constexpr int32_t kZoomStepOut = -10;     // x 0.89 ^ power
// The standalone program's codes (integer steps, no power).
constexpr int32_t kStandaloneZoomIn = -2;      // x 11 / 10
constexpr int32_t kStandaloneZoomOut = -3;     // x 9 / 10
constexpr int32_t kStandaloneZoomNearFit = -4; // fit x 9 / 10

// Texture length to display length, truncated toward zero.
int32_t ToDisplay(int64_t texturePixels, int32_t zoom);
// Texture length to display length, rounded to nearest.
int32_t ToDisplayRounded(int64_t texturePixels, int32_t zoom);
// Display length to texture length, truncated toward zero; zoom > 0.
int32_t ToTexture(int64_t displayPixels, int32_t zoom);

// Largest zoom for a width x height texture: 100 % up to kMaxDisplayPixels pixels, else the
// zoom that keeps the displayed picture at about that many pixels.
int32_t MaxZoomFor(uint32_t width, uint32_t height);

// Zoom at which the texture, with its wrapped margins (a sixth of the size on tiled axes), fits
// an outer window size less 16 pixels; 100 % for a window of 16 pixels or less or an empty
// texture; between 1 and maxZoom.
int32_t FitZoomFor(uint32_t width, uint32_t height, bool tiledH, bool tiledV, int32_t windowW, int32_t windowH,
                   int32_t maxZoom);

// New zoom for a SetZoom code with the mouse-wheel power (codes >= 0 are zooms).
int32_t NextZoom(int32_t code, float power, int32_t zoom, int32_t fit, int32_t maxZoom);
// The standalone program's form: integer steps, at most maxZoom and at least half the fit.
int32_t NextZoomStandalone(int32_t code, int32_t zoom, int32_t fit, int32_t maxZoom);

// Enable bits for the owner's zoom buttons: 8 zoom in, 4 zoom out, 2 Max, 1 Fit.
int32_t ZoomStateBits(int32_t zoom, int32_t fit, int32_t maxZoom);

// Display shift (dx, dy) as the texture roll it stands for at the zoom: each axis truncated,
// then reduced modulo the size into 0 .. size - 1.
TIntPoint DisplayShiftToRoll(int32_t dx, int32_t dy, int32_t zoom, uint32_t width, uint32_t height);
// Sum of two rolls, modulo the size.
TIntPoint AddRolls(TIntPoint a, TIntPoint b, uint32_t width, uint32_t height);
