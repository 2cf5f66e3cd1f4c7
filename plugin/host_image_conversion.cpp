/*
 * Converts rows between the host's image modes through the host's colour-space suite. A table
 * gives each mode its colour space, bytes per channel and packing. Rows are packed into Color8
 * values, converted between spaces by the suite, then unpacked into the destination mode.
 * Sixteen-bit modes pass through a zeroed 8-bit staging row that the suite narrows or widens. The
 * suite is acquired per call and released on every return, and rows reach it in pieces because its
 * counts are 16-bit.
 */
#include "plugin/host_image_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// kNone marks modes that have no layout into Color8; Convertible rejects them.
enum class Packing { kNone, kGray, kThreeChannel, kCmyk };

struct ModeFacts {
  int16_t space;
  uint32_t bytesPerChannel;  // 0: unsupported
  uint32_t bytesPerPixel;    // without alpha
  Packing packing;
};

// The table is indexed by mode number. Any mode outside 0..15 reads as RGB with zero byte counts,
// so the byte-count queries return 0 for it.
ModeFacts FactsOf(int32_t mode) {
  static const ModeFacts kTable[16] = {
      {host::kSpaceGray, 1, 1, Packing::kNone},          // bitmap
      {host::kSpaceGray, 1, 1, Packing::kGray},          // grey scale
      {host::kSpaceGray, 1, 1, Packing::kNone},          // indexed colour
      {host::kSpaceRGB, 1, 3, Packing::kThreeChannel},   // RGB
      {host::kSpaceCMYK, 1, 4, Packing::kCmyk},          // CMYK
      {host::kSpaceHSL, 1, 3, Packing::kThreeChannel},   // HSL
      {host::kSpaceHSB, 1, 3, Packing::kThreeChannel},   // HSB
      {host::kSpaceRGB, 1, 3, Packing::kNone},           // multichannel
      {host::kSpaceGray, 1, 1, Packing::kGray},          // duotone
      {host::kSpaceLab, 1, 3, Packing::kThreeChannel},   // Lab
      {host::kSpaceGray, 2, 2, Packing::kGray},          // grey 16
      {host::kSpaceRGB, 2, 6, Packing::kThreeChannel},   // RGB 48
      {host::kSpaceLab, 2, 6, Packing::kThreeChannel},   // Lab 48
      {host::kSpaceCMYK, 2, 8, Packing::kCmyk},          // CMYK 64
      {host::kSpaceRGB, 2, 6, Packing::kNone},           // deep multichannel
      {host::kSpaceGray, 2, 2, Packing::kGray},          // duotone 16
  };
  if (mode < 0 || mode > 15) return {host::kSpaceRGB, 0, 0, Packing::kNone};
  return kTable[mode];
}

// kNone leaves colors untouched; ConvertHostImage never reaches it, because Convertible rejects
// such modes first.
void Pack(Packing packing, host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count) {
  switch (packing) {
    case Packing::kGray: PackColor8FromGray(colors, pixels, alpha, count); break;
    case Packing::kThreeChannel: PackColor8FromRgb(colors, pixels, alpha, count); break;
    case Packing::kCmyk: PackColor8FromCmyk(colors, pixels, alpha, count); break;
    case Packing::kNone: break;
  }
}

void Unpack(Packing packing, uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count) {
  switch (packing) {
    case Packing::kGray: UnpackColor8ToGray(pixels, colors, alpha, count); break;
    case Packing::kThreeChannel: UnpackColor8ToRgb(pixels, colors, alpha, count); break;
    case Packing::kCmyk: UnpackColor8ToCmyk(pixels, colors, alpha, count); break;
    case Packing::kNone: break;
  }
}

// The suite's counts are 16-bit: a row goes in pieces of whole pixels of at most 32767 units.
// False as soon as the suite reports a failure for a piece.
template <typename Call>
bool InPieces(uint32_t pixels, uint32_t unitsPerPixel, Call call) {
  // Pixels per piece keep count × unitsPerPixel at or below 32767: with 6 samples per pixel a
  // piece is 5461 pixels, or 32766 units. A piece is at least one pixel.
  const uint32_t piece = std::max<uint32_t>(1, 32767 / unitsPerPixel);
  for (uint32_t first = 0; first < pixels; first += piece) {
    const uint32_t count = std::min(piece, pixels - first);
    // The unit count goes to the suite as int16_t, and any nonzero status stops the loop.
    if (call(first, static_cast<int16_t>(count * unitsPerPixel)) != 0) return false;
  }
  return true;
}

