// Decoding one image file with FreeImage into 8-bit or float RGB rows: the work of the
// decoder program's worker (decoder_server.h), which runs it on files that may be damaged
// or hostile. The format comes from the content, else from the file's name; each format
// is decoded with its own flags, from the file up to where its container ends
// (container_end.h), a BMP with a later info header through the classic one
// (classic_bitmap_head.h); a size above kMaxImageSide is refused before any pixel buffer
// is made where the format can tell its size first (declared_pixels.h), else once decoded;
// a whole file in a layout FreeImage misreads is refused as data it cannot decode
// (misread_layout.h), and so is a file of whose data the decoder notes it cannot read it
// (decoder_notes.h); a file whose header does not fit (header_extent.h), or whose decoder
// runs out of bytes, or returns an image after a note of damage (decoder_notes.h; for JPEG,
// after a warning that loses data: jpeg_scan_data.h; for PNG, after libpng's warning of lost
// image data: png_data_warnings.h), or whose pixel data falls short of what it declares
// (least_file_length.h and pixel_data_extent.h, before the decoder makes the image;
// jpeg_scan_data.h, tiff_strip_data.h), is damaged; any pixel layout
// FreeImage gives is converted to the target's, after the mends of picture_corrections.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/decoder/decoder_protocol.h"
#include "imaging/decoder/image_file_source.h"
#include "imaging/free_image.h"
#include "imaging/image_types.h"

struct TFileFormat {
  TImageFileFormat code;
  int loadFlags;
};

// The format code and load flags FreeImage's format stands for.
TFileFormat FileFormatOf(FREE_IMAGE_FORMAT fif);

// Where a decode's findings go.
class TDecodeOutput {
 public:
  virtual ~TDecodeOutput() = default;
  // The format is known to be readable.
  virtual void Format(TImageFileFormat code) = 0;
  // The decode may now need memory for this many pixels: the size the file declares
  // (declared: as FreeImage reads its header alone, else as declared_pixels.h reads it),
  // or the largest allowed where the format cannot tell its size before decoding.
  virtual void ExpectPixels(uint64_t pixelCount, bool declared) = 0;
  // The image is decoded: width x height pixels follow, rows top-down, no padding, in
  // WriteRows calls of whole rows. False from either ends the decode with -3.
  virtual bool BeginPixels(uint32_t width, uint32_t height) = 0;
  virtual bool WriteRows(const void* rows, size_t byteCount) = 0;
};

// Decodes source for request's target and returns the load result (0, -1, -2, -3,
// kLoadDamaged, kLoadTooLarge). An exception from the library is kLoadDamaged.
int DecodeImageFile(TImageFileSource& source, const TDecodeRequest& request, TDecodeOutput& output);
