/*
 * Checks the DirectX probe with its default sources and with lookups replaced by lambdas. One
 * lambda is a diagnostics lookup that returns fixed parts; the other is a fake system folder built
 * from a map of file names to two-word versions. Each case runs ProbeDirectXVersion and compares
 * both the packed value and the text.
 */
#include "ui/material3d/directx_probe.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>

namespace {

// A system folder with these files and file versions (a.b.c.d as two words).
TFileVersionLookup FakeSystemFolder(std::map<std::wstring, std::pair<uint32_t, uint32_t>> files) {
  // The map is captured by copy, so the returned lookup stays usable after FakeSystemFolder
  // returns; names not in the map fail like missing files.
  return [files](const wchar_t* name, uint32_t version[2]) {
    const auto file = files.find(name);
    if (file == files.end()) return E_FAIL;
    version[0] = file->second.first;
    version[1] = file->second.second;
    return S_OK;
  };
}

constexpr uint32_t Word(uint32_t high, uint32_t low) { return (high << 16) | low; }

TEST(DirectXProbe, ThisPlatformReportsNoDirectX) {
  // Starts nonzero, so the test shows that the probe writes 0 rather than leaving the value alone.
  uint32_t version = 123;
  wchar_t text[10];
  EXPECT_EQ(ProbeDirectXVersion(&version, text, 10), S_OK);
  EXPECT_EQ(version, 0u);
  EXPECT_STREQ(text, L"0.0");
  uint32_t major = 0;
  uint32_t minor = 0;
  wchar_t letter = 0;
  EXPECT_EQ(ReadDxDiagVersion(&major, &minor, &letter), E_FAIL);
  uint32_t words[2];
  EXPECT_EQ(ReadFileVersion(L"/usr/lib/x86_64-linux-gnu/libc.so.6", words), E_FAIL);
  EXPECT_EQ(ReadFileVersion(nullptr, words), E_INVALIDARG);
  EXPECT_EQ(ReadFileVersion(L"ddraw.dll", nullptr), E_INVALIDARG);
}

TEST(DirectXProbe, VersionTextAndValueFromTheDiagnostics) {
  struct TCase {
    uint32_t major, minor;
    wchar_t letter;
    uint32_t version;
    const wchar_t* text;
  };
  // 'C' matches 'c' after lowercasing; 'z' adds 26 to (8 * 256 + 1) * 256 = 0x80100, giving
  // 0x8011A; '?' is no letter, so it adds nothing to 0xB0000 but still appears in the text.
  for (const TCase& c : {TCase{9, 0, L'c', 0x90003, L"9.0c"}, TCase{9, 0, L'C', 0x90003, L"9.0c"},
                         TCase{9, 0, L' ', 0x90000, L"9.0"}, TCase{8, 1, L'z', 0x8011A, L"8.1z"},
                         TCase{11, 0, L'?', 0xB0000, L"11.0?"}}) {
    TDirectXSources sources;
    // Captures the case by reference, which holds because the lookup is only called within this
    // iteration.
    sources.readDxDiag = [&](uint32_t* major, uint32_t* minor, wchar_t* letter) {
      *major = c.major;
      *minor = c.minor;
      *letter = c.letter;
      return S_OK;
    };
    uint32_t version = 0;
    wchar_t text[10];
    ASSERT_EQ(ProbeDirectXVersion(&version, text, 10, sources), S_OK);
    EXPECT_EQ(version, c.version) << std::hex << c.version;
    EXPECT_STREQ(text, c.text);
  }
}

TEST(DirectXProbe, TextStaysWithinItsBuffer) {
  TDirectXSources sources;
  sources.readDxDiag = [](uint32_t* major, uint32_t* minor, wchar_t* letter) {
    *major = 12345;
    *minor = 678;
    *letter = L'b';
    return S_OK;
  };
  uint32_t version = 0;
  // Six slots but a length of 5: the probe may write text[0] to text[4] only, so text[5] must keep
  // its 'x'.
  wchar_t text[6] = {L'x', L'x', L'x', L'x', L'x', L'x'};
  ASSERT_EQ(ProbeDirectXVersion(&version, text, 5, sources), S_OK);
  EXPECT_STREQ(text, L"1234");
  EXPECT_EQ(text[5], L'x');
}

TEST(DirectXProbe, FileTableEstimatesTheVersion) {
  struct TCase {
    std::map<std::wstring, std::pair<uint32_t, uint32_t>> files;
    uint32_t version;
    const wchar_t* text;
  };
  const TCase cases[] = {
      {{}, 0, L"0.0"},
      {{{L"ddraw.dll", {Word(4, 2), Word(0, 95)}}}, 0x10000, L"1.0"},
      {{{L"ddraw.dll", {Word(4, 2), Word(0, 94)}}}, 0, L"0.0"},
      {{{L"ddraw.dll", {Word(4, 4), Word(0, 68)}}, {L"d3drg8x.dll", {Word(4, 4), Word(0, 70)}}}, 0x30001, L"3.0a"},
      // The 8.0 row takes the 4.x or the 5.x threshold by the file's major part.
      {{{L"ddraw.dll", {Word(4, 8), Word(0, 400)}}}, 0x80000, L"8.0"},
      {{{L"ddraw.dll", {Word(5, 1), Word(2258, 399)}}}, 0x70000, L"7.0"},
      {{{L"ddraw.dll", {Word(5, 1), Word(2258, 400)}}, {L"d3d8.dll", {Word(5, 1), Word(2600, 901)}}},
       0x80101, L"8.1a"},
      {{{L"ddraw.dll", {Word(5, 1), Word(2258, 400)}}, {L"dpnet.dll", {Word(5, 2), Word(3677, 134)}}},
       0x80200, L"8.2"},
      // Later rows overwrite earlier ones, and d3d9.dll of any version ends the estimate at 9.0.
      {{{L"ddraw.dll", {Word(4, 7), Word(0, 700)}}, {L"dinput.dll", {Word(4, 7), Word(0, 716)}},
        {L"d3d9.dll", {0, 0}}},
       0x90000, L"9.0"},
  };
  for (const TCase& c : cases) {
    TDirectXSources sources;
    sources.readFileVersion = FakeSystemFolder(c.files);
    uint32_t version = 0;
    wchar_t text[10];
    ASSERT_EQ(ProbeDirectXVersion(&version, text, 10, sources), S_OK);
    EXPECT_EQ(version, c.version) << std::hex << c.version;
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
