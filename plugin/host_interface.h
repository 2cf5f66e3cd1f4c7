// The image editor's filter interface, as this plug-in uses it: the entry point and its
// selectors, result codes, rectangles, the filter record with its big-document extension, the
// about record, and the two host services (the basic suite, which hands out other suites, and
// the colour-space suite). Only the fields the plug-in reads or writes are declared; the layout
// is the one the project's own test host builds.
#pragma once

#include <cstdint>

namespace host {

// Selectors of the entry point.
enum : int16_t {
  kSelectorAbout = 0,
  kSelectorParameters = 1,
  kSelectorPrepare = 2,
  kSelectorStart = 3,
  kSelectorContinue = 4,
  kSelectorFinish = 5,
};

// Results written through the entry point's result pointer.
enum : int16_t {
  kResultNoError = 0,
  kResultUserCanceled = -128,
  kResultMemoryFull = -108,
  kResultHostInsufficient = -30900,
};

// Image modes of the filter record's imageMode.
enum : int16_t {
  kModeBitmap = 0,
  kModeGrayScale = 1,
  kModeIndexedColor = 2,
  kModeRGB = 3,
  kModeCMYK = 4,
  kModeHSL = 5,
  kModeHSB = 6,
  kModeMultichannel = 7,
  kModeDuotone = 8,
  kModeLab = 9,
  kModeGray16 = 10,
  kModeRGB48 = 11,
  kModeLab48 = 12,
  kModeCMYK64 = 13,
  kModeDeepMultichannel = 14,
  kModeDuotone16 = 15,
};

// Colour spaces of the colour-space suite.
enum : int16_t {
  kSpaceRGB = 0,
  kSpaceHSB = 1,
  kSpaceCMYK = 2,
  kSpaceLab = 3,
  kSpaceGray = 4,
  kSpaceHSL = 5,
};

struct Point16 {
  int16_t v;  // vertical: rows
  int16_t h;  // horizontal: columns
};

struct Point32 {
  int32_t v;
  int32_t h;
};

struct Rect16 {
  int16_t top, left, bottom, right;
};

struct Rect32 {
  int32_t top, left, bottom, right;
};

// The basic suite: AcquireSuite returns 0 and sets *suite on success.
struct BasicSuite {
  int32_t (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  int32_t (*ReleaseSuite)(const char* name, int32_t version);
};

// One colour of the colour-space suite: four bytes whose meaning depends on the space.
struct Color8 {
  uint8_t bytes[4];
};

inline constexpr const char* kColorSpaceSuiteName = "Photoshop ColorSpace Suite for Plug-ins";
inline constexpr int32_t kColorSpaceSuiteVersion = 1;

// The colour-space suite's conversions, in the suite's order. Counts are 16-bit.
struct ColorSpaceSuite {
  int32_t (*Convert8)(int16_t sourceSpace, int16_t destinationSpace, Color8* colors, int16_t count);
  int32_t (*Convert8to16)(const uint8_t* input, uint16_t* output, int16_t count);
  int32_t (*Convert16to8)(const uint16_t* input, uint8_t* output, int16_t count);
};

struct PlatformData {
  uintptr_t hwnd;  // the host's X11 window id, or 0
};

struct BigDocument {
  int32_t PluginUsing32BitCoordinates;
  Point32 imageSize32;
  Rect32 filterRect32;
  Rect32 inRect32;
  Rect32 outRect32;
  Rect32 maskRect32;
};

struct FilterRecord {
  Point16 imageSize;
  int16_t planes;
  Rect16 filterRect;
  int32_t bufferSpace;
  Rect16 inRect;
  int16_t inLoPlane;
  int16_t inHiPlane;
  Rect16 outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  Rect16 maskRect;
  int16_t imageMode;
  PlatformData* platformData;
  BasicSuite* sSPBasic;
  BigDocument* bigDocumentData;
  void* parameters;  // the host's; never read or written
};

struct AboutRecord {
  PlatformData* platformData;
};

// The entry point the host calls (exported by its plain name).
using PluginMainFunction = void (*)(int16_t selector, void* record, intptr_t* data, int16_t* result);

}  // namespace host