// Holds the acquired suite and releases it however the conversion ends.
class AcquiredColorSpaceSuite {
 public:
  explicit AcquiredColorSpaceSuite(const host::FilterRecord* record) {
    // Without a basic suite or its AcquireSuite, the object stays unacquired and the destructor
    // releases nothing.
    if (!record || !record->sSPBasic || !record->sSPBasic->AcquireSuite) return;
    basic_ = record->sSPBasic;
    const void* suite = nullptr;
    if (basic_->AcquireSuite(host::kColorSpaceSuiteName, host::kColorSpaceSuiteVersion, &suite) != 0) {
      // Clearing basic_ keeps the destructor from releasing a suite that was never acquired.
      basic_ = nullptr;
      return;
    }
    suite_ = static_cast<const host::ColorSpaceSuite*>(suite);
  }
  ~AcquiredColorSpaceSuite() {
    // Releases whenever acquisition reported success, even if it handed out a null suite.
    if (basic_ && basic_->ReleaseSuite) basic_->ReleaseSuite(host::kColorSpaceSuiteName, host::kColorSpaceSuiteVersion);
  }
  AcquiredColorSpaceSuite(const AcquiredColorSpaceSuite&) = delete;
  AcquiredColorSpaceSuite& operator=(const AcquiredColorSpaceSuite&) = delete;

  // A host may report success and hand out no suite: that is no suite either.
  bool acquired() const { return basic_ != nullptr && suite_ != nullptr; }
  const host::ColorSpaceSuite& operator*() const { return *suite_; }
  const host::ColorSpaceSuite* operator->() const { return suite_; }

 private:
  const host::BasicSuite* basic_ = nullptr;
  const host::ColorSpaceSuite* suite_ = nullptr;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The suite has every function a conversion from `source` to `destination` calls.
bool SuiteCovers(const host::ColorSpaceSuite& suite, const ModeFacts& source, const ModeFacts& destination) {
  // Convert8 is needed only across spaces, Convert16to8 only for 16-bit sources, and Convert8to16
  // only for 16-bit destinations. For example, RGB 48 to RGB needs only Convert16to8.
  if (source.space != destination.space && suite.Convert8 == nullptr) return false;
  if (source.bytesPerChannel == 2 && suite.Convert16to8 == nullptr) return false;
  return destination.bytesPerChannel != 2 || suite.Convert8to16 != nullptr;
}

// Unknown modes have zero byte counts, and bitmap, indexed and multichannel modes have no packing.
bool Convertible(const ModeFacts& facts) { return facts.bytesPerChannel != 0 && facts.packing != Packing::kNone; }

}  // namespace

// Modes outside the table report the RGB space.
int16_t ImageModeToColorSpace(int32_t mode) { return FactsOf(mode).space; }

uint32_t ImageModeBytesPerPixel(int32_t mode, bool hasAlpha) {
  const ModeFacts facts = FactsOf(mode);
  // Alpha adds one channel's bytes: RGB 48 with alpha is 6 + 2 = 8.
  if (facts.bytesPerChannel == 0) return 0;
  return facts.bytesPerPixel + (hasAlpha ? facts.bytesPerChannel : 0);
}

uint32_t ImageModeBytesPerChannel(int32_t mode) { return FactsOf(mode).bytesPerChannel; }

uint32_t ImageModeChannelCount(int32_t mode) {
  const ModeFacts facts = FactsOf(mode);
  // Grey 16 gives 2 / 2 = 1 channel, and CMYK 64 gives 8 / 2 = 4.
  return facts.bytesPerChannel == 0 ? 0 : facts.bytesPerPixel / facts.bytesPerChannel;
}

void PackColor8FromGray(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count) {
  // When alpha is wanted, it follows the colour sample in each pixel, so the step grows by one
  // byte and the alpha goes to its own plane.
  const uint32_t step = alpha ? 2 : 1;
  for (uint32_t i = 0; i < count; ++i, pixels += step) {
    // Grey goes into the last of the four bytes, which UnpackColor8ToGray reads back.
    colors[i] = {{0, 0, 0, pixels[0]}};
    if (alpha) alpha[i] = pixels[1];
  }
}

void PackColor8FromRgb(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count) {
  const uint32_t step = alpha ? 4 : 3;
  for (uint32_t i = 0; i < count; ++i, pixels += step) {
    // The three channels fill bytes 1 to 3, leaving byte 0 zero.
    colors[i] = {{0, pixels[0], pixels[1], pixels[2]}};
    if (alpha) alpha[i] = pixels[3];
  }
}

void PackColor8FromCmyk(host::Color8* colors, const uint8_t* pixels, uint8_t* alpha, uint32_t count) {
  if (!alpha) {
    // Without alpha, the row is copied straight in, four bytes per pixel.
    std::memcpy(colors, pixels, size_t(count) * 4);
    return;
  }
  for (uint32_t i = 0; i < count; ++i, pixels += 5) {
    colors[i] = {{pixels[0], pixels[1], pixels[2], pixels[3]}};
    alpha[i] = pixels[4];
  }
}

