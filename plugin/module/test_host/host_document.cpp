/*
 * Builds the test host's documents from a photograph loaded with FreeImage into top-down RGB
 * bytes. The constructor sizes two guarded buffers from the layout, each with kGuardBytes of
 * leading guard and padded rows, then fills the input with a padding pattern and photo pixels. It
 * snapshots both buffers and points the filter record past the leading guards, filling either the
 * big-document record or the 16-bit size and filter rectangle. DeliverRectangles is called later
 * to set the in and out rectangles, and the check methods compare buffers and records against the
 * snapshots.
 */
#include "plugin/module/test_host/host_document.h"

#include <cstring>

#include "imaging/free_image.h"

namespace {

// Bytes before each buffer's data; Offset adds them, and the record's data pointers skip them.
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;
// The output keeps this fill everywhere until the plug-in writes, while the input keeps kGuard
// only in its leading guard.
constexpr uint8_t kOutputMarker = 0xEE;

}  // namespace

std::string TestPhotoPath(const std::string& name) { return std::string(QUILTORA_TESTDATA_DIR) + "/" + name; }

Photo LoadTestPhoto(const std::string& name) {
  Photo photo;
  const std::string path = TestPhotoPath(name);
  FIBITMAP* loaded = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
  // On failure the photo keeps width and height 0 and empty pixels.
  if (loaded == nullptr) return photo;
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
  FreeImage_Unload(loaded);
  if (rgb == nullptr) return photo;
  photo.width = int32_t(FreeImage_GetWidth(rgb));
  photo.height = int32_t(FreeImage_GetHeight(rgb));
  photo.rgb.resize(size_t(photo.width) * photo.height * 3);
  for (int32_t y = 0; y < photo.height; ++y) {
    // FreeImage keeps rows bottom-up, pixels in BGR order.
    const BYTE* row = FreeImage_GetScanLine(rgb, photo.height - 1 - y);
    for (int32_t x = 0; x < photo.width; ++x) {
      uint8_t* pixel = &photo.rgb[(size_t(y) * photo.width + x) * 3];
      // The FI_RGBA_ offsets pick each channel out of the stored order.
      pixel[0] = row[x * 3 + FI_RGBA_RED];
      pixel[1] = row[x * 3 + FI_RGBA_GREEN];
      pixel[2] = row[x * 3 + FI_RGBA_BLUE];
    }
  }
  FreeImage_Unload(rgb);
  return photo;
}

int32_t HostChannels(int16_t mode) {
  switch (mode) {
    case host::kModeRGB: case host::kModeHSL: case host::kModeHSB: case host::kModeLab: case host::kModeRGB48:
    case host::kModeLab48: case host::kModeMultichannel: case host::kModeDeepMultichannel:
      return 3;
    case host::kModeCMYK: case host::kModeCMYK64:
      return 4;
    // Every mode not listed counts as one channel.
    default:
      return 1;
  }
}

int32_t HostBytesPerSample(int16_t mode) {
  // Every mode numbered from kModeGray16 through kModeDuotone16 takes two bytes per sample.
  return mode >= host::kModeGray16 && mode <= host::kModeDuotone16 ? 2 : 1;
}

