#include "plugin/plugin_entry.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <wx/display.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sysopt.h>

#include "imaging/free_image.h"
#include "plugin/host_image_conversion.h"
#include "plugin/host_main_loop.h"
#include "plugin/host_window_owner.h"
#include "plugin/main_dialog.h"
#include "plugin/plug_dll_app.h"
#include "plugin/process_call_guard.h"
#include "plugin/toolkit_thread_claim.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/texture_limits.h"
#include "ui/frame/window_geometry.h"

namespace {

constexpr int32_t kPrepareBufferSpace = 4194304;

bool Uses32BitCoordinates(const host::FilterRecord& record) {
  return record.bigDocumentData != nullptr && record.bigDocumentData->PluginUsing32BitCoordinates != 0;
}

// The image size and filter rectangle in 64-bit numbers, from the 32-bit fields when in use.
struct Area {
  int64_t imageWidth, imageHeight;
  int64_t left, top, width, height;
};

// A rectangle in 64-bit numbers; right and bottom exclusive.
struct Rect64 {
  int64_t left, top, right, bottom;
};

Area ReadArea(const host::FilterRecord& record) {
  if (Uses32BitCoordinates(record)) {
    const host::BigDocument& big = *record.bigDocumentData;
    return {big.imageSize32.h, big.imageSize32.v, big.filterRect32.left, big.filterRect32.top,
            int64_t(big.filterRect32.right) - big.filterRect32.left,
            int64_t(big.filterRect32.bottom) - big.filterRect32.top};
  }
  return {record.imageSize.h, record.imageSize.v, record.filterRect.left, record.filterRect.top,
          int64_t(record.filterRect.right) - record.filterRect.left,
          int64_t(record.filterRect.bottom) - record.filterRect.top};
}

// The rectangle the host says its input (or output) buffer holds: the buffer starts at its
// top-left pixel.
Rect64 DeliveredRect(const host::FilterRecord& record, bool input) {
  if (Uses32BitCoordinates(record)) {
    const host::Rect32& r = input ? record.bigDocumentData->inRect32 : record.bigDocumentData->outRect32;
    return {r.left, r.top, r.right, r.bottom};
  }
  const host::Rect16& r = input ? record.inRect : record.outRect;
  return {r.left, r.top, r.right, r.bottom};
}

// The area's first pixel in a host buffer that holds `delivered`, rows `rowBytes` apart.
uint8_t* AreaStart(void* data, int32_t rowBytes, const Rect64& delivered, const Area& area, int64_t bytesPerPixel) {
  return static_cast<uint8_t*>(data) + (area.top - delivered.top) * int64_t(rowBytes) +
         bytesPerPixel * (area.left - delivered.left);
}

// The last plane start asks for: the colour planes, plus one transparency plane when the host
// has more.
int16_t RequestedLastPlane(const host::FilterRecord& record) {
  const int16_t channels = int16_t(ImageModeChannelCount(record.imageMode));
  return record.planes > channels ? channels : int16_t(channels - 1);
}

// The host's record as a continue call reads it, once, at its start, with its big-document
// part: nothing later reads the host's record again, so a host that changes it during the
// call (from the dialog's event loop or a suite callback) changes nothing the call does.
struct RecordCopy {
  host::FilterRecord record;
  host::BigDocument big{};
  host::BigDocument* hostBig;  // the host's own big-document record, or null
  uintptr_t hostWindow;

