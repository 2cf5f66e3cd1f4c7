#include "imaging/decoder/image_decoding.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "imaging/decoder/classic_bitmap_head.h"
#include "imaging/decoder/container_end.h"
#include "imaging/decoder/declared_pixels.h"
#include "imaging/decoder/decoder_notes.h"
#include "imaging/decoder/free_image_aborts.h"
#include "imaging/decoder/free_image_dib.h"
#include "imaging/decoder/header_extent.h"
#include "imaging/decoder/jpeg_scan_data.h"
#include "imaging/decoder/least_file_length.h"
#include "imaging/decoder/misread_layout.h"
#include "imaging/decoder/picture_corrections.h"
#include "imaging/decoder/pixel_data_extent.h"
#include "imaging/decoder/png_data_warnings.h"
#include "imaging/decoder/tiff_strip_data.h"
#include "imaging/decoder/tiff_undecodable_coding.h"

namespace {

// The notes FreeImage's decoders have given since the counts were last cleared that tell of
// damage or of data they cannot read (decoder_notes.h), and the TIFF library's reports
// about pixel data: its errors outside the reading of tags and directories (damaged
// metadata is no damaged picture), and its warnings that tell of pixel data lost
// (tiff_strip_data.h).
int g_damageNotes = 0;
int g_unreadableNotes = 0;
int g_tiffPixelReports = 0;

void CountDecoderMessage(FREE_IMAGE_FORMAT fif, const char* text) {
  const TDecoderNote kind = KindOfDecoderNote(fif, text);
  if (kind == TDecoderNote::kDamage) ++g_damageNotes;
  else if (kind == TDecoderNote::kUnreadable) ++g_unreadableNotes;
}

void CountTiffError(const char* module, const char*, va_list) {
  const char* name = module != nullptr ? module : "";
  if (std::strstr(name, "Directory") == nullptr && std::strstr(name, "Tag") == nullptr &&
      std::strstr(name, "Field") == nullptr)
    ++g_tiffPixelReports;
}

void CountTiffWarning(const char* module, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  if (TiffWarningLosesData(module, text)) ++g_tiffPixelReports;
}

FREE_IMAGE_TYPE TypeOf(const TDib& dib) { return FreeImage_GetImageType(dib.Get()); }
unsigned BitsOf(const TDib& dib) { return FreeImage_GetBPP(dib.Get()); }

// Whether the decoder ran out of file. Most decoders ask for exactly the bytes they
// need, so any read past the end means the file was cut. The JPEG decoder fills a
// buffer ahead of its need: there it takes a read that gets no byte. The TGA and PCX
// decoders fill blocks ahead of their need too, but go on with a block's old bytes when
// the file ends: their pixel data is measured instead (pixel_data_extent.h). The JPEG 2000
// and camera-raw decoders read on to the end of whole files: only their own checks apply.
bool ReadPastTheEnd(FREE_IMAGE_FORMAT fif, const TImageFileSource& source) {
  switch (fif) {
    case FIF_J2K:
    case FIF_JP2:
    case FIF_RAW:
    case FIF_TARGA:
    case FIF_PCX:
      return false;
    case FIF_JPEG:
      return source.EmptyReads() > 0;
    default:
      return source.EmptyReads() > 0 || source.PartReads() > 0;
  }
}

bool TooLarge(FIBITMAP* dib) {
  return FreeImage_GetWidth(dib) > kMaxImageSide || FreeImage_GetHeight(dib) > kMaxImageSide;
}

// Decodes the source (result 0 and the image, or a failure code and null). A decoder's note
// of damage (decoder_notes.h) is damage when the file's header could be read first (else
// the file may simply be of a kind FreeImage cannot decode) or when the decoder still
// returned an image; a note of data it cannot read refuses the file as such.
FIBITMAP* Decode(TImageFileSource& source, FREE_IMAGE_FORMAT fif, int flags, TDecodeOutput& output,
                 int& result) {
  result = 0;
  g_damageNotes = g_unreadableNotes = g_tiffPixelReports = 0;
  const TDeclaredPixels own = DeclaredPixels(fif, source);
  if (own.tooLarge) result = kLoadTooLarge;
  else if (!HeaderFits(fif, source)) result = kLoadDamaged;
  else if (LayoutMisread(fif, source) || FreeImageAborts(fif, source) ||
           (fif == FIF_TIFF && TiffCodingUndecodable(source)))
    result = -2;
  else if (source.Size() < LeastFileLength(fif, source)) result = kLoadDamaged;
  if (result != 0) return nullptr;
  // FreeImage's header read of a progressive JPEG decodes all of its scans: the size its
  // frame declares is expected before it, so that the decode's limits allow for that work.
  const bool expectedFirst = fif == FIF_JPEG && own.count != 0;
  if (expectedFirst) output.ExpectPixels(own.count, true);
  uint64_t declaredPixels = uint64_t{kMaxImageSide} * kMaxImageSide;
  bool headerRead = false;
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    source.Rewind();
    TDib header(FreeImage_LoadFromHandle(fif, source.Io(), source.Handle(), flags | FIF_LOAD_NOPIXELS));
    if (ReadPastTheEnd(fif, source)) result = kLoadDamaged;
    else if (header.Get() != nullptr && TooLarge(header.Get())) result = kLoadTooLarge;
    if (result != 0) return nullptr;
    headerRead = header.Get() != nullptr;
    if (headerRead) declaredPixels = uint64_t{FreeImage_GetWidth(header.Get())} * FreeImage_GetHeight(header.Get());
  }
  // Where the header could be read (or the decoder reads none alone), the pixel data is
  // measured before the decoder makes the image, so that a small file declaring a large one
  // is refused at once; else once the decoder has shown that the file is of a kind it reads.
  const bool measuredFirst = headerRead || own.count != 0 || !FreeImage_FIFSupportsNoPixels(fif);
  if (measuredFirst && !PixelDataFits(fif, source)) {
    result = kLoadDamaged;
    return nullptr;
  }
  if (!headerRead && own.count != 0) declaredPixels = own.count;
  if (!expectedFirst) output.ExpectPixels(declaredPixels, headerRead || own.count != 0);
  // One walk over a JPEG's markers serves both of its checks. The scan-end check comes before
  // the decode, so that its memory (a progressive file's coefficients) is not needed beside
  // the decoded image's.
  const std::optional<TJpegScanWalk> jpegWalk = fif == FIF_JPEG ? WalkJpegScans(source) : std::nullopt;
  if (fif == FIF_JPEG && !JpegScansLeaveNoDataOver(source, jpegWalk)) {
    result = kLoadDamaged;
    return nullptr;
  }
  source.Rewind();
  const TPngDataWarnings pngWarnings;
  TDib decoded(FreeImage_LoadFromHandle(fif, source.Io(), source.Handle(), flags));
  // A decoded JPEG's messages are weighed by its scan check: some of libjpeg's warnings lose nothing.
  const bool decodedJpeg = fif == FIF_JPEG && decoded.Get() != nullptr;
  // The JPEG 2000 decoder reads whole files (ReadPastTheEnd): a file it fails on is cut
  // where its data runs past the end.
  const bool jpeg2000 = fif == FIF_J2K || fif == FIF_JP2;
  // Data the decoder cannot read is no damage unless the file's own checks find some.
  const bool unreadable = g_unreadableNotes > 0;
  const bool damaged = ReadPastTheEnd(fif, source) || g_tiffPixelReports > 0 || pngWarnings.Count() > 0 ||
                       (g_damageNotes > 0 && !unreadable && !decodedJpeg && (headerRead || decoded.Get() != nullptr)) ||
                       (!measuredFirst && (decoded.Get() != nullptr || jpeg2000 || unreadable) &&
                        !PixelDataFits(fif, source)) ||
                       (decodedJpeg && !JpegScanDataWhole(source, jpegWalk, g_damageNotes > 0)) ||
                       (fif == FIF_TIFF && decoded.Get() != nullptr && !TiffDataWhole(source));
  if (damaged) result = kLoadDamaged;
  else if (decoded.Get() == nullptr || unreadable) result = -2;
  else if (TooLarge(decoded.Get())) result = kLoadTooLarge;
  return result == 0 ? decoded.Release() : nullptr;
}

