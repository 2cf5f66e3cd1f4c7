#include "imaging/decoder/decoder_notes.h"

#include <cstring>

namespace {

struct TKnownNote {
  FREE_IMAGE_FORMAT format;  // FIF_UNKNOWN: any format's decoder
  const char* text;          // found anywhere in the note; the first row that matches holds
  TDecoderNote kind;
};

constexpr TDecoderNote kHarmless = TDecoderNote::kHarmless;
constexpr TDecoderNote kUnreadable = TDecoderNote::kUnreadable;

// The notes that are no damage (FreeImage 3.18 as Debian builds it, OpenEXR 3.1, OpenJPEG 2.5).
constexpr TKnownNote kKnownNotes[] = {
    // OpenEXR. Of more than four channels the red, green and blue (and alpha) are read exactly
    // and the others dropped: a depth (Z), layers, the other views of a multi-view file, the
    // composited depth of deep data.
    {FIF_EXR, "Warning: converting color model ", kHarmless},
    // One or two channels are read as the one named Y: harmless where it is one of them (Y
    // before or after the other in the alphabetical list); else the image is all 0.
    {FIF_EXR, "loading color model Y/", kHarmless},
    {FIF_EXR, "/Y as Y color model", kHarmless},
    {FIF_EXR, "as Y color model", kUnreadable},
    {FIF_EXR, "Unsupported format: UINT", kUnreadable},
    {FIF_EXR, "Unable to handle mixed component types", kUnreadable},
    {FIF_EXR, "Unsupported color model", kUnreadable},
    {FIF_EXR, "Deep data provided to CompositeDeepScanLine is missing an alpha channel", kUnreadable},
    // JPEG 2000 (the JP2 decoder's notes are the same). Of components of unlike sizes or
    // precisions, or more than four, only the first is read: of two, grey and its alpha, which
    // the program drops; of more, the colour is lost.
    {FIF_J2K, "Warning: image contains 2 greyscale components. Only the first will be loaded.", kHarmless},
    {FIF_J2K, "greyscale components. Only the first will be loaded.", kUnreadable},
    // A packet without the SOP marker the coding style allows (it need not be there), a code
    // block longer than OpenJPEG's check of predictable termination expects (other encoders
    // end them so), a marker segment it does not know and skips by its length.
    {FIF_J2K, "Warning: Expected SOP marker", kHarmless},
    {FIF_J2K, "Warning: PTERM check failure", kHarmless},
    {FIF_J2K, "Warning: Unknown marker", kHarmless},
    // BMP: FreeImage's run-length decoder of 8-bit pixels fails on a bitmap whose last line
    // ends with an end of line before the end of the bitmap, as most writers end it (the
    // run-length check of pixel_data_extent.h tells damaged data); a head of a size it does
    // not know.
    {FIF_BMP, "Error encountered while decoding RLE8 BMP data", kUnreadable},
    {FIF_BMP, "Error encountered while decoding RLE4 BMP data", kUnreadable},
    {FIF_BMP, "Unknown bmp subtype", kUnreadable},
    // PSD: an indexed image is shown in grey unless its colour table is of 256 colours and an
    // image resource counts the colours used (ImageMagick writes none); a header's reserved
    // bytes that are not 0 hold nothing.
    {FIF_PSD, "Indexed image has no palette", kUnreadable},
    {FIF_PSD, "Warning: file header reserved member is not equal to zero", kHarmless},
    {FIF_PSD, "Unsupported RLE with depth", kUnreadable},
    {FIF_PSD, "Unsupported color mode", kUnreadable},
    // TIFF layouts FreeImage does not read.
    {FIF_TIFF, "Unable to handle this format", kUnreadable},
    {FIF_TIFF, "Separated tiled TIFF images are not supported", kUnreadable},
    {FIF_TIFF, "Unable to handle PLANARCONFIG_SEPARATE", kUnreadable},
    {FIF_TIFF, "Only support SGILOG compressed LogLuv data", kUnreadable},
    {FIF_SGI, "No 16 bit support", kUnreadable},
    {FIF_SGI, "No colormap support", kUnreadable},
    // A Sun raster colour map of every colour the bits allow.
    {FIF_RAS, "Invalid palette", kUnreadable},
    {FIF_XPM, "Only color visuals are supported", kUnreadable},
    {FIF_RAW, "only 3-color images supported", kUnreadable},
    // Layouts and compressions a decoder does not read (the TIFF decoder's also follows a
    // library error, which tiff_strip_data.h weighs).
    {FIF_UNKNOWN, "Unsupported image format", kUnreadable},
    {FIF_UNKNOWN, "Unsupported compression", kUnreadable},
};

}  // namespace

TDecoderNote KindOfDecoderNote(FREE_IMAGE_FORMAT fif, const char* text) {
  const FREE_IMAGE_FORMAT family = fif == FIF_JP2 ? FIF_J2K : fif;
  for (const TKnownNote& note : kKnownNotes)
    if ((note.format == family || note.format == FIF_UNKNOWN) && text != nullptr &&
        std::strstr(text, note.text) != nullptr)
      return note.kind;
  return TDecoderNote::kDamage;
}