namespace {

int32_t PixelBytes(const DocumentLayout& layout) {
  // For example RGB48 with alpha gives (3 + 1) * 2 = 8 bytes.
  return (HostChannels(layout.mode) + (layout.alpha ? 1 : 0)) * HostBytesPerSample(layout.mode);
}

host::Rect32 HeldRectangle(const DocumentLayout& layout, bool areaOnly) {
  // Rect32 runs top, left, bottom, right, so the whole image is {0, 0, height, width}.
  return areaOnly ? layout.area : host::Rect32{0, 0, layout.height, layout.width};
}

int32_t HeldRowBytes(const DocumentLayout& layout, bool areaOnly) {
  const host::Rect32 held = HeldRectangle(layout, areaOnly);
  // For example an area 64 pixels wide in RGB with padding 6 gives 64 * 3 + 6 = 198 bytes.
  return (held.right - held.left) * PixelBytes(layout) + layout.padding;
}

// Guard pages after a buffer: as far as the whole image would reach from its start, so that
// a plug-in addressing a filter area's buffer as if it held the whole image faults.
size_t GuardBytes(const DocumentLayout& layout, bool areaOnly) {
  return size_t(HeldRowBytes(layout, areaOnly)) * size_t(layout.height);
}

host::Rect16 Narrow(const host::Rect32& r) {
  return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

}  // namespace

HostDocument::Buffer::Buffer(const host::Rect32& heldRectangle, int32_t rows, size_t guardBytes, uint8_t fill)
    : held(heldRectangle),
      rowBytes(rows),
      bytes(kGuardBytes + size_t(rows) * size_t(heldRectangle.bottom - heldRectangle.top), guardBytes, fill) {}

size_t HostDocument::Buffer::Offset(int32_t x, int32_t y, int32_t bytesPerPixel) const {
  // Coordinates are image coordinates made relative to the held rectangle; with held top 5 and
  // left 3, pixel (3, 5) sits at kGuardBytes.
  return kGuardBytes + size_t(y - held.top) * rowBytes + size_t(x - held.left) * bytesPerPixel;
}

HostDocument::HostDocument(const Photo& photo, const DocumentLayout& layout)
    : layout_(layout),
      bytesPerPixel_(PixelBytes(layout)),
      input_(HeldRectangle(layout, layout.inputAreaOnly), HeldRowBytes(layout, layout.inputAreaOnly),
             GuardBytes(layout, layout.inputAreaOnly), kGuard),
      output_(HeldRectangle(layout, layout.outputAreaOnly), HeldRowBytes(layout, layout.outputAreaOnly),
              GuardBytes(layout, layout.outputAreaOnly), kOutputMarker) {
  const int32_t channels = HostChannels(layout.mode);
  const int32_t sampleBytes = HostBytesPerSample(layout.mode);
  const int32_t samples = channels + (layout.alpha ? 1 : 0);

  // Covers every byte after the leading guard, padding included, with a position-dependent
  // pattern; the pixel loop then overwrites the pixels.
  for (size_t i = kGuardBytes; i < input_.bytes.size(); ++i) input_.bytes[i] = uint8_t(0x5A ^ i);  // padding
  const uint8_t alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
  const host::Rect32& held = input_.held;
  for (int32_t y = held.top; y < held.bottom; ++y) {
    for (int32_t x = held.left; x < held.right; ++x) {
      // The modulo tiles the photo when the document is larger than it.
      const uint8_t* rgb = &photo.rgb[(size_t(y % photo.height) * photo.width + x % photo.width) * 3];
      // One-channel modes take green; unused entries stay zero.
      uint8_t values[5] = {rgb[1]};
      if (channels >= 3) std::memcpy(values, rgb, 3);
      // The fourth channel is red XOR blue.
      if (channels == 4) values[3] = uint8_t(rgb[0] ^ rgb[2]);
      // Alpha steps through the table every 4 pixels across and every row down: x 9, y 2 gives (2
      // + 2) % 8 = 4, alpha 128.
      if (layout.alpha) values[channels] = alphas[(x / 4 + y) % 8];
      uint8_t* pixel = &input_.bytes[input_.Offset(x, y, bytesPerPixel_)];
      for (int32_t s = 0; s < samples; ++s) {
        if (sampleBytes == 1) {
          pixel[s] = values[s];
        } else {
          const uint16_t wide = uint16_t(values[s] * 257);  // exact through the suite's 16/8 conversions
          std::memcpy(pixel + 2 * s, &wide, 2);
        }
      }
    }
  }
  // Untouched, ResetOutput and OutsideAreaUntouched all compare with these snapshots.
  input_.atStart = input_.bytes.Copy();
  output_.atStart = output_.bytes.Copy();

  host::FilterRecord& record = host.record;
  record.imageMode = layout.mode;
  record.planes = int16_t(samples);
  // A write just before the data lands in the leading guard, which the snapshot comparisons
  // include.
  record.inData = input_.bytes.data() + kGuardBytes;
  record.outData = output_.bytes.data() + kGuardBytes;
  record.inRowBytes = input_.rowBytes;
  record.outRowBytes = output_.rowBytes;
  if (layout.bigDocument) {
    big.imageSize32 = {layout.height, layout.width};
    big.filterRect32 = layout.area;
    record.bigDocumentData = &big;
    // Only the big-document record carries real values; every 16-bit field holds the marker that
    // Rect16MarkersUntouched checks.
    record.imageSize = {kRect16Marker.top, kRect16Marker.left};
    record.filterRect = record.inRect = record.outRect = record.maskRect = kRect16Marker;
  } else {
    record.imageSize = {int16_t(layout.height), int16_t(layout.width)};
    // The in and out rectangles are left for DeliverRectangles.
    record.filterRect = Narrow(layout.area);
  }
}

void HostDocument::DeliverRectangles() {
  if (layout_.bigDocument) {
    big.inRect32 = input_.held;
    big.outRect32 = output_.held;
  } else {
    host.record.inRect = Narrow(input_.held);
    host.record.outRect = Narrow(output_.held);
  }
}

std::vector<uint8_t> HostDocument::Area(const Buffer& buffer) const {
  std::vector<uint8_t> bytes;
  const host::Rect32& a = layout_.area;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    // Going through Offset reads the area from a whole-image buffer and from an area-only one
    // alike, skipping row padding.
    const uint8_t* row = buffer.bytes.data() + buffer.Offset(a.left, y, bytesPerPixel_);
    bytes.insert(bytes.end(), row, row + size_t(a.right - a.left) * bytesPerPixel_);
  }
  return bytes;
}

