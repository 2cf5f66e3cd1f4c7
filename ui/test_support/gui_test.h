#pragma once
// Window test harness. Every test runs inside a live wx application on its own Xvfb display
// (see gui_test_main.cpp): build the real window, drive it with events or wxUIActionSimulator,
// pump the event loop, and check what it shows. Waiting is always for a condition with a
// deadline, never for a fixed moment.

#include <functional>
#include <string>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace guitest {

// Runs the event loop for about `ms` milliseconds (lets paints, timers and CallAfter run).
void Pump(int ms = 50);

// Pumps until `condition` is true or `timeoutMs` has passed; returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// A real click: the pointer moved to the middle of the window's client area, then the button
// pressed and released (wxUIActionSimulator), with the event loop run after each.
void ClickWithMouse(wxWindow* window, int button = wxMOUSE_BTN_LEFT);

// The button event of the window with `id` under `parent`, sent to it as a click would; false
// when there is no such window.
bool SendButtonClick(wxWindow* parent, int id);

// While it lives, the ticks of `timer` are dropped unhandled, so that a test can look at a state
// the timer's handler would end however soon that happens (a polled thread that finishes at
// once). A running continuous timer ticks again once the hold is gone.
class TimerHeldBack : public wxEventFilter {
 public:
  explicit TimerHeldBack(const wxTimer& timer);
  ~TimerHeldBack() override;
  int FilterEvent(wxEvent& event) override;

 private:
  const wxTimer& timer;
};

// While it lives, the toolkit's log messages (which the program shows in message boxes of the
// toolkit's own) are recorded here instead of going to standard error.
class LogRecorder : public wxLog {
 public:
  LogRecorder();
  ~LogRecorder() override;
  std::vector<wxString> messages;

 protected:
  void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override;

 private:
  wxLog* previous;
};

// The clipboard's `image/png` bytes as another program receives them; empty when it offers none.
std::vector<unsigned char> ClipboardPng();

// Offers `png` on the clipboard as `image/png`, from this program: `onFetch` runs each time a
// paste takes the bytes, inside that paste (so a test can look at the window while it runs).
void PutWatchedPngOnClipboard(const std::vector<unsigned char>& png, const std::function<void()>& onFetch);

// Where a PNG's chunks end, after its IEND chunk; 0 when the bytes are no whole PNG.
size_t PngLength(const std::vector<unsigned char>& bytes);

// Copies the window's client area pixel for pixel (children and covered parts included).
wxImage CaptureClientArea(wxWindow* window);

// Whether the pixels of `area` differ between two captures of one window (false for an area
// that lies outside either).
bool AreaChanged(const wxImage& before, const wxImage& after, const wxRect& area);

// Saves the window's client area as <build>/screenshots/<name>.png (under a folder named after
// the run, for a run registered with quiltora_add_window_test_run); returns the path.
std::string SaveScreenshot(wxWindow* window, const std::string& name);

// A fresh temporary folder (removed when the test program ends).
std::string TemporaryFolder();

// The processor time this process has used so far (every thread, user and system), in seconds:
// over a stretch of waiting, an idle program adds almost none, one that spins adds its length.
double ProcessorSeconds();

// While it lives, the active event loop: a wait that runs the active loop's DispatchTimeout
// (a paste waiting for the clipboard's owner) makes its rounds here, and `rounds` counts them.
// A wait that sleeps makes a round per event that comes (timers, repaints, an activity bar's
// frames: under 200 a second, measured); one that spins makes tens of thousands a second. So
// fewer rounds than milliseconds waited tells a sleeping wait, however busy the machine is.
class CountedEventLoop : public wxGUIEventLoop {
 public:
  CountedEventLoop() : activator(this) {}
  int DispatchTimeout(unsigned long timeout) override;
  int rounds = 0;

 private:
  wxEventLoopActivator activator;
};

}  // namespace guitest
