#include "imaging/decoder/jpeg_scan_walk.h"

#include <algorithm>
#include <memory>

#include "imaging/decoder/byte_walker.h"
#include "imaging/decoder/jpeg_markers.h"

namespace {

// libjpeg's limit (MAX_COMPONENTS): it refuses frames of more.
constexpr size_t kJpegMostComponents = 10;

// The frame header (SOF): precision, height, width, then per component its identifier,
// sampling factors and quantisation table. Frames libjpeg cannot decode are left to it.
bool ReadFrame(const std::vector<uint8_t>& segment, uint8_t code, TJpegScanWalk& walk) {
  const bool sequential = code == 0xC0 || code == 0xC1 || code == 0xC9;
  const bool progressive = code == 0xC2 || code == 0xCA;
  if ((!sequential && !progressive) || segment.size() < 6) return false;
  const size_t components = segment[5];
  if (components > kJpegMostComponents || segment.size() < 6 + 3 * components) return false;
  walk.progressive = progressive;
  walk.arithmetic = code >= 0xC9;
  for (size_t i = 0; i < components; ++i) walk.componentIds.push_back(segment[6 + 3 * i]);
  std::array<int, kJpegBlockCoefficients> none;
  none.fill(-1);
  walk.lastAl.assign(components, none);
  return true;
}

// A scan header (SOS): its components, then the band Ss..Se and the successive
// approximation Ah, Al. A sequential scan brings its components' every coefficient to
// full precision.
void ReadScan(const std::vector<uint8_t>& segment, TJpegScanWalk& walk, TJpegScan& scan) {
  if (segment.empty() || segment.size() < 1 + 2 * size_t{segment[0]} + 3) return;
  const size_t count = segment[0];
  const uint8_t* band = segment.data() + 1 + 2 * count;
  const int first = walk.progressive ? band[0] : 0;
  const int last = walk.progressive ? std::min<int>(band[1], kJpegBlockCoefficients - 1) : kJpegBlockCoefficients - 1;
  const int al = walk.progressive ? band[2] & 0x0F : 0;
  scan.refinesAc = walk.progressive && first > 0 && (band[2] >> 4) != 0;
  for (int k = first; k <= last; ++k) scan.band |= uint64_t{1} << k;
  for (size_t i = 0; i < count; ++i)
    for (size_t c = 0; c < walk.componentIds.size(); ++c)
      if (walk.componentIds[c] == segment[1 + 2 * i]) {
        scan.components |= uint64_t{1} << c;
        for (int k = first; k <= last; ++k) walk.lastAl[c][k] = al;
      }
}

// Walks a scan's entropy-coded data from where the bytes stand to the marker that ends it,
// noting the last data byte of each segment. code is then that marker's; false when the
// stream ends first.
bool WalkScanData(TByteWalker& bytes, TJpegScan& scan, uint8_t& code) {
  scan.dataStart = bytes.Position();
  TJpegByteRun last{0, 0};  // the segment's last data byte so far; length 0 while it has none
  for (;;) {
    const uint64_t from = bytes.Position();
    const bool marked = bytes.SkipPast(0xFF);
    const uint64_t mark = marked ? bytes.Position() - 1 : bytes.Position();  // the 0xFF, or the end
    if (mark > from) last = {mark - 1, 1};
    bool coded = marked;
    do coded = coded && bytes.Next(code);
    while (coded && code == 0xFF);
    if (coded && code == 0x00) {
      last = {mark, bytes.Position() - mark};
      continue;
    }
    if (last.length != 0) scan.lastDataBytes.push_back(last);
    last.length = 0;
    if (coded && code >= kJpegFirstRestart && code <= kJpegLastRestart) continue;
    scan.dataEnd = mark;
    return coded;
  }
}

}  // namespace

bool TJpegScanWalk::Complete() const {
  for (const auto& coefficients : lastAl)
    for (const int al : coefficients)
      if (al != 0) return false;
  return true;
}

std::optional<TJpegScanWalk> WalkJpegScans(TImageFileSource& source) {
  uint8_t start[2];
  if (source.ReadAt(0, start, 2) != 2 || start[0] != 0xFF || start[1] != kJpegStartOfImage) return std::nullopt;
  TJpegScanWalk walk;
  auto bytes = std::make_unique<TByteWalker>(source, 2);
  std::vector<uint8_t> segment;
  bool frame = false, nextKnown = false;  // nextKnown: a scan's data ended at the marker of code
  uint8_t code = 0;
  while (nextKnown || NextJpegMarker(*bytes, code)) {
    nextKnown = false;
    if (code == kJpegEndOfImage) break;
    if (code == kJpegTemporary || code == kJpegStartOfImage) continue;  // markers without a length
    const uint64_t headerAt = bytes->Position() - 2;
    uint8_t length[2];
    if (!bytes->Next(length[0]) || !bytes->Next(length[1]) || Big16(length) < 2) return std::nullopt;
    const bool isFrame = IsJpegFrame(code);
    if ((!isFrame || frame) && code != kJpegStartOfScan) {
      if (!bytes->Skip(Big16(length) - 2)) return std::nullopt;
      continue;
    }
    segment.resize(Big16(length) - 2);
    if (!bytes->Read(segment.data(), segment.size())) return std::nullopt;
    if (isFrame && !ReadFrame(segment, code, walk)) return std::nullopt;
    if (code == kJpegStartOfScan && !frame) return std::nullopt;
    if (code == kJpegStartOfScan) {
      TJpegScan& scan = walk.scans.emplace_back();
      scan.headerAt = headerAt;
      ReadScan(segment, walk, scan);
      if (!WalkScanData(*bytes, scan, code)) break;
      nextKnown = true;
    }
    frame = true;
  }
  if (!frame) return std::nullopt;
  return walk;
}