  explicit RecordCopy(const host::FilterRecord& hostRecord)
      : record(hostRecord), hostBig(record.bigDocumentData) {
    if (hostBig != nullptr) {
      big = *hostBig;
      record.bigDocumentData = &big;
    }
    hostWindow = record.platformData != nullptr ? record.platformData->hwnd : 0;
  }
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;
};

// Clears the rectangles the host was asked for, in the host's records.
void ClearRequestedRectangles(host::FilterRecord& hostRecord, const RecordCopy& copy) {
  if (Uses32BitCoordinates(copy.record)) {
    copy.hostBig->inRect32 = {};
    copy.hostBig->outRect32 = {};
    copy.hostBig->maskRect32 = {};
  } else {
    hostRecord.inRect = {};
    hostRecord.outRect = {};
    hostRecord.maskRect = {};
  }
}

// Modes the plug-in takes, with at least their colour planes. Bitmap pixels are single bits,
// which start and continue both refuse.
bool ModeSupported(const host::FilterRecord& record) {
  const uint32_t channels = ImageModeChannelCount(record.imageMode);
  return record.imageMode != host::kModeBitmap && channels != 0 && record.planes >= int16_t(channels);
}

void Start(host::FilterRecord& record, int16_t* result) {
  if (!ModeSupported(record)) {
    *result = host::kResultHostInsufficient;
    return;
  }
  if (Uses32BitCoordinates(record)) {
    host::BigDocument& big = *record.bigDocumentData;
    big.inRect32 = big.outRect32 = {0, 0, big.imageSize32.v, big.imageSize32.h};
    big.maskRect32 = {};
  } else {
    record.inRect = record.outRect = {0, 0, record.imageSize.v, record.imageSize.h};
    record.maskRect = {};
  }
  record.inLoPlane = record.outLoPlane = 0;
  record.inHiPlane = record.outHiPlane = RequestedLastPlane(record);
  *result = host::kResultNoError;
}

int16_t About(const host::AboutRecord* record) {
  const uintptr_t hostWindow = record != nullptr && record->platformData != nullptr ? record->platformData->hwnd : 0;
  THostWindowOwner owner(hostWindow);
  if (hostWindow == 0) {
    ShowAboutDialog(nullptr, 0);
    return host::kResultNoError;
  }
  // The image library is started only when a host window is given, and stopped however the
  // dialog ends.
  FreeImage_Initialise(TRUE);
  struct Stop {
    ~Stop() { FreeImage_DeInitialise(); }
  } stop;
  ShowAboutDialog(nullptr, 0);
  return host::kResultNoError;
}

// Runs a call that shows windows: in the process that started the toolkit, on the toolkit's
// thread (toolkit_thread_claim.h), once the toolkit has started, inside a main loop level of
// its own (host_main_loop.h).
int16_t RunWithToolkit(const std::function<int16_t()>& call) {
  if (ToolkitStartedByAnotherProcess()) {
    std::fprintf(stderr, "Quiltora: call refused: the toolkit runs in the process that started it, not in its "
                         "forked child\n");
    return host::kResultMemoryFull;
  }
  const TToolkitThreadClaim thread;
  if (!thread.Held() || !StartPluginToolkit()) return host::kResultMemoryFull;
  int16_t result = host::kResultMemoryFull;
  RunInOwnMainLoopLevel([&] { result = call(); });
  return result;
}

void ShowAreaError(const wxString& text, const wxString& caption) {
  ShowMessageBox(text, caption, wxOK | wxICON_ERROR, nullptr);
}

// The buffers of one continue call, freed on every path.
struct ContinueBuffers {
  std::unique_ptr<uint8_t[]> alpha;      // the host's transparency, written back unchanged
  std::unique_ptr<uint8_t[]> maskCopy;   // the texture's mask (rewritten to 0/255 by the pair)
  std::unique_ptr<uint8_t[]> rgb;        // conversion mode only
  TImageMaskPair pair;
  ~ContinueBuffers() { TImageMaskPair::Free(pair); }
};

}  // namespace

int16_t CheckHostInput(const host::FilterRecord* record) {
  if (record == nullptr || record->inData == nullptr || record->outData == nullptr) return host::kResultMemoryFull;
  const Area area = ReadArea(*record);
  if (area.left < 0 || area.top < 0 || area.width <= 0 || area.height <= 0 ||
      area.left + area.width > area.imageWidth || area.top + area.height > area.imageHeight)
    return host::kResultMemoryFull;
  // The planes are those start asked for, and each buffer holds the whole area in rows long
  // enough for it, counted from the buffer's own top-left pixel.
  const int16_t lastPlane = RequestedLastPlane(*record);
  if (record->inLoPlane != 0 || record->inHiPlane != lastPlane || record->outLoPlane != 0 ||
      record->outHiPlane != lastPlane)
    return host::kResultMemoryFull;
  const bool hasAlpha = record->planes > int16_t(ImageModeChannelCount(record->imageMode));
  const int64_t bytesPerPixel = ImageModeBytesPerPixel(record->imageMode, hasAlpha);
  for (const bool input : {true, false}) {
    const Rect64 held = DeliveredRect(*record, input);
    if (held.left > area.left || held.top > area.top || held.right < area.left + area.width ||
        held.bottom < area.top + area.height)
      return host::kResultMemoryFull;
    const int32_t rowBytes = input ? record->inRowBytes : record->outRowBytes;
    if (rowBytes < bytesPerPixel * (area.left + area.width - held.left)) return host::kResultMemoryFull;
  }
  // 16-bit samples are read and written where they lie: rows and buffers start on whole samples.
  if (ImageModeBytesPerChannel(record->imageMode) == 2 &&
      (record->inRowBytes % 2 != 0 || record->outRowBytes % 2 != 0 ||
       reinterpret_cast<uintptr_t>(record->inData) % 2 != 0 ||
       reinterpret_cast<uintptr_t>(record->outData) % 2 != 0))
    return host::kResultMemoryFull;
  return host::kResultNoError;
}

