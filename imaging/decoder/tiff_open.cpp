/*
 * Lets the TIFF library read a TImageFileSource: the constructor passes callbacks that read from
 * the source at a position held in TTiffInput, which seeks set and reads advance, while writing,
 * mapping and closing do nothing. Errors and warnings go to a handler that drops them. The
 * destructor closes the handle only where opening gave one.
 */
#include "imaging/decoder/tiff_open.h"

#include <cstdio>

namespace {

TTiffInput& InputOf(thandle_t handle) { return *static_cast<TTiffInput*>(handle); }

tmsize_t ReadTiff(thandle_t handle, void* into, tmsize_t count) {
  TTiffInput& input = InputOf(handle);
  // A count of zero or below reads nothing, so the position stays where it was.
  const size_t got = count > 0 ? input.source.ReadAt(input.position, into, static_cast<size_t>(count)) : 0;
  input.position += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t WriteTiff(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  TTiffInput& input = InputOf(handle);
  // Any whence other than SEEK_CUR or SEEK_END counts from the start of the file.
  const uint64_t base = whence == SEEK_CUR ? input.position : whence == SEEK_END ? input.source.Size() : 0;
  input.position = base + offset;
  return input.position;
}

int CloseTiff(thandle_t) { return 0; }
toff_t SizeOfTiff(thandle_t handle) { return InputOf(handle).source.Size(); }
int MapTiff(thandle_t, void**, toff_t*) { return 0; }
void UnmapTiff(thandle_t, void*, toff_t) {}

int SilenceTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TOpenTiff::TOpenTiff(TImageFileSource& source) : input_{source} {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return;
  TIFFOpenOptionsSetErrorHandlerExtR(options, SilenceTiff, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, SilenceTiff, nullptr);
  // Mode "r" opens read-only, "m" turns off memory mapping and "c" turns off strip chopping.
  tiff_ = TIFFClientOpenExt("image", "rmc", &input_, ReadTiff, WriteTiff, SeekTiff, CloseTiff, SizeOfTiff, MapTiff,
                            UnmapTiff, options);
  TIFFOpenOptionsFree(options);
}

TOpenTiff::~TOpenTiff() {
  if (tiff_ != nullptr) TIFFClose(tiff_);
}
