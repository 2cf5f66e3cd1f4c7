/*
 * Test helpers that drive the wx event loop in rounds of yield, pending-event processing and a 5
 * ms sleep, simulate input, read and offer clipboard data, and inspect captured pixels, PNG bytes
 * and process state. Several install themselves for their lifetime and restore on destruction: a
 * global event filter, the active log target and the active event loop.
 */
#include "ui/test_support/gui_test.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/resource.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

namespace guitest {

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // do-while: at least one round runs even when ms is 0 or negative.
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    // The condition is checked once more at the deadline, so a state reached during the last round
    // still counts.
    if (std::chrono::steady_clock::now() >= end) return condition();
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void ClickWithMouse(wxWindow* window, int button) {
  wxUIActionSimulator input;
  const wxSize client = window->GetClientSize();
  input.MouseMove(window->ClientToScreen(wxPoint(client.x / 2, client.y / 2)));
  // Pumping after the move lets its events be handled before the button acts.
  Pump(30);
  input.MouseClick(button);
  Pump(30);
}

bool SendButtonClick(wxWindow* parent, int id) {
  wxWindow* button = wxWindow::FindWindowById(id, parent);
  if (button == nullptr) return false;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // Goes straight to the button's handler chain, with no pointer or screen position involved.
  button->GetEventHandler()->ProcessEvent(click);
  return true;
}

TimerHeldBack::TimerHeldBack(const wxTimer& timer) : timer(timer) { wxEvtHandler::AddFilter(this); }

TimerHeldBack::~TimerHeldBack() { wxEvtHandler::RemoveFilter(this); }

int TimerHeldBack::FilterEvent(wxEvent& event) {
  // Only ticks of this exact timer object are swallowed; Event_Skip lets every other event proceed
  // as usual.
  if (event.GetEventType() == wxEVT_TIMER && &static_cast<wxTimerEvent&>(event).GetTimer() == &timer)
    return Event_Ignore;
  return Event_Skip;
}

std::vector<unsigned char> ClipboardPng() {
  // The bitmap format is `image/png` on this toolkit; a raw object takes the bytes as they come.
  wxCustomDataObject data(wxDF_BITMAP);
  if (!wxTheClipboard->Open()) return {};
  // Close runs whether or not the fetch succeeded, so this function never leaves the clipboard
  // open.
  const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  if (!got) return {};
  const auto* bytes = static_cast<const unsigned char*>(data.GetData());
  return std::vector<unsigned char>(bytes, bytes + data.GetSize());
}

namespace {

class WatchedPng : public wxCustomDataObject {
 public:
  WatchedPng(const std::vector<unsigned char>& png, const std::function<void()>& onFetch)
      : wxCustomDataObject(wxDF_BITMAP), onFetch(onFetch) {
    SetData(png.size(), png.data());
  }
  bool GetDataHere(void* buffer) const override {
    onFetch();
    return wxCustomDataObject::GetDataHere(buffer);
  }

 private:
  std::function<void()> onFetch;
};

}  // namespace

void PutWatchedPngOnClipboard(const std::vector<unsigned char>& png, const std::function<void()>& onFetch) {
  if (!wxTheClipboard->Open()) return;
  // wxClipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new WatchedPng(png, onFetch));
  wxTheClipboard->Close();
}

size_t PngLength(const std::vector<unsigned char>& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return 0;
  // Each chunk: a 4-byte big-endian data length, a 4-byte type, the data, a 4-byte CRC.
  size_t at = 8;
  // At least a chunk's 12 bytes of length, type and CRC must remain after `at`; fewer means the
  // bytes end mid-chunk and the result is 0.
  while (bytes.size() - at >= 12) {
    size_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | bytes[at + i];
    // Written as a subtraction so a huge length cannot overflow. For IEND, whose length is 0, `at`
    // advances by 12 and that offset is returned, with any trailing bytes ignored.
    if (length > bytes.size() - at - 12) return 0;
    const bool end = std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND");
    at += 12 + length;
    if (end) return at;
  }
  return 0;
}

wxImage CaptureClientArea(wxWindow* window) {
  window->Update();
  const wxSize size = window->GetClientSize();
  // At least 1x1, so the bitmap has a nonzero size even for an empty client area; Blit still
  // copies the true size.
  wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
  wxClientDC source(window);
  wxMemoryDC target(bitmap);
  target.Blit(0, 0, size.x, size.y, &source, 0, 0);
  // The bitmap is deselected from the memory DC before it is converted.
  target.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

bool AreaChanged(const wxImage& before, const wxImage& after, const wxRect& area) {
  if (area.IsEmpty() || !wxRect(before.GetSize()).Contains(area) || !wxRect(after.GetSize()).Contains(area))
    return false;
  const wxImage a = before.GetSubImage(area), b = after.GetSubImage(area);
  // Both sub-images hold 3 bytes per pixel, so a 10x4 area compares 120 bytes.
  return !std::equal(a.GetData(), a.GetData() + size_t(area.width) * area.height * 3, b.GetData());
}

std::string SaveScreenshot(wxWindow* window, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(QUILTORA_BINARY_DIR) / "screenshots";
  // A run of its own (another scale, font or theme) keeps its screenshots apart.
  if (const char* run = std::getenv("QUILTORA_TEST_RUN")) folder /= run;
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  CaptureClientArea(window).SaveFile(path, wxBITMAP_TYPE_PNG);
  return path;
}

// Keeps the target it replaced and restores it on destruction, so nested recorders must end in
// reverse order of creation.
LogRecorder::LogRecorder() : previous(wxLog::SetActiveTarget(this)) {}

LogRecorder::~LogRecorder() { wxLog::SetActiveTarget(previous); }

// The level is ignored; every message is kept in arrival order.
void LogRecorder::DoLogTextAtLevel(wxLogLevel, const wxString& text) { messages.push_back(text); }

std::string TemporaryFolder() {
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = home ? home : "/tmp";
  std::string pattern = (base / "tmp-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; on failure the shared /tmp itself is returned rather
  // than a fresh folder.
  if (!mkdtemp(pattern.data())) return "/tmp";
  return pattern;
}

double ProcessorSeconds() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

int CountedEventLoop::DispatchTimeout(unsigned long timeout) {
  // Each call counts as one round before the base loop waits up to `timeout`.
  ++rounds;
  return wxGUIEventLoop::DispatchTimeout(timeout);
}

}  // namespace guitest
