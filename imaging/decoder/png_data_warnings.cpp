#include "imaging/decoder/png_data_warnings.h"

#include <dlfcn.h>

#include <cstring>

// libpng's read struct and error handlers as its header declares them (png_structp,
// png_error_ptr), without the header, whose macros clash with FreeImage's.
struct png_struct_def;
using TPngMessage = void (*)(png_struct_def*, const char*);

namespace {

// The count of the TPngDataWarnings living on this thread, null for none.
thread_local int* t_count = nullptr;
thread_local TPngMessage t_askedWarning = nullptr;

// Warnings about the image data chunks name them first. Data after the image's rows, or
// after the zlib stream's end, loses nothing; any other such warning is a damaged stream.
bool LosesImageData(const char* text) {
  static constexpr char kImageData[] = "IDAT: ";
  if (std::strncmp(text, kImageData, sizeof kImageData - 1) != 0) return false;
  const char* what = text + sizeof kImageData - 1;
  return std::strcmp(what, "Extra compressed data") != 0 && std::strcmp(what, "Too much image data") != 0;
}

void CountingWarning(png_struct_def* png, const char* text) {
  if (t_count != nullptr && text != nullptr && LosesImageData(text)) ++*t_count;
  if (t_askedWarning != nullptr) t_askedWarning(png, text);
}

}  // namespace

TPngDataWarnings::TPngDataWarnings() : outer_(t_count) { t_count = &count_; }

TPngDataWarnings::~TPngDataWarnings() { t_count = outer_; }

extern "C" png_struct_def* png_create_read_struct(const char* version, void* errorPointer, TPngMessage error,
                                                  TPngMessage warning) {
  using TCreate = png_struct_def* (*)(const char*, void*, TPngMessage, TPngMessage);
  static const auto libpngCreate = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "png_create_read_struct"));
  if (libpngCreate == nullptr) return nullptr;
  if (t_count == nullptr) return libpngCreate(version, errorPointer, error, warning);
  t_askedWarning = warning;
  return libpngCreate(version, errorPointer, error, CountingWarning);
}