std::vector<uint8_t> HostDocument::InputAreaThroughRgb() const {
  std::vector<uint8_t> bytes = InputArea();
  // Only four-channel modes change.
  if (HostChannels(layout_.mode) != 4) return bytes;
  const uint8_t key = RecordingHost::Key(host::kSpaceCMYK, host::kSpaceRGB);
  const uint16_t wideKey = uint16_t(key * 257);
  // Steps one pixel at a time and overwrites only its first sample; two-byte samples get the key
  // times 257.
  for (size_t i = 0; i < bytes.size(); i += size_t(bytesPerPixel_)) {
    if (HostBytesPerSample(layout_.mode) == 1)
      bytes[i] = key;
    else
      std::memcpy(&bytes[i], &wideKey, 2);
  }
  return bytes;
}

bool HostDocument::OutsideAreaUntouched() const {
  // Zeroing the area in both copies leaves the comparison to guards, padding and pixels outside
  // the area.
  std::vector<uint8_t> now = output_.bytes.Copy(), start = output_.atStart;
  const host::Rect32& a = layout_.area;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    const size_t bytes = size_t(a.right - a.left) * bytesPerPixel_;
    std::memset(&now[output_.Offset(a.left, y, bytesPerPixel_)], 0, bytes);
    std::memset(&start[output_.Offset(a.left, y, bytesPerPixel_)], 0, bytes);
  }
  return now == start;
}

bool HostDocument::Rect16MarkersUntouched() const {
  const host::FilterRecord& r = host.record;
  // Compares the rectangles' raw bytes.
  const auto same = [](const host::Rect16& a, const host::Rect16& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return r.imageSize.v == kRect16Marker.top && r.imageSize.h == kRect16Marker.left &&
         same(r.filterRect, kRect16Marker) && same(r.inRect, kRect16Marker) && same(r.outRect, kRect16Marker) &&
         same(r.maskRect, kRect16Marker);
}
