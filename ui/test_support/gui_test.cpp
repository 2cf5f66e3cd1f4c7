#include "ui/test_support/gui_test.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

namespace guitest {

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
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
  Pump(30);
  input.MouseClick(button);
  Pump(30);
}

bool SendButtonClick(wxWindow* parent, int id) {
  wxWindow* button = wxWindow::FindWindowById(id, parent);
  if (button == nullptr) return false;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  return true;
}

TimerHeldBack::TimerHeldBack(const wxTimer& timer) : timer(timer) { wxEvtHandler::AddFilter(this); }

TimerHeldBack::~TimerHeldBack() { wxEvtHandler::RemoveFilter(this); }

int TimerHeldBack::FilterEvent(wxEvent& event) {
  if (event.GetEventType() == wxEVT_TIMER && &static_cast<wxTimerEvent&>(event).GetTimer() == &timer)
    return Event_Ignore;
  return Event_Skip;
}

wxImage CaptureClientArea(wxWindow* window) {
  window->Update();
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
  wxClientDC source(window);
  wxMemoryDC target(bitmap);
  target.Blit(0, 0, size.x, size.y, &source, 0, 0);
  target.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

std::string SaveScreenshot(wxWindow* window, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(QUILTORA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  CaptureClientArea(window).SaveFile(path, wxBITMAP_TYPE_PNG);
  return path;
}

LogRecorder::LogRecorder() : previous(wxLog::SetActiveTarget(this)) {}

LogRecorder::~LogRecorder() { wxLog::SetActiveTarget(previous); }

void LogRecorder::DoLogTextAtLevel(wxLogLevel, const wxString& text) { messages.push_back(text); }

std::string TemporaryFolder() {
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = home ? home : "/tmp";
  std::string pattern = (base / "tmp-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "/tmp";
  return pattern;
}

}  // namespace guitest