// A palettised bitmap becomes 32-bit when it has transparency, else 24-bit; a 16-bit
// (5-5-5 or 5-6-5) bitmap becomes 24-bit.
bool ExpandToRgb(TDib& dib) {
  if (TypeOf(dib) != FIT_BITMAP || (BitsOf(dib) > 8 && BitsOf(dib) != 16)) return true;
  return dib.Replace(FreeImage_GetTransparencyCount(dib.Get()) != 0 && BitsOf(dib) <= 8
                         ? FreeImage_ConvertTo32Bits(dib.Get())
                         : FreeImage_ConvertTo24Bits(dib.Get()));
}

// Bytes from one pixel to the next in a FreeImage row.
unsigned PixelStepOf(FIBITMAP* dib) { return FreeImage_GetLine(dib) / FreeImage_GetWidth(dib); }

// A standard bitmap at 24 or 32 bits per pixel.
int ConvertForRgb8(TDib& dib) {
  if (!ExpandToRgb(dib)) return -3;
  return BitsOf(dib) == 24 || BitsOf(dib) == 32 ? 0 : -2;
}

// Hands converted rows to the output in batches of about 256 KB, so that the rows are
// written from one small buffer that stays in the cache.
class TRowBatches {
 public:
  TRowBatches(TDecodeOutput& output, size_t rowBytes)
      : output_(output), rowBytes_(rowBytes), rowsPerBatch_(rowBytes < kBatchBytes ? kBatchBytes / rowBytes : 1) {
    batch_.resize(rowsPerBatch_ * rowBytes_);
  }