void UnpackColor8ToGray(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count) {
  const uint32_t step = alpha ? 2 : 1;
  for (uint32_t i = 0; i < count; ++i, pixels += step) {
    pixels[0] = colors[i].bytes[3];
    if (alpha) pixels[1] = alpha[i];
  }
}

void UnpackColor8ToRgb(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count) {
  const uint32_t step = alpha ? 4 : 3;
  for (uint32_t i = 0; i < count; ++i, pixels += step) {
    pixels[0] = colors[i].bytes[1];
    pixels[1] = colors[i].bytes[2];
    pixels[2] = colors[i].bytes[3];
    if (alpha) pixels[3] = alpha[i];
  }
}

void UnpackColor8ToCmyk(uint8_t* pixels, const host::Color8* colors, const uint8_t* alpha, uint32_t count) {
  if (!alpha) {
    std::memcpy(pixels, colors, size_t(count) * 4);
    return;
  }
  for (uint32_t i = 0; i < count; ++i, pixels += 5) {
    std::memcpy(pixels, colors[i].bytes, 4);
    pixels[4] = alpha[i];
  }
}

bool ConvertHostImage(uint8_t* destinationRows, int32_t destinationStep, int32_t destinationMode,
                      const uint8_t* sourceRows, int32_t sourceStep, int32_t sourceMode, uint8_t* alphaPlane,
                      int32_t alphaStep, bool split, uint32_t pixelsPerRow, uint32_t rowCount,
                      const host::FilterRecord* record) {
  // The suite is acquired before anything else, and every later return releases it through the
  // destructor.
  AcquiredColorSpaceSuite suite(record);
  if (!suite.acquired()) return false;
  // With an alpha plane, split moves the source's interleaved alpha out to the plane; otherwise
  // the plane's alpha is merged into the destination pixels. Either way, one sample per pixel is
  // added on that side.
  const bool splitting = alphaPlane && split;
  const bool merging = alphaPlane && !split;
  const ModeFacts source = FactsOf(sourceMode);
  const ModeFacts destination = FactsOf(destinationMode);
  if (!Convertible(source) || !Convertible(destination) || !SuiteCovers(*suite, source, destination)) return false;
  // For example, RGB 48 split from RGBA gives 6 / 2 + 1 = 4 samples per pixel, the units that
  // InPieces hands to Convert16to8.
  const uint32_t sourceSamples = source.bytesPerPixel / source.bytesPerChannel + (splitting ? 1 : 0);
  const uint32_t destinationSamples = destination.bytesPerPixel / destination.bytesPerChannel + (merging ? 1 : 0);

  // The staging row starts zeroed, so that samples a suite claims to have written but did not
  // are zero, never heap bytes.
  std::unique_ptr<uint8_t, FreeDeleter> staging;
  // Staging holds one row at 8 bits. It is sized for the larger of the two sample counts so that
  // it serves both narrowing and widening, and for at least one pixel so that the allocation is
  // never zero bytes.
  if (source.bytesPerChannel == 2 || destination.bytesPerChannel == 2) {
    staging.reset(static_cast<uint8_t*>(
        std::calloc(size_t(std::max(pixelsPerRow, 1u)) * std::max(sourceSamples, destinationSamples), 1)));
    if (!staging) return false;
  }
  // One Color8 per pixel of a row, reused for every row.
  std::unique_ptr<host::Color8, FreeDeleter> colors(
      static_cast<host::Color8*>(std::malloc(size_t(std::max(pixelsPerRow, 1u)) * sizeof(host::Color8))));
  if (!colors) return false;

  for (uint32_t row = 0; row < rowCount; ++row) {
    // Steps are signed, so a negative step walks rows backwards from the given start.
    const uint8_t* sourceRow = sourceRows + ptrdiff_t(row) * sourceStep;
    uint8_t* destinationRow = destinationRows + ptrdiff_t(row) * destinationStep;
    uint8_t* alphaRow = alphaPlane ? alphaPlane + ptrdiff_t(row) * alphaStep : nullptr;

    const uint8_t* packFrom = sourceRow;
    // The suite narrows 16-bit samples into staging, and packing then reads from staging instead
    // of from the row.
    if (source.bytesPerChannel == 2) {
      const uint16_t* samples = reinterpret_cast<const uint16_t*>(sourceRow);
      if (!InPieces(pixelsPerRow, sourceSamples, [&](uint32_t first, int16_t units) {
            return suite->Convert16to8(samples + size_t(first) * sourceSamples,
                                       staging.get() + size_t(first) * sourceSamples, units);
          }))
        return false;
      packFrom = staging.get();
    }
    // Alpha is pulled out only when splitting; merging takes it in at unpack time instead.
    Pack(source.packing, colors.get(), packFrom, splitting ? alphaRow : nullptr, pixelsPerRow);

    // Within one space the colours pass through unchanged, so Convert8 may be absent.
    if (source.space != destination.space) {
      if (!InPieces(pixelsPerRow, 1, [&](uint32_t first, int16_t units) {
            return suite->Convert8(source.space, destination.space, colors.get() + first, units);
          }))
        return false;
    }

    if (destination.bytesPerChannel == 2) {
      // 16-bit destinations are unpacked at 8 bits into staging, then widened by the suite
      // straight into the row.
      Unpack(destination.packing, staging.get(), colors.get(), merging ? alphaRow : nullptr, pixelsPerRow);
      uint16_t* samples = reinterpret_cast<uint16_t*>(destinationRow);
      if (!InPieces(pixelsPerRow, destinationSamples, [&](uint32_t first, int16_t units) {
            return suite->Convert8to16(staging.get() + size_t(first) * destinationSamples,
                                       samples + size_t(first) * destinationSamples, units);
          }))
        return false;
    } else {
      Unpack(destination.packing, destinationRow, colors.get(), merging ? alphaRow : nullptr, pixelsPerRow);
    }
  }
  return true;
}

