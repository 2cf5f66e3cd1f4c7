/*
 * Estimates an installed DirectX version and packs it into one number and a short text.
 * ProbeDirectXVersion asks the diagnostics lookup first and, only when that does not return S_OK,
 * falls back to EstimateVersionFromSystemFiles. That function walks a table of system files, where
 * each row whose file meets its threshold sets major, minor and letter. Both lookups come in
 * through TDirectXSources, so tests can supply their own files and versions.
 */
#include "ui/material3d/directx_probe.h"

#include <cwchar>
#include <cwctype>

namespace {

// Packs two 16-bit parts into one version word, high part first: Word(4, 8) is 0x00040008.
constexpr uint32_t Word(uint32_t high, uint32_t low) { return (high << 16) | low; }

struct TThreshold {
  uint32_t mostSignificant;
  uint32_t leastSignificant;
};

// Decides on the most significant word and reads the second word only on a tie, so {Word(5, 1),
// Word(2258, 399)} fails against {Word(5, 1), Word(2258, 400)} but passes against {Word(4, 7),
// Word(0, 700)}.
bool AtLeast(const uint32_t version[2], TThreshold threshold) {
  if (version[0] != threshold.mostSignificant) return version[0] > threshold.mostSignificant;
  return version[1] >= threshold.leastSignificant;
}

// One row of the file table. A row with a second threshold picks it by the file's
// major part: the first applies to 4.x, the second to 5.x.
struct TFileTest {
  const wchar_t* file;
  TThreshold threshold4;
  TThreshold threshold5;  // {0, 0}: one threshold for every version
  uint32_t major;
  uint32_t minor;
  wchar_t letter;
};

// Every passing row overwrites the outputs, so the last passing row decides and the row order
// matters.
const TFileTest kFileTable[] = {
    {L"ddraw.dll", {Word(4, 2), Word(0, 95)}, {}, 1, 0, L' '},
    {L"ddraw.dll", {Word(4, 3), Word(0, 1096)}, {}, 2, 0, L' '},
    {L"ddraw.dll", {Word(4, 4), Word(0, 68)}, {}, 3, 0, L' '},
    {L"d3drg8x.dll", {Word(4, 4), Word(0, 70)}, {}, 3, 0, L'a'},
    {L"ddraw.dll", {Word(4, 5), Word(0, 155)}, {}, 5, 0, L' '},
    {L"ddraw.dll", {Word(4, 6), Word(0, 318)}, {}, 6, 0, L' '},
    {L"ddraw.dll", {Word(4, 6), Word(0, 436)}, {}, 6, 1, L' '},
    {L"dplayx.dll", {Word(4, 6), Word(3, 518)}, {}, 6, 1, L'a'},
    {L"ddraw.dll", {Word(4, 7), Word(0, 700)}, {}, 7, 0, L' '},
    {L"dinput.dll", {Word(4, 7), Word(0, 716)}, {}, 7, 0, L'a'},
    {L"ddraw.dll", {Word(4, 8), Word(0, 400)}, {Word(5, 1), Word(2258, 400)}, 8, 0, L' '},
    {L"d3d8.dll", {Word(4, 8), Word(1, 881)}, {Word(5, 1), Word(2600, 881)}, 8, 1, L' '},
    {L"d3d8.dll", {Word(4, 8), Word(1, 901)}, {Word(5, 1), Word(2600, 901)}, 8, 1, L'a'},
    {L"mpg2splt.ax", {Word(6, 3), Word(1, 885)}, {}, 8, 1, L'b'},
    {L"dpnet.dll", {Word(4, 9), Word(0, 134)}, {Word(5, 2), Word(3677, 134)}, 8, 2, L' '},
};

bool Passes(const TFileTest& test, const uint32_t version[2]) {
  if (test.threshold5.mostSignificant == 0) return AtLeast(version, test.threshold4);
  // The file's major part is the high half of the first word; on two-threshold rows, a file whose
  // major is neither 4 nor 5 never passes.
  switch (version[0] >> 16) {
    case 4: return AtLeast(version, test.threshold4);
    case 5: return AtLeast(version, test.threshold5);
    default: return false;
  }
}

}  // namespace

HRESULT ReadFileVersion(const wchar_t* path, uint32_t version[2]) {
  if (path == nullptr || version == nullptr) return E_INVALIDARG;
  return E_FAIL;  // no file on this platform carries a version resource
}

HRESULT ReadDxDiagVersion(uint32_t*, uint32_t*, wchar_t*) { return E_FAIL; }

HRESULT EstimateVersionFromSystemFiles(uint32_t* major, uint32_t* minor, wchar_t* letter,
                                       const TFileVersionLookup& readFileVersion) {
  *major = 0;
  *minor = 0;
  *letter = L' ';
  if (!readFileVersion) return S_OK;  // no system folder
  uint32_t version[2] = {};
  for (const TFileTest& test : kFileTable) {
    // The lookup result is tested first, so Passes only reads a version this lookup filled, even
    // though the array is reused across rows.
    if (readFileVersion(test.file, version) == S_OK && Passes(test, version)) {
      *major = test.major;
      *minor = test.minor;
      *letter = test.letter;
    }
  }
  // Checked after the table, so any d3d9.dll the lookup finds overrides every row, whatever
  // version it reports.
  if (readFileVersion(L"d3d9.dll", version) == S_OK) {
    *major = 9;
    *minor = 0;
    *letter = L' ';
  }
  return S_OK;
}

HRESULT ProbeDirectXVersion(uint32_t* version, wchar_t* text, size_t length, const TDirectXSources& sources) {
  *version = 0;
  // Emptied up front, so the text is still a valid string when the function returns E_FAIL.
  if (length > 0) text[0] = L'\0';
  uint32_t major = 0;
  uint32_t minor = 0;
  wchar_t letter = L' ';
  const HRESULT dxDiag = sources.readDxDiag ? sources.readDxDiag(&major, &minor, &letter)
                                            : ReadDxDiagVersion(&major, &minor, &letter);
  if (dxDiag != S_OK &&
      EstimateVersionFromSystemFiles(&major, &minor, &letter, sources.readFileVersion) != S_OK) {
    return E_FAIL;
  }
  // Lowercased before both the value and the text are built, so 'C' and 'c' give the same result.
  letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(letter)));
  *version = ((major * 256) + minor) * 256;
  // Only a to z add to the value: 9.0c is ((9 * 256) + 0) * 256 + 3 = 0x90003, while a blank adds
  // nothing.
  if (letter >= L'a' && letter <= L'z') *version += static_cast<uint32_t>(letter - L'a' + 1);
  if (length > 0) {
    wchar_t full[40];
    if (letter == L' ') std::swprintf(full, 40, L"%u.%u", major, minor);
    else std::swprintf(full, 40, L"%u.%u%lc", major, minor, static_cast<wint_t>(letter));
    // wcsncpy leaves a truncated copy unterminated, so the last slot is set by hand; with length
    // 5, 12345.678b becomes 1234.
    std::wcsncpy(text, full, length - 1);
    text[length - 1] = L'\0';
  }
  return S_OK;
}
