// A TIFF file's first image opened with the TIFF library for the checks that read it
// themselves: read-only, its strips as the file has them (the library may otherwise cut one
// uncompressed strip into several), the library's reports silenced (the decode hears its
// own); closed with it.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "imaging/decoder/image_file_source.h"

// The file as the TIFF library's client input, from a position of its own.
struct TTiffInput {
  TImageFileSource& source;
  uint64_t position = 0;
};

class TOpenTiff {
 public:
  explicit TOpenTiff(TImageFileSource& source);
  ~TOpenTiff();
  TOpenTiff(const TOpenTiff&) = delete;
  TOpenTiff& operator=(const TOpenTiff&) = delete;

  // Null when the library cannot open the file: the decode judges it.
  TIFF* Get() const { return tiff_; }

 private:
  TTiffInput input_;
  TIFF* tiff_ = nullptr;
};
