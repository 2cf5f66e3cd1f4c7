// quiltora-program-bench --program PATH --seed FILE [--repeat N] [--shot FILE] [--settings FILE]
// Starts the installed program N times (5 by default) on $DISPLAY, each with a fresh HOME and
// XDG folders (so the start texture is the default 1024 x 1024 one; --settings puts a copy of
// FILE there as the program's settings file), and measures through the X server:
// - start_ms: from the start of the process until its main window "Quiltora..." is mapped;
// - drawn_ms: until that window's pixels have settled after it was first drawn
//   (unchanged for 300 ms, the time of the stillness not counted);
// - progress_ms: the seed pasted (xclip, Ctrl+V) and the window settled, from Ctrl+G (real
//   key events through XTest, pointer over the window) until the window first shows a change.
// --shot writes the last run's window as it first changed after Ctrl+G (PPM), to check that
// the change is the progress display. Prints one JSON line with every run and the medians.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/bench_arguments.h"
#include "bench/bench_timing.h"
#include "ui/test_support/program_window.h"

namespace {

void SleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The window's pixels on the screen (the part inside the screen; 32 bits each, rows packed);
// empty when the window cannot be read.
std::vector<uint32_t> Grab(Display* display, Window window, int& width, int& height) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  const Window root = DefaultRootWindow(display);
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
  const int right = std::min(left + attributes.width, DisplayWidth(display, DefaultScreen(display)));
  const int bottom = std::min(top + attributes.height, DisplayHeight(display, DefaultScreen(display)));
  left = std::max(left, 0);
  top = std::max(top, 0);
  width = right - left;
  height = bottom - top;
  if (width <= 0 || height <= 0) return {};
  XImage* image = XGetImage(display, root, left, top, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (image->bits_per_pixel == 32) {
    for (int y = 0; y < height; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * width], image->data + static_cast<size_t>(y) * image->bytes_per_line,
                  static_cast<size_t>(width) * 4);
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y);
  }
  XDestroyImage(image);
  return pixels;
}

// Waits until the window's pixels stay the same for `stillMs`; false after `timeoutMs`.
bool WaitUntilSettled(Display* display, Window window, int stillMs, int timeoutMs) {
  const auto start = TClock::now();
  int width = 0, height = 0;
  std::vector<uint32_t> last = Grab(display, window, width, height);
  auto stillSince = TClock::now();
  while (MillisecondsSince(start) < timeoutMs) {
    SleepMilliseconds(20);
    std::vector<uint32_t> now = Grab(display, window, width, height);
    if (now != last) {
      last = std::move(now);
      stillSince = TClock::now();
    } else if (MillisecondsSince(stillSince) >= stillMs) {
      return true;
    }
  }
  return false;
}

void WritePpm(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  for (const uint32_t pixel : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                  static_cast<unsigned char>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

pid_t StartProgram(const std::string& program, const std::string& home, const std::string& settings) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const std::string config = home + "/.config";
  std::filesystem::create_directories(config + "/QuiltoraApp2");
  std::error_code error;
  if (!settings.empty())
    std::filesystem::copy_file(settings, config + "/QuiltoraApp2/QuiltoraApp2 Preferences", error);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("QUILTORA_BASE_DIR");
  if (FILE* quiet = std::fopen("/dev/null", "w")) {
    dup2(fileno(quiet), STDOUT_FILENO);
    dup2(fileno(quiet), STDERR_FILENO);
  }
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

void StopProgram(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string JsonList(const std::vector<double>& values) {
  std::string out = "[";
  char number[32];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(number, sizeof number, "%s%.1f", i ? "," : "", values[i]);
    out += number;
  }
  return out + "]";
}

struct TRun {
  double startMs = -1, drawnMs = -1, progressMs = -1;
};

// One start of the program; false with a message when a step did not happen in time.
bool MeasureOneRun(Display* display, const std::string& program, const std::string& seed, const std::string& shot,
                   const std::string& settings, TRun& run) {
  char folder[] = "/tmp/quiltora-program-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  const auto start = TClock::now();
  const pid_t pid = StartProgram(program, folder, settings);
  Window window = 0;
  while (window == 0 && MillisecondsSince(start) < 60000) {
    window = FindProgramWindow(display, pid, "Quiltora");
    if (window == 0) SleepMilliseconds(2);
  }
  bool ok = window != 0;
  if (ok) {
    run.startMs = MillisecondsSince(start);
    ok = WaitUntilSettled(display, window, 300, 60000);
    run.drawnMs = MillisecondsSince(start) - 300;
  }
  if (ok) {
    const std::string command = "xclip -selection clipboard -t image/png -i '" + seed + "'";
    ok = std::system(command.c_str()) == 0;
  }
  if (ok) {
    PointerToCentre(display, window);
    PressKeys(display, XK_Control_L, XK_v);
    ok = WaitUntilSettled(display, window, 1000, 60000);
  }
  if (ok) {
    int width = 0, height = 0;
    const std::vector<uint32_t> before = Grab(display, window, width, height);
    PressKeys(display, XK_Control_L, XK_g);
    const auto pressed = TClock::now();
    std::vector<uint32_t> now = before;
    while (now == before && MillisecondsSince(pressed) < 30000) now = Grab(display, window, width, height);
    ok = now != before;
    if (ok) {
      run.progressMs = MillisecondsSince(pressed);
      if (!shot.empty()) WritePpm(shot, now, width, height);
    }
  }
  StopProgram(pid);
  std::filesystem::remove_all(folder);
  if (!ok) std::fprintf(stderr, "quiltora-program-bench: a step did not happen in time\n");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program, seed, shot, settings, error;
  int64_t repeat = 5;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--repeat") return TakeNumber(value, 1, 100, repeat);
    if (name == "--program") program = value;
    else if (name == "--seed") seed = value;
    else if (name == "--shot") shot = value;
    else if (name == "--settings") settings = value;
    else return TOptionResult::kUnknown;
    return TOptionResult::kTaken;
  };
  if (ParseOptionPairs(argc, argv, handle, error) && (program.empty() || seed.empty()))
    error = "--program and --seed are needed";
  else if (error.empty() && !settings.empty() && !std::filesystem::is_regular_file(settings))
    error = "--settings " + settings + ": no such file";
  if (!error.empty())
    return RefuseCommandLine("quiltora-program-bench", error,
                             "quiltora-program-bench --program PATH --seed FILE [--repeat N] [--shot FILE] "
                             "[--settings FILE]");
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "quiltora-program-bench: no display\n");
    return 1;
  }
  std::vector<double> start, drawn, progress;
  for (int64_t i = 0; i < repeat; ++i) {
    TRun run;
    if (!MeasureOneRun(display, program, seed, i + 1 == repeat ? shot : std::string(), settings, run)) return 1;
    start.push_back(run.startMs);
    drawn.push_back(run.drawnMs);
    progress.push_back(run.progressMs);
  }
  XCloseDisplay(display);
  std::printf(
      "{\"program\":\"%s\",\"runs\":%lld,\"start_ms\":%s,\"start_median_ms\":%.1f,\"drawn_ms\":%s,"
      "\"drawn_median_ms\":%.1f,\"progress_ms\":%s,\"progress_median_ms\":%.1f}\n",
      JsonEscaped(program).c_str(), static_cast<long long>(repeat), JsonList(start).c_str(), Median(start),
      JsonList(drawn).c_str(), Median(drawn), JsonList(progress).c_str(), Median(progress));
  return 0;
}