  // The next row to fill; the rows before it are handed on once the batch is full.
  uint8_t* NextRow() {
    if (rows_ == rowsPerBatch_ && !Flush()) return nullptr;
    return batch_.data() + rowBytes_ * rows_++;
  }

  bool Flush() {
    const bool written = rows_ == 0 || output_.WriteRows(batch_.data(), rowBytes_ * rows_);
    rows_ = 0;
    return written;
  }

 private:
  static constexpr size_t kBatchBytes = size_t{256} << 10;
  TDecodeOutput& output_;
  size_t rowBytes_;
  size_t rowsPerBatch_;
  size_t rows_ = 0;
  std::vector<uint8_t> batch_;
};

// One row of 24- or 32-bit BGR(A) pixels as RGB bytes, or as floats made as the library's
// own float conversion makes them (byte / 255). The step is a constant so that the loop
// compiles to straight moves.
template <unsigned kStep, class TSample>
void BgrRowToRgb(const BYTE* from, uint32_t width, TSample* out) {
  const auto sample = [](BYTE value) {
    if constexpr (std::is_same_v<TSample, float>) return static_cast<float>(value) / 255.0F;
    else return value;
  };
  for (uint32_t x = 0; x < width; ++x, from += kStep, out += 3) {
    out[0] = sample(from[FI_RGBA_RED]);
    out[1] = sample(from[FI_RGBA_GREEN]);
    out[2] = sample(from[FI_RGBA_BLUE]);
  }
}

int SendBitmapRgb8(TDib& dib, TDecodeOutput& output) {
  const int converted = ConvertForRgb8(dib);
  if (converted != 0) return converted;
  FIBITMAP* in = dib.Get();
  const uint32_t width = FreeImage_GetWidth(in), height = FreeImage_GetHeight(in);
  if (!output.BeginPixels(width, height)) return -3;
  TRowBatches rows(output, size_t{width} * 3);
  const bool fourBytes = PixelStepOf(in) == 4;
  for (uint32_t y = 0; y < height; ++y) {
    const BYTE* from = FreeImage_GetScanLine(in, static_cast<int>(height - 1 - y));
    uint8_t* out = rows.NextRow();
    if (out == nullptr) return -3;
    if (fourBytes) BgrRowToRgb<4>(from, width, out);
    else BgrRowToRgb<3>(from, width, out);
  }
  return rows.Flush() ? 0 : -3;
}

// The image as FloatRow reads it: 24- and 32-bit bitmaps (palettes and 16-bit pixels
// expanded first), 16-bit colour, float colour without alpha, integer, float and double grey
// are read as they are, without a float copy of the whole image. Float colour with alpha goes
// through the library's conversion to FIT_RGBF, which limits it to 0..1; any other type
// becomes FIT_FLOAT.
int ConvertForRgbFloat(TDib& dib) {
  if (!ExpandToRgb(dib)) return -3;
  const FREE_IMAGE_TYPE type = TypeOf(dib);
  if (type == FIT_RGBAF) return dib.Replace(FreeImage_ConvertToRGBF(dib.Get())) ? 0 : -3;
  const bool readAsItIs = (type == FIT_BITMAP && (BitsOf(dib) == 24 || BitsOf(dib) == 32)) ||
                          type == FIT_RGB16 || type == FIT_RGBA16 || type == FIT_RGBF || type == FIT_UINT16 ||
                          type == FIT_INT16 || type == FIT_UINT32 || type == FIT_INT32 || type == FIT_FLOAT ||
                          type == FIT_DOUBLE;
  if (readAsItIs) return 0;
  return dib.Replace(FreeImage_ConvertToType(dib.Get(), FIT_FLOAT, TRUE)) && TypeOf(dib) == FIT_FLOAT ? 0 : -2;
}

