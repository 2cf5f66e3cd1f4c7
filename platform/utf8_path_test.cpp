/*
 * Checks one-, two-, three- and four-byte sequences and the null path. It also checks that a lone
 * surrogate and an out-of-range value are replaced.
 */
#include "platform/utf8_path.h"

#include <gtest/gtest.h>

TEST(WideToUtf8, EncodesEveryLengthOfSequence) {
  EXPECT_EQ(WideToUtf8(L"/tmp/a.png"), "/tmp/a.png");
  EXPECT_EQ(WideToUtf8(L"caf\u00e9"), "caf\xc3\xa9");
  EXPECT_EQ(WideToUtf8(L"\u65e5\u672c"), "\xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(WideToUtf8(nullptr), "");
}

TEST(WideToUtf8, InvalidCodePointsBecomeTheReplacementCharacter) {
  const wchar_t bad[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  // Each invalid value yields EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(WideToUtf8(bad), "\xef\xbf\xbd\xef\xbf\xbd");
}
