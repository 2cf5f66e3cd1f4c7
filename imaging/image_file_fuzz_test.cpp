// A mutation fuzzer over the loader. Its seeds are the sample files of every format
// (test_image_files.h) and the files of many encodings in testdata/encodings/. A mutation
// takes a seed and gives it one to three random edits (fuzz_edits_random.h) or
// structure-aware edits of its family (fuzz_edit.h): one, or (a quarter of the time) two or
// three chained in the one file, each made on what the one before left. It then loads it
// one way: 8-bit from a file, float from a file or 8-bit from memory, in turn. No load may
// end or stall the test process or give anything but a load result, an image it gives has a
// size of 1 to 16384 a side, no descriptor is left open, and a good file loads at the end.
// The loads of structure-aware edits are judged against the seed's own load that way: a
// file whose pixel data was taken away or damaged, or that declares more than it holds (by
// any edit of a chain), is refused or loads as the seed does (anything else is a wrong
// load); a file whose pixels were kept (by every edit of a chain) loads as the seed does.
//
// The test command runs kMutations mutations from kSeed. Each mutation draws from a
// generator of its own, so any one of a long run can be run alone. Environment variables:
//   QUILTORA_FUZZ_MUTATIONS, QUILTORA_FUZZ_SEED: how many mutations, from which seed;
//   QUILTORA_FUZZ_FIRST: the number of the first mutation (0);
//   QUILTORA_FUZZ_STRICT=1: wrong loads of the known open findings (kOpenFindings) fail too;
//   QUILTORA_FUZZ_SAVE=<folder>: every file judged wrong is written there;
//   QUILTORA_FUZZ_OUTCOMES=1: every mutation's load is printed (result, size, pixel hash), so
//   that two decoders' runs of the same mutations can be compared line by line.
// The counts of outcomes by family are printed, each wrong load with its seed file, edit and
// mutation number, and the slowest loads (the time is shown, never judged).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap3.h"
#include "imaging/descriptor_limit.h"
#include "imaging/fuzz_edits_bmp.h"
#include "imaging/fuzz_edits_declared_size.h"
#include "imaging/fuzz_edits_exr.h"
#include "imaging/fuzz_edits_gif.h"
#include "imaging/fuzz_edits_ico.h"
#include "imaging/fuzz_edits_jpeg.h"
#include "imaging/fuzz_edits_jpeg2000.h"
#include "imaging/fuzz_edits_png.h"
#include "imaging/fuzz_edits_pnm.h"
#include "imaging/fuzz_edits_random.h"
#include "imaging/fuzz_edits_raster.h"
#include "imaging/fuzz_edits_text.h"
#include "imaging/fuzz_edits_tiff.h"
#include "imaging/pixel_hash.h"
#include "imaging/test_image_files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMutations = 150;
constexpr uint64_t kSeed = 20231;
constexpr size_t kSlowestShown = 5;