// How grey samples v become 0..1: (v + offset) / range.
struct TGreyScale {
  double offset = 0.0;
  double range = 1.0;
};

// 32-bit integer grey of type S over the type's whole range, as writers that scale to 32 bits
// use it (one 8-bit level is 2^24); but from the image's own least to greatest sample where
// those lie within 24 bits of each other (a flat image is all 0): such samples were never
// scaled to 32 bits (PIL keeps values of any range in its 32-bit integers as they are).
template <class S>
TGreyScale ThirtyTwoBitScale(FIBITMAP* dib) {
  const uint32_t width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
  S least = std::numeric_limits<S>::max(), greatest = std::numeric_limits<S>::lowest();
  for (uint32_t y = 0; y < height; ++y) {
    const S* row = reinterpret_cast<const S*>(FreeImage_GetScanLine(dib, static_cast<int>(y)));
    for (uint32_t x = 0; x < width; ++x) {
      least = row[x] < least ? row[x] : least;
      greatest = row[x] > greatest ? row[x] : greatest;
    }
  }
  const double range = static_cast<double>(greatest) - static_cast<double>(least);
  if (range > 16777215.0) return {-static_cast<double>(std::numeric_limits<S>::lowest()), 4294967295.0};
  return {-static_cast<double>(least), range > 0.0 ? range : 1.0};
}

// 16-bit grey over its whole range (v / 65536), float grey as it is, 32-bit integer grey as
// ThirtyTwoBitScale gives it.
TGreyScale GreyScaleOf(FIBITMAP* dib) {
  switch (FreeImage_GetImageType(dib)) {
    case FIT_UINT16:
      return {0.0, 65536.0};
    case FIT_INT16:
      return {32768.0, 65536.0};
    case FIT_UINT32:
      return ThirtyTwoBitScale<uint32_t>(dib);
    case FIT_INT32:
      return ThirtyTwoBitScale<int32_t>(dib);
    default:
      return {};
  }
}

// Grey samples of type S: (v + offset) / range limited to 0..1 (NaN gives 0), in all
// three channels.
template <class S>
void GreyRowToFloat(const BYTE* samples, uint32_t width, const TGreyScale& scale, float* out) {
  const S* from = reinterpret_cast<const S*>(samples);
  for (uint32_t x = 0; x < width; ++x, out += 3) {
    double v = (static_cast<double>(from[x]) + scale.offset) / scale.range;
    v = v > 0.0 ? v : 0.0;  // NaN too
    v = v < 1.0 ? v : 1.0;
    out[0] = out[1] = out[2] = static_cast<float>(v);
  }
}

// One row of the float picture, as the float target takes it; stepBytes from one pixel to
// the next. Colour of 8 or 16 bits a channel is made as the library's own float conversion
// makes it (byte / 255, v / 65535; alpha dropped), float colour taken as it is (values above
// 1 stay). Grey samples are read raw and scaled by the image's grey scale: FreeImage's own
// float conversion of 16-bit grey divides by 65535, and takes 32-bit integers as they are.
void FloatRow(FREE_IMAGE_TYPE type, unsigned stepBytes, const BYTE* from, uint32_t width, const TGreyScale& grey,
              float* out) {
  switch (type) {
    case FIT_BITMAP:
      if (stepBytes == 4) BgrRowToRgb<4>(from, width, out);
      else BgrRowToRgb<3>(from, width, out);
      break;
    case FIT_RGB16:
    case FIT_RGBA16: {
      const auto* pixel = reinterpret_cast<const uint16_t*>(from);
      for (uint32_t x = 0; x < width; ++x, pixel += stepBytes / sizeof(uint16_t), out += 3)
        for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(pixel[c]) / 65535.0F;
      break;
    }
    case FIT_UINT16:
      GreyRowToFloat<uint16_t>(from, width, grey, out);
      break;
    case FIT_INT16:
      GreyRowToFloat<int16_t>(from, width, grey, out);
      break;
    case FIT_UINT32:
      GreyRowToFloat<uint32_t>(from, width, grey, out);
      break;
    case FIT_INT32:
      GreyRowToFloat<int32_t>(from, width, grey, out);
      break;
    case FIT_RGBF:
      std::memcpy(out, from, size_t{width} * 3 * sizeof(float));
      break;
    case FIT_DOUBLE:
      GreyRowToFloat<double>(from, width, grey, out);
      break;
    default:  // FIT_FLOAT
      GreyRowToFloat<float>(from, width, grey, out);
      break;
  }
}

