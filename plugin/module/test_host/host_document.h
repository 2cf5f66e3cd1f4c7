// A host document as the test host hands it to the plug-in: one image of a host mode in input
// and output buffers the host owns (padded rows, guard bytes before and after each buffer, the
// output filled with a marker so any write shows), the filter record over them with the
// recording host's suites, and, when asked, a big-document record that alone carries the
// sizes and rectangles (the 16-bit ones then hold a marker the plug-in must leave alone).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/host_interface.h"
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
};

inline constexpr host::Rect16 kRect16Marker = {-5, -6, -7, -8};

class HostDocument {
 public:
  HostDocument(const Photo& photo, const DocumentLayout& layout);
  HostDocument(const HostDocument&) = delete;
  HostDocument& operator=(const HostDocument&) = delete;

  host::FilterRecord* Record() { return &host.record; }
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

  // The whole input buffer, guards included, as it was built.
  bool InputUntouched() const { return input_ == inputAtStart_; }
  // The whole output buffer, guards included, as it was built.
  bool OutputUntouched() const { return output_ == outputAtStart_; }
  // The output buffer outside the filter area, guards and padding included, as it was built.
  bool OutsideAreaUntouched() const;
  // The 16-bit size and rectangles still hold the marker (big documents only).
  bool Rect16MarkersUntouched() const;

  RecordingHost host;
  host::BigDocument big{};

 private:
  std::vector<uint8_t> Area(const std::vector<uint8_t>& buffer) const;
  size_t Offset(int32_t x, int32_t y) const;

  DocumentLayout layout_;
  int32_t bytesPerPixel_;
  int32_t rowBytes_;
  std::vector<uint8_t> input_, output_, inputAtStart_, outputAtStart_;
};