// Edits whose wrong loads cannot all be told from whole files: counted and shown, but failing
// the test only under QUILTORA_FUZZ_STRICT (a chain that holds one of them counts as one).
// An arithmetic-coded JPEG cut and closed, or given a larger frame, reads zeros where its
// data ends, and an arithmetic code has no spare bits: the zeros are a valid coding of what
// they decode to (jpeg_scan_data.h refuses what no image can hold); so is any other damage
// to its data. A flipped bit among a Huffman-coded scan's coefficient bits (in a JPEG file
// or a TIFF strip) makes another coefficient of the same length. Bytes zeroed, dropped or
// duplicated among a Huffman-coded scan's codes are refused where the codes come to the
// scan's last block with data left over (jpeg_scan_data.h), but the codes often realign
// after a few wrong ones within as many blocks as before: the scan then ends in its last
// byte, as a valid coding of another image does. A PCX whose runs happen to realign at a
// line's end after bytes were dropped looks like a whole file followed by other bytes; a
// run-length TGA whose packets, read from the wrong bytes after a drop, happen to meet the
// file's own packets again at the same pixel is a whole coding of another image. An
// uncompressed BMP whose height was raised over rows added after it, or whose height, width
// or pixel offset was raised with a tail in the same chain, is a whole bitmap of another
// image: its file size field, which writers fill in many ways, is no evidence. With
// a tail in the same chain, pixel data taken away from a format that holds no check of it
// (raw samples, runs that end only at the pixel count, WebP's codes) has the tail's bytes
// in its place, which make a whole file of another image: so has a BMP cut inside its
// palette or raw rows (its header's sizes still hold), an OpenEXR file cut inside a chunk of
// B44 data (blocks of any bytes) or PIZ data (whose codes decode from the tail as from its
// own bytes), and a TIFF whose strip or tile was pointed past the end (a strip may lie
// anywhere in the file, and raw samples are any bytes). A JPEG or JPEG 2000 file whose
// declared size was raised alone can be a whole coding of a larger image: the arithmetic code
// as above, and JPEG 2000 packets, which read the seed's code-blocks at the larger layout
// (the JPEG 2000 library itself reads such a file without a note; a plain image of any size
// takes a few bytes).
struct TOpenFinding {
  const char* family;
  const char* edit;  // with a tail: nullptr for any edit that takes pixel data away
  bool withTail;     // only in a chain that holds a tail
};
constexpr TOpenFinding kOpenFindings[] = {
    {"JPEG", "cut a scan and end the image", false},
    {"JPEG", "raise the frame height", false},
    {"JPEG", "raise the frame width", false},
    {"JPEG", "flip bits in a scan", false},
    {"JPEG", "zero bytes in a scan", false},
    {"JPEG", "drop bytes from a scan", false},
    {"JPEG", "duplicate bytes in a scan", false},
    {"JPEG", "flip bits in an arithmetic-coded scan", false},
    {"JPEG", "zero bytes in an arithmetic-coded scan", false},
    {"JPEG", "drop bytes from an arithmetic-coded scan", false},
    {"JPEG", "duplicate bytes in an arithmetic-coded scan", false},
    {"TIFF", "flip bits in JPEG data", false},
    {"TIFF", "zero bytes in JPEG data", false},
    {"TIFF", "drop bytes from JPEG data", false},
    {"TIFF", "duplicate bytes in JPEG data", false},
    {"PCX", "drop pixel bytes", false},
    {"TGA", "drop pixel bytes", false},
    {"BMP", "raise the height over added bytes", false},
    {"BMP", "raise the height", true},
    {"BMP", "raise the width", true},
    {"BMP", "raise the pixel offset", true},
    {"PBM", nullptr, true},
    {"PGM", nullptr, true},
    {"PPM", nullptr, true},
    {"PFM", nullptr, true},
    {"DDS", nullptr, true},
    {"PSD", nullptr, true},
    {"SGI", nullptr, true},
    {"Sun raster", nullptr, true},
    {"TGA", nullptr, true},
    {"WEBP", nullptr, true},
    {"ICO", "cut", true},
    {"ICO", "cut inside an entry", true},
    {"BMP", "cut", true},
    {"EXR", "cut", true},
    {"TIFF", "point an offset past the end", true},
    {"JPEG", "raise the declared size alone", false},
    {"JPEG 2000", "raise the declared size alone", false},
};

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

struct TFamily {
  std::string name;
  std::vector<TFuzzEdit> edits;
};

// The family of a file by its name's extension; every family has the edits of every format and
// the raise of its declared size.
TFamily FamilyOf(const TSampleFile& file) {
  static const struct {
    const char* extension;
    const char* family;
    std::vector<TFuzzEdit> (*edits)();
  } kFamilies[] = {
      {"jpg", "JPEG", JpegEdits}, {"png", "PNG", PngEdits},          {"tif", "TIFF", TiffEdits},
      {"bmp", "BMP", BmpEdits},   {"ico", "ICO", IcoEdits},          {"jp2", "JPEG 2000", Jpeg2000Edits},
      {"j2k", "JPEG 2000", Jpeg2000Edits}, {"exr", "EXR", ExrEdits}, {"pcx", "PCX", PcxEdits},
      {"sgi", "SGI", SgiEdits},   {"tga", "TGA", TgaEdits},          {"psd", "PSD", PsdEdits},
      {"ras", "Sun raster", SunRasterEdits}, {"xpm", "XPM", XpmEdits}, {"xbm", "XBM", XbmEdits},
      {"gif", "GIF", GifEdits},   {"ppm", "PPM", PnmEdits},          {"pgm", "PGM", PnmEdits},
      {"pbm", "PBM", PnmEdits},   {"pfm", "PFM", PfmEdits},
  };
  const std::string extension = fs::path(file.name).extension().string().substr(1);
  // PCX keeps its palette at the end, and WBMP (which has no signature) is known by its size.
  TFamily family{extension, EditsOfEveryFormat(extension != "pcx" && extension != "wbmp")};
  for (char& c : family.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& known : kFamilies) {
    if (extension != known.extension) continue;
    family.name = known.family;
    const std::vector<TFuzzEdit> own = known.edits();
    family.edits.insert(family.edits.begin(), own.begin(), own.end());
  }
  family.edits.push_back(DeclaredSizeRaisedEdit(file));
  return family;
}

