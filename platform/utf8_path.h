// Wide-character paths as UTF-8, the form every library on this platform opens files
// with. The conversion does not depend on the C locale.
#pragma once

#include <string>

// Each code point becomes its UTF-8 bytes; a lone surrogate or a value beyond
// U+10FFFF becomes U+FFFD. A null path gives an empty string.
std::string WideToUtf8(const wchar_t* path);