// The float picture's rows: as floats, or (rounded) limited to 0..1 (not a number: 0) and
// rounded to the nearest of 256 levels, so that an image of more than 8 bits a channel
// keeps in 8 bits the brightness it has in float (16-bit grey v becomes about v / 257).
int SendFloatRows(TDib& dib, TDecodeOutput& output, bool rounded) {
  const int converted = ConvertForRgbFloat(dib);
  if (converted != 0) return converted;
  FIBITMAP* in = dib.Get();
  const FREE_IMAGE_TYPE type = TypeOf(dib);
  const uint32_t width = FreeImage_GetWidth(in), height = FreeImage_GetHeight(in);
  if (!output.BeginPixels(width, height)) return -3;
  TRowBatches rows(output, size_t{width} * 3 * (rounded ? 1 : sizeof(float)));
  std::vector<float> roundedRow(rounded ? size_t{width} * 3 : 0);
  const unsigned stepBytes = PixelStepOf(in);
  const TGreyScale grey = GreyScaleOf(in);
  for (uint32_t y = 0; y < height; ++y) {
    const BYTE* from = FreeImage_GetScanLine(in, static_cast<int>(height - 1 - y));
    uint8_t* out = rows.NextRow();
    if (out == nullptr) return -3;
    FloatRow(type, stepBytes, from, width, grey, rounded ? roundedRow.data() : reinterpret_cast<float*>(out));
    for (const float sample : roundedRow) {
      const float limited = sample > 0.0F ? (sample < 1.0F ? sample : 1.0F) : 0.0F;
      *out++ = static_cast<uint8_t>(limited * 255.0F + 0.5F);
    }
  }
  return rows.Flush() ? 0 : -3;
}

int SendRgbFloat(TDib& dib, TDecodeOutput& output) { return SendFloatRows(dib, output, false); }

// A standard bitmap's bytes as they are; any other type's float picture, rounded.
int SendRgb8(TDib& dib, TDecodeOutput& output) {
  return TypeOf(dib) == FIT_BITMAP ? SendBitmapRgb8(dib, output) : SendFloatRows(dib, output, true);
}

}  // namespace

TFileFormat FileFormatOf(FREE_IMAGE_FORMAT fif) {
  switch (fif) {
    case FIF_JPEG:
      return TFileFormat{kFormatJPEG, JPEG_ACCURATE};
    case FIF_PNG:
      return TFileFormat{kFormatPNG, PNG_IGNOREGAMMA};
    case FIF_BMP:
      return TFileFormat{kFormatBMP, 0};
    case FIF_TIFF:
      return TFileFormat{kFormatTIFF, 0};
    case FIF_TARGA:
      return TFileFormat{kFormatTGA, 0};
    case FIF_GIF:
      return TFileFormat{kFormatGIF, 0};
    default:
      return TFileFormat{kFormatOther, 0};
  }
}

int DecodeImageFile(TImageFileSource& source, const TDecodeRequest& request, TDecodeOutput& output) {
  try {
    FreeImage_SetOutputMessage(CountDecoderMessage);
    TIFFSetErrorHandler(CountTiffError);
    TIFFSetWarningHandler(CountTiffWarning);
    source.Rewind();
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(source.Io(), source.Handle(), 0);
    // Formats without a signature are known by their file's name alone.
    const bool knownByName = fif == FIF_UNKNOWN && !request.fromMemory;
    if (knownByName) fif = static_cast<FREE_IMAGE_FORMAT>(request.formatByName);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return -1;
    const TFileFormat file = FileFormatOf(fif);
    output.Format(file.code);
    // OpenEXR takes a short read for a whole one and would go on with stale bytes for ever.
    source.PadShortReads(fif == FIF_EXR);
    source.EndAt(ContainerEnd(fif, source));
    if (fif == FIF_BMP) source.ReplaceHead(ClassicBitmapHead(source));
    int result = 0;
    TDib decoded(Decode(source, fif, file.loadFlags, output, result));
    // Content that nothing recognised and that its name's format cannot decode is no image.
    if (result == -2 && knownByName) return -1;
    if (result != 0 || request.target == kDecodeOnly) return result;
    CorrectPicture(fif, source, decoded.Get());
    return request.target == kDecodeRgbFloat ? SendRgbFloat(decoded, output) : SendRgb8(decoded, output);
  } catch (...) {
    return kLoadDamaged;
  }
}