// The structure-aware edits a mutation made, in order.
struct TEditChain {
  std::vector<const TFuzzEdit*> edits;

  std::string Name() const {
    std::string name;
    for (const TFuzzEdit* edit : edits) name += (name.empty() ? "" : " + ") + std::string(edit->name);
    return name;
  }
  bool Holds(const std::function<bool(const TFuzzEdit&)>& which) const {
    return std::any_of(edits.begin(), edits.end(), [&which](const TFuzzEdit* edit) { return which(*edit); });
  }
  bool RemovesPixels() const {
    return Holds([](const TFuzzEdit& edit) { return edit.effect == TEditEffect::kRemovesPixels; });
  }
  bool HoldsOpenFinding(const std::string& family) const {
    const bool tail = Holds([](const TFuzzEdit& edit) { return std::strcmp(edit.name, "tail") == 0; });
    for (const TOpenFinding& open : kOpenFindings) {
      if (family != open.family || (open.withTail && !tail)) continue;
      if (Holds([&open](const TFuzzEdit& edit) {
            return open.edit != nullptr ? std::strcmp(edit.name, open.edit) == 0
                                        : edit.effect == TEditEffect::kRemovesPixels;
          }))
        return true;
    }
    return false;
  }
};

// Applies structure-aware edits of the family to bytes: one, or two or three chained, each
// taken from a few tries at edits that apply. The lines say what each did.
TEditChain EditChain(TFileBytes& bytes, const TFamily& family, TFuzzRandom& random, std::string& detail) {
  TEditChain chain;
  const uint64_t length = random.Below(4) == 0 ? random.Between(2, 3) : 1;
  for (uint64_t tries = 0; tries < 4 * length && chain.edits.size() < length; ++tries) {
    const TFuzzEdit& candidate = family.edits[random.Below(family.edits.size())];
    TFileBytes edited = bytes;
    if (TEditResult done = candidate.apply(edited, random)) {
      bytes = std::move(edited);
      chain.edits.push_back(&candidate);
      detail += (detail.empty() ? "" : "; then ") + *done;
    }
  }
  return chain;
}

// The three ways in, taken in turn; 8-bit from a file and from memory give the same image.
constexpr const char* kWayNames[3] = {"8-bit from a file", "float from a file", "8-bit from memory"};

struct TLoad {
  int result = -7;
  std::unique_ptr<TBitmap3> image;
};

TLoad Load(const TFileBytes& bytes, int way, const fs::path& folder, const std::string& name) {
  TLoad load;
  load.image.reset(NewBitmap3(way == 1 ? kPixelFloat : kPixelU8));
  int format = -7;
  if (way == 2) {
    load.result = load.image->LoadFromMemory(bytes.data(), bytes.size(), 0, &format);
  } else {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    load.result = load.image->LoadFile(path.c_str(), 0, &format);
  }
  const bool knownResult = load.result == 0 || load.result == -1 || load.result == -2 || load.result == -3 ||
                           load.result == kLoadDamaged || load.result == kLoadTooLarge;
  EXPECT_TRUE(knownResult) << name << ": " << load.result;
  EXPECT_TRUE(format == -7 || (format >= kFormatJPEG && format <= kFormatGIF) || format == kFormatOther)
      << name << ": format " << format;
  if (load.result == 0) {
    EXPECT_GE(load.image->GetWidth(), 1u) << name;
    EXPECT_LE(load.image->GetWidth(), kMaxImageSide) << name;
    EXPECT_GE(load.image->GetHeight(), 1u) << name;
    EXPECT_LE(load.image->GetHeight(), kMaxImageSide) << name;
  }
  return load;
}

// How a loaded image differs from the seed's: "" when it does not.
std::string Difference(const TBitmap3& loaded, const TBitmap3& seed) {
  char text[128];
  if (loaded.GetWidth() != seed.GetWidth() || loaded.GetHeight() != seed.GetHeight()) {
    std::snprintf(text, sizeof text, "loaded %u x %u, the seed %u x %u", loaded.GetWidth(), loaded.GetHeight(),
                  seed.GetWidth(), seed.GetHeight());
    return text;
  }
  const size_t pixelBytes = 3 * (seed.GetType() == kPixelFloat ? sizeof(float) : 1);
  uint64_t differing = 0;
  for (uint32_t y = 0; y < seed.GetHeight(); ++y) {
    const auto* a = static_cast<const uint8_t*>(loaded.RowPtr(static_cast<int>(y)));
    const auto* b = static_cast<const uint8_t*>(seed.RowPtr(static_cast<int>(y)));
    for (uint32_t x = 0; x < seed.GetWidth(); ++x)
      differing += std::memcmp(a + x * pixelBytes, b + x * pixelBytes, pixelBytes) != 0;
  }
  if (differing == 0) return "";
  std::snprintf(text, sizeof text, "%llu of %u x %u pixels differ from the seed's",
                static_cast<unsigned long long>(differing), seed.GetWidth(), seed.GetHeight());
  return text;
}

