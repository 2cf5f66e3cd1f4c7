#include <cstring>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/pixel_data_extent_checks.h"

// An IFF image: "FORM", the size of what follows, the form's type, then chunks, each an
// identifier, the data's size, the data and a pad byte after an odd size. The FORM and each
// of its chunks must lie within the file: the decoder reads a BODY's rows on into whatever
// follows its cut data, and its compressed rows may be made whole from a few of those bytes.
bool IffDataFits(TImageFileSource& source) {
  uint8_t form[12];
  if (source.ReadAt(0, form, sizeof form) != sizeof form || std::memcmp(form, "FORM", 4) != 0) return true;
  const uint64_t formEnd = 8 + Big32(form + 4);
  if (formEnd > source.Size()) return false;
  for (uint64_t at = sizeof form; at + 8 <= formEnd;) {
    uint8_t chunk[8];
    if (source.ReadAt(at, chunk, sizeof chunk) != sizeof chunk) return false;
    const uint64_t end = at + sizeof chunk + Big32(chunk + 4);
    if (end > source.Size()) return false;
    at = end + (end & 1);
  }
  return true;
}