int16_t RunContinue(host::FilterRecord* hostRecord) {
  if (hostRecord == nullptr) return host::kResultMemoryFull;
  const RecordCopy copy(*hostRecord);
  const host::FilterRecord* record = &copy.record;
  // No further data is asked of the host.
  ClearRequestedRectangles(*hostRecord, copy);
  const Area area = ReadArea(*record);
  if (area.width < kMinTextureSide || area.height < kMinTextureSide) {
    ShowAreaError(
        "Quiltora can only generate image areas with a size of at least 32x32 pixels.\n \nIf you're generating into a "
        "selection area and the image is larger than 32x32, please increase the size of the selection area and "
        "Quiltora again.\nOtherwise if the entire image is smaller than 32x32, please generate at 32x32 or larger and "
        "then scale-down the result image.",
        "Image area too small");
    return host::kResultUserCanceled;
  }
  if (area.width > kMaxTextureSide || area.height > kMaxTextureSide) {
    ShowAreaError(TextureTooBigText(), "Texture Size Too Big");
    return host::kResultUserCanceled;
  }
  const int32_t mode = record->imageMode;
  const uint32_t channels = ImageModeChannelCount(mode);
  if (!ModeSupported(*record)) return host::kResultHostInsufficient;
  // The host's buffers and rectangles are checked before anything is read or written.
  if (const int16_t check = CheckHostInput(record); check != host::kResultNoError) return check;

  const bool hasAlpha = record->planes > int16_t(channels);
  const int64_t bytesPerPixel = ImageModeBytesPerPixel(mode, hasAlpha);
  const uint32_t width = uint32_t(area.width), height = uint32_t(area.height);
  const size_t pixelCount = size_t(width) * height;
  const uint8_t* hostInput =
      AreaStart(record->inData, record->inRowBytes, DeliveredRect(*record, true), area, bytesPerPixel);
  uint8_t* hostOutput =
      AreaStart(record->outData, record->outRowBytes, DeliveredRect(*record, false), area, bytesPerPixel);

  ContinueBuffers buffers;
  if (hasAlpha) {
    buffers.alpha.reset(new (std::nothrow) uint8_t[pixelCount]);
    buffers.maskCopy.reset(new (std::nothrow) uint8_t[pixelCount]);
    if (!buffers.alpha || !buffers.maskCopy) return host::kResultMemoryFull;
  }
  const bool conversionMode = mode != host::kModeRGB || hasAlpha;
  const uint8_t* sourceRows = hostInput;
  int32_t sourceStep = record->inRowBytes;
  uint8_t* destinationRows = hostOutput;
  int32_t destinationStep = record->outRowBytes;
  if (conversionMode) {
    // The suite is checked both ways before the first conversion: the way back runs only after
    // the dialog, when refusing would lose the user's work.
    if (!CanConvertHostImage(mode, record)) return host::kResultHostInsufficient;
    buffers.rgb.reset(new (std::nothrow) uint8_t[pixelCount * 3]);
    if (!buffers.rgb) return host::kResultMemoryFull;
    if (!ConvertHostImage(buffers.rgb.get(), int32_t(width * 3), host::kModeRGB, hostInput, record->inRowBytes, mode,
                          buffers.alpha.get(), int32_t(width), true, width, height, record))
      return host::kResultHostInsufficient;
    sourceRows = destinationRows = buffers.rgb.get();
    sourceStep = destinationStep = int32_t(width * 3);
  }
  if (hasAlpha) std::memcpy(buffers.maskCopy.get(), buffers.alpha.get(), pixelCount);
  if (!TImageMaskPair::CreateFromHost(buffers.pair, width, height, sourceRows, sourceStep, destinationRows,
                                      destinationStep, 0, 0, 0, buffers.maskCopy.get(), int32_t(width), 255))
    return host::kResultMemoryFull;
  // The mask as it started: a pixel that was unusable (0) and is usable after Done was written
  // by a generation.
  std::vector<uint8_t> startMask;
  if (hasAlpha) startMask.assign(buffers.maskCopy.get(), buffers.maskCopy.get() + pixelCount);

  wxSystemOptions::SetOption("msw.notebook.themed-background", 0);
  wxPoint position;
  wxSize size;
  if (!LoadWindowGeometry(position, size, 0)) GetDefaultWindowGeometry(position, size);
  int modalResult = wxID_NONE;
  bool shown = false;
  {
    THostWindowOwner owner(copy.hostWindow);
    {
      TMainDialog dialog(&buffers.pair, nullptr, position, size);
      // Without the texture's display (no memory for its pixels) the dialog is not shown.
      shown = dialog.HasTextureDisplay();
      if (shown) modalResult = dialog.ShowModal();
    }
    // The settings file is written as the dialog goes: the toolkit would tell a failure only
    // when its event loop next idles, in the host's next call.
    wxLog::FlushActive();
  }
  RethrowHandlerException();
  // Nothing more is written: in conversion mode the output is as the host gave it, in place it
  // holds the input's area.
  if (!shown) return host::kResultMemoryFull;

  int16_t result;
  if (modalResult == wxID_OK) {
    CopyTextureToHostBuffers(buffers.pair, width, height, destinationRows, destinationStep, nullptr, 0);
    if (hasAlpha && buffers.pair.mask != nullptr) {
      // Generated pixels become opaque; every other pixel keeps the host's transparency.
      for (uint32_t y = 0; y < height; ++y) {
        const auto* mask = static_cast<const uint8_t*>(buffers.pair.mask->PixelPtr(0, int(y)));
        for (uint32_t x = 0; x < width; ++x) {
          const size_t i = size_t(y) * width + x;
          if (mask[x] != 0 && startMask[i] == 0) buffers.alpha[i] = 255;
        }
      }
    }
    result = host::kResultNoError;
  } else {
    CopyHostRows(width, height, sourceRows, sourceStep, destinationRows, destinationStep);
    result = host::kResultUserCanceled;
  }
  TImageMaskPair::Free(buffers.pair);
  // A failure on the way back leaves the host's output as it was before the call.
  if (conversionMode &&
      !ConvertBackToHost(hostOutput, record->outRowBytes, mode, buffers.rgb.get(), int32_t(width * 3),
                         buffers.alpha.get(), int32_t(width), width, height, record))
    result = host::kResultMemoryFull;
  return result;
}

