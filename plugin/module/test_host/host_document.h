// A host document as the test host hands it to the plug-in: one image of a host mode in input
// and output buffers the host owns (padded rows, guard bytes before each buffer and
// inaccessible pages right after it, the output filled with a marker so any write shows), the
// filter record over them with the recording host's suites, and, when asked, a big-document
// record that alone carries the sizes and rectangles (the 16-bit ones then hold a marker the
// plug-in must leave alone). Each buffer holds the whole image, or, when asked, only the
// filter area (its rows of the area's width plus the padding), as a host that delivers just
// what the filter changes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/host_interface.h"
#include "plugin/module/test_host/guarded_bytes.h"
#include "plugin/recording_host.h"

// 8-bit RGB pixels of a photograph, rows top-down without padding.
struct Photo {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The path of testdata/<name>.
std::string TestPhotoPath(const std::string& name);

// Loads testdata/<name> with FreeImage; an empty photo when that fails.
Photo LoadTestPhoto(const std::string& name);

// Colour channels and bytes per sample the host uses for a mode (also for the modes the
// plug-in refuses, so that their buffers can be built).
int32_t HostChannels(int16_t mode);
int32_t HostBytesPerSample(int16_t mode);

struct DocumentLayout {
  int16_t mode = host::kModeRGB;
  bool alpha = false;
  int32_t width = 0, height = 0;  // the image
  host::Rect32 area{};            // the filter rectangle
  int32_t padding = 0;            // bytes after each row
  bool bigDocument = false;
  bool inputAreaOnly = false;   // the input buffer holds only the filter area
  bool outputAreaOnly = false;  // the output buffer holds only the filter area
};

inline constexpr host::Rect16 kRect16Marker = {-5, -6, -7, -8};

class HostDocument {
 public:
  HostDocument(const Photo& photo, const DocumentLayout& layout);
  HostDocument(const HostDocument&) = delete;
  HostDocument& operator=(const HostDocument&) = delete;

  host::FilterRecord* Record() { return &host.record; }
  // Sets the input and output rectangles of the record (the 32-bit ones of a big document) to
  // what the buffers hold, as the host does after start.
  void DeliverRectangles();
  int32_t BytesPerPixel() const { return bytesPerPixel_; }
  int32_t AreaWidth() const { return layout_.area.right - layout_.area.left; }
  int32_t AreaHeight() const { return layout_.area.bottom - layout_.area.top; }

  // Pixel bytes of the filter area, row after row without padding.
  std::vector<uint8_t> InputArea() const { return Area(input_); }
  std::vector<uint8_t> OutputArea() const { return Area(output_); }
  // The input area as a conversion to 8-bit RGB and back through the recording suite returns
  // it: exact, but for the first CMYK channel, which RGB cannot hold and which comes back as
  // the suite's key for the pair of spaces.
  std::vector<uint8_t> InputAreaThroughRgb() const;

  // The whole input buffer, guard bytes included, as it was built.
  bool InputUntouched() const { return input_.Untouched(); }
  // The whole output buffer, guard bytes included, as it was built.
  bool OutputUntouched() const { return output_.Untouched(); }
  // Puts the output buffer back as it was built.
  void ResetOutput() { std::memcpy(output_.bytes.data(), output_.atStart.data(), output_.atStart.size()); }
  // The output buffer outside the filter area, guards and padding included, as it was built.
  bool OutsideAreaUntouched() const;
  // The 16-bit size and rectangles still hold the marker (big documents only).
  bool Rect16MarkersUntouched() const;

  RecordingHost host;
  host::BigDocument big{};

 private:
  // One of the two buffers: the rectangle of the image it holds, its rows, and its bytes as
  // they were built.
  struct Buffer {
    Buffer(const host::Rect32& held, int32_t rowBytes, size_t guardBytes, uint8_t fill);
    size_t Offset(int32_t x, int32_t y, int32_t bytesPerPixel) const;
    bool Untouched() const { return std::memcmp(bytes.data(), atStart.data(), atStart.size()) == 0; }
    host::Rect32 held;
    int32_t rowBytes;
    GuardedBytes bytes;
    std::vector<uint8_t> atStart;
  };
  std::vector<uint8_t> Area(const Buffer& buffer) const;

  DocumentLayout layout_;
  int32_t bytesPerPixel_;
  Buffer input_, output_;
};
