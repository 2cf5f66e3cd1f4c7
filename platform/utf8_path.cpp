/*
 * Encodes each wide character as UTF-8 by hand. Where wchar_t is two bytes it joins UTF-16
 * surrogate pairs, and it replaces invalid code points with U+FFFD.
 */
#include "platform/utf8_path.h"

#include <cstdint>

std::string WideToUtf8(const wchar_t* path) {
  std::string utf8;
  if (path == nullptr) return utf8;
  for (const wchar_t* p = path; *p != 0; ++p) {
    uint32_t code = static_cast<uint32_t>(*p);
    if constexpr (sizeof(wchar_t) == 2) {  // UTF-16: join a surrogate pair
      // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600.
      if (code >= 0xD800 && code <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
        ++p;
      }
    }
    // Lone surrogates reach this line, and so do values past U+10FFFF where wchar_t is four bytes.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}