void HandlePluginCall(int16_t selector, void* record, intptr_t* /*data*/, int16_t* result) {
  if (result == nullptr) return;
  // One call at a time: a call that comes while another runs (from another thread, or from the
  // host inside a call, into this copy of the library or another) is refused before it reads or
  // writes anything.
  if (!EnterPluginCall()) {
    *result = host::kResultMemoryFull;
    return;
  }
  struct Leave {
    ~Leave() { LeavePluginCall(); }
  } leave;
  try {
    *result = host::kResultNoError;
    if (selector == host::kSelectorAbout) {
      *result = RunWithToolkit([record] { return About(static_cast<const host::AboutRecord*>(record)); });
      return;
    }
    auto* filter = static_cast<host::FilterRecord*>(record);
    if (filter == nullptr) {
      *result = host::kResultMemoryFull;
      return;
    }
    if (filter->bigDocumentData != nullptr) filter->bigDocumentData->PluginUsing32BitCoordinates = 1;
    switch (selector) {
      case host::kSelectorPrepare:
        filter->bufferSpace = kPrepareBufferSpace;
        break;
      case host::kSelectorStart:
        Start(*filter, result);
        break;
      case host::kSelectorContinue:
        *result = RunWithToolkit([filter] { return RunContinue(filter); });
        break;
      default:
        break;
    }
  } catch (...) {
    *result = host::kResultMemoryFull;
  }
}

void DefaultWindowGeometryForScreen(int screenWidth, int screenHeight, wxPoint& position, wxSize& size) {
  int width = screenWidth * 85 / 100;
  if (screenWidth > 990 && width < 990) width = 990;
  int height = screenHeight * 85 / 100;
  if (screenHeight > 600 && height < 600) height = 600;
  size = wxSize(width, height);
  position = wxPoint((screenWidth - width) / 2, (screenHeight - height) / 2);
}

void GetDefaultWindowGeometry(wxPoint& position, wxSize& size) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  DefaultWindowGeometryForScreen(screen.width, screen.height, position, size);
}