bool ConvertBackToHost(uint8_t* hostRows, int32_t hostStep, int32_t hostMode, const uint8_t* rgbRows,
                       int32_t rgbStep, uint8_t* alphaPlane, int32_t alphaStep, uint32_t pixelsPerRow,
                       uint32_t rowCount, const host::FilterRecord* record) {
  // Rows of the host mode packed tightly, with an alpha channel when a plane is given.
  const size_t rowBytes = size_t(ImageModeBytesPerPixel(hostMode, alphaPlane != nullptr)) * pixelsPerRow;
  // Zeroed for the same reason as the staging row.
  std::unique_ptr<uint8_t, FreeDeleter> converted(
      static_cast<uint8_t*>(std::calloc(std::max<size_t>(rowBytes * rowCount, 1), 1)));
  // Converts RGB into the tight buffer with split false, so the plane's alpha is merged into each
  // pixel. The host rows are written only after the whole conversion has succeeded.
  if (!converted ||
      !ConvertHostImage(converted.get(), int32_t(rowBytes), hostMode, rgbRows, rgbStep, host::kModeRGB,
                        alphaPlane, alphaStep, false, pixelsPerRow, rowCount, record))
    return false;
  for (uint32_t row = 0; row < rowCount; ++row)
    std::memcpy(hostRows + ptrdiff_t(row) * hostStep, converted.get() + row * rowBytes, rowBytes);
  return true;
}

bool CanConvertHostImage(int32_t mode, const host::FilterRecord* record) {
  const ModeFacts facts = FactsOf(mode);
  const ModeFacts rgb = FactsOf(host::kModeRGB);
  if (!Convertible(facts)) return false;
  AcquiredColorSpaceSuite suite(record);
  // The suite must cover both directions, into RGB and back.
  return suite.acquired() && SuiteCovers(*suite, facts, rgb) && SuiteCovers(*suite, rgb, facts);
}

void CopyHostRows(uint32_t pixelsPerRow, uint32_t rowCount, const uint8_t* sourceRows, int32_t sourceStep,
                  uint8_t* destinationRows, int32_t destinationStep) {
  // Null buffers, and a buffer copied onto itself, make this a no-op.
  if (!sourceRows || !destinationRows || sourceRows == destinationRows) return;
  for (uint32_t row = 0; row < rowCount; ++row) {
    // Three bytes per pixel: only RGB rows without alpha are copied.
    std::memcpy(destinationRows + ptrdiff_t(row) * destinationStep, sourceRows + ptrdiff_t(row) * sourceStep,
                size_t(pixelsPerRow) * 3);
  }
}

void CopyTextureToHostBuffers(const TImageMaskPair& texture, uint32_t pixelsPerRow, uint32_t rowCount,
                              uint8_t* destinationRows, int32_t destinationStep, uint8_t* alphaDestination,
                              int32_t alphaStep) {
  if (texture.image) {
    CopyHostRows(pixelsPerRow, rowCount, static_cast<const uint8_t*>(texture.image->GetPixels()),
                 int32_t(texture.image->GetStride()), destinationRows, destinationStep);
  }
  // The mask is copied to the alpha buffer only when both exist and there are rows.
  if (!alphaDestination || !texture.mask || rowCount == 0) return;
  const uint8_t* mask = texture.mask->GetPixels();
  // A mask that already is the destination needs no copy.
  if (mask == alphaDestination) return;
  for (uint32_t row = 0; row < rowCount; ++row) {
    // One byte per pixel, with the source rows read at the mask's own stride.
    std::memcpy(alphaDestination + ptrdiff_t(row) * alphaStep, mask + ptrdiff_t(row) * texture.mask->GetStride(),
                pixelsPerRow);
  }
}
