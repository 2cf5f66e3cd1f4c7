// The DirectX version probe that chooses the preview's render system. This platform has
// no DirectX: the diagnostics provider fails and no system file carries a version, so the
// probe reports 0.0 and the preview uses OpenGL. The arithmetic and the file table stay,
// over lookups that tests replace.
//
// Versions are ((major * 256) + minor) * 256 plus the letter's place in the alphabet
// (a = 1 ... z = 26); file versions are two words, most significant first, each holding
// two 16-bit parts (4.8.0.400 is {0x00040008, 0x00000190}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// Reads the version of a file in the system folder, given by its name.
using TFileVersionLookup = std::function<HRESULT(const wchar_t* fileName, uint32_t version[2])>;
// Reads major, minor and letter (a blank when none) from the diagnostics provider.
using TDxDiagLookup = std::function<HRESULT(uint32_t* major, uint32_t* minor, wchar_t* letter)>;

// The platform's own sources: no diagnostics provider and no system folder.
struct TDirectXSources {
  TDxDiagLookup readDxDiag;           // empty: ReadDxDiagVersion
  TFileVersionLookup readFileVersion;  // empty: no system folder
};

// E_INVALIDARG without a path or output; E_FAIL for a file without a version resource
// (every file here).
HRESULT ReadFileVersion(const wchar_t* path, uint32_t version[2]);
// E_FAIL: there is no DirectX diagnostics provider.
HRESULT ReadDxDiagVersion(uint32_t* major, uint32_t* minor, wchar_t* letter);
// Walks the file table; succeeds in every case (0.0 when no test passed or there is no
// system folder).
HRESULT EstimateVersionFromSystemFiles(uint32_t* major, uint32_t* minor, wchar_t* letter,
                                       const TFileVersionLookup& readFileVersion = {});
// Fills the version and its text ("9.0", "9.0c"; always terminated within length
// characters). E_FAIL when both readings fail.
HRESULT ProbeDirectXVersion(uint32_t* version, wchar_t* text, size_t length, const TDirectXSources& sources = {});