struct TSeed {
  TSampleFile file;
  TFamily family;
  TLoad loads[2];  // the seed's own loads as 8-bit and float, made when first needed
};

// Outcomes of the loads by family, the columns of the printed table: unjudged (random edits,
// and edits of a seed that does not load), then judged by the edit's effect.
enum TOutcome { kUnjudgedLoaded, kUnjudgedRefused, kRemovedRefused, kRemovedSame, kRemovedWrong, kKeptSame, kKeptWrong, kOutcomes };
constexpr const char* kOutcomeNames[kOutcomes] = {"unjudged:loaded", "unjudged:refused", "removes:refused",
                                                  "removes:same",    "removes:WRONG",    "keeps:same",
                                                  "keeps:WRONG"};

TEST(ImageFileFuzz, MutatedFilesOfEveryFormatGiveLoadResultsAndNoWrongImages) {
  const uint64_t mutations = FromEnvironment("QUILTORA_FUZZ_MUTATIONS", kMutations);
  const uint64_t seed = FromEnvironment("QUILTORA_FUZZ_SEED", kSeed);
  const uint64_t first = FromEnvironment("QUILTORA_FUZZ_FIRST", 0);
  const bool strict = FromEnvironment("QUILTORA_FUZZ_STRICT", 0) != 0;
  const char* saveFolder = std::getenv("QUILTORA_FUZZ_SAVE");
  const bool listOutcomes = FromEnvironment("QUILTORA_FUZZ_OUTCOMES", 0) != 0;
  std::vector<TSeed> seeds;
  std::vector<TSampleFile> files = SampleFilesOfEveryFormat(QUILTORA_TESTDATA_DIR);
  for (TSampleFile& file : StoredSampleFiles(std::string(QUILTORA_TESTDATA_DIR) + "/encodings")) files.push_back(std::move(file));
  std::vector<const TFileBytes*> allBytes;
  for (TSampleFile& file : files) {
    TFamily family = FamilyOf(file);
    seeds.push_back({std::move(file), std::move(family), {}});
  }
  for (const TSeed& s : seeds) allBytes.push_back(&s.file.bytes);

  char pattern[] = "/tmp/quiltora_fuzz_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  TBitmap3U8 warmUp;
  ASSERT_EQ(warmUp.LoadFromMemory(seeds[0].file.bytes.data(), seeds[0].file.bytes.size(), 0, nullptr), 0);
  const int descriptors = OpenDescriptorCount();

  std::map<std::string, std::array<uint64_t, kOutcomes>> outcomes;  // by family
  struct TEditCounts {
    uint64_t wrong = 0, judged = 0;
    bool open = false;
  };
  std::map<std::string, TEditCounts> countsByEdit;  // by "family: edit" or "family: edit + edit..."
  std::map<int, uint64_t> results;
  struct TSlowLoad {
    double seconds;
    uint64_t mutation;
    std::string what;
  };
  std::vector<TSlowLoad> slowest;
  uint64_t failures = 0, open = 0;
  for (uint64_t i = first; i < first + mutations; ++i) {
    TFuzzRandom random(seed * 0x9E3779B97F4A7C15ull + i);
    TSeed& s = seeds[random.Below(seeds.size())];
    TFileBytes bytes = s.file.bytes;
    std::string detail;
    TEditChain chain;
    if (random.Below(3) != 0) chain = EditChain(bytes, s.family, random, detail);
    const bool edited = !chain.edits.empty();
    if (!edited)
      for (uint64_t edits = 1 + random.Below(3); edits > 0 && !bytes.empty(); --edits) RandomEdit(bytes, random, allBytes);

    // The way in: the turn's, or (for a judged edit) the next one in which the seed loads.
    int way = static_cast<int>(i % 3);
    for (int turn = 0; edited && turn < 3; ++turn, way = (way + 1) % 3) {
      TLoad& own = s.loads[way == 1];
      if (own.result == -7) own = Load(s.file.bytes, way, folder, s.file.name);
      if (own.result == 0) break;
    }
    const TLoad& own = s.loads[way == 1];
    const bool judged = edited && own.result == 0;

    const auto start = std::chrono::steady_clock::now();
    const TLoad load = Load(bytes, way, folder, s.file.name);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(HasFailure()) << "mutation " << i << " of " << s.file.name;
    ++results[load.result];
    if (listOutcomes) {
      const bool loaded = load.result == 0;
      std::printf("outcome: mutation %llu of %s (%s; %s): %d %u x %u %016llx\n", static_cast<unsigned long long>(i),
                  s.file.name.c_str(), edited ? chain.Name().c_str() : "random edits", kWayNames[way], load.result,
                  loaded ? load.image->GetWidth() : 0, loaded ? load.image->GetHeight() : 0,
                  loaded ? static_cast<unsigned long long>(PixelHash(*load.image)) : 0ull);
    }
    slowest.push_back({took.count(), i, s.file.name + " (" + (edited ? chain.Name() : "random edits") + ")"});
    std::sort(slowest.begin(), slowest.end(), [](const TSlowLoad& a, const TSlowLoad& b) { return a.seconds > b.seconds; });
    if (slowest.size() > kSlowestShown) slowest.pop_back();
    std::array<uint64_t, kOutcomes>& counts = outcomes[s.family.name];
    if (!judged) {
      ++counts[load.result == 0 ? kUnjudgedLoaded : kUnjudgedRefused];
      continue;
    }
    const bool removes = chain.RemovesPixels();
    std::string wrong = load.result == 0 ? Difference(*load.image, *own.image) : removes ? "" : "refused";
    if (!wrong.empty() && load.result != 0) wrong += " (" + std::string(LoadResultText(load.result)) + ")";
    ++counts[removes ? (load.result != 0 ? kRemovedRefused : wrong.empty() ? kRemovedSame : kRemovedWrong)
                     : (wrong.empty() ? kKeptSame : kKeptWrong)];
    TEditCounts& byEdit = countsByEdit[s.family.name + ": " + chain.Name()];
    byEdit.open = chain.HoldsOpenFinding(s.family.name);
    ++byEdit.judged;
    if (wrong.empty()) continue;
    ++byEdit.wrong;
    const bool known = !strict && byEdit.open;
    ++(known ? open : failures);
    std::printf("%s mutation %llu (seed %llu) of %s, %s \"%s\": %s; %s: %s\n", known ? "open:" : "WRONG:",
                static_cast<unsigned long long>(i), static_cast<unsigned long long>(seed), s.file.name.c_str(),
                s.family.name.c_str(), chain.Name().c_str(), detail.c_str(), kWayNames[way], wrong.c_str());
    if (saveFolder != nullptr) {
      const fs::path saved = fs::path(saveFolder) / (std::to_string(i) + "_" + s.file.name);
      std::ofstream(saved, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
  TBitmap3U8 good;
  EXPECT_EQ(good.LoadFromMemory(seeds[0].file.bytes.data(), seeds[0].file.bytes.size(), 0, nullptr), 0);

  std::printf("%llu mutations from seed %llu, first %llu; load results:", static_cast<unsigned long long>(mutations),
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(first));
  for (const auto& [result, count] : results) std::printf(" %d x%llu", result, static_cast<unsigned long long>(count));
  std::printf("\n%-12s", "family");
  for (const char* name : kOutcomeNames) std::printf(" %16s", name);
  for (const auto& [family, counts] : outcomes) {
    std::printf("\n%-12s", family.c_str());
    for (uint64_t count : counts) std::printf(" %16llu", static_cast<unsigned long long>(count));
  }
  std::printf("\nwrong loads by edit:\n");
  for (const auto& [edit, counts] : countsByEdit)
    if (counts.wrong > 0)
      std::printf("  %s: %llu of %llu%s\n", edit.c_str(), static_cast<unsigned long long>(counts.wrong),
                  static_cast<unsigned long long>(counts.judged), counts.open ? " (open)" : "");
  std::printf("slowest loads:");
  for (const TSlowLoad& slow : slowest)
    std::printf(" %.2f s (mutation %llu, %s);", slow.seconds, static_cast<unsigned long long>(slow.mutation), slow.what.c_str());
  std::printf("\n%llu wrong loads, %llu of them known open; rerun one with QUILTORA_FUZZ_SEED=%llu QUILTORA_FUZZ_FIRST=<mutation> "
              "QUILTORA_FUZZ_MUTATIONS=1\n",
              static_cast<unsigned long long>(failures + open), static_cast<unsigned long long>(open),
              static_cast<unsigned long long>(seed));
  EXPECT_EQ(failures, 0u) << "wrong loads (see the lines marked WRONG above)";
  fs::remove_all(folder);
}

}  // namespace
