// 3D tab benchmark: the time from a material slider's last movement to its changed maps
// shown in the map viewer and uploaded to the preview. Builds the tab (plug-in mode, the
// 4-megapixel preview limit) in a window, hands it a texture, then moves each slider below
// and waits for the regeneration its 500 ms timer starts. Needs a display with OpenGL
// (under Xvfb: Mesa's software renderer). Prints one JSON line as the last line.
//
//   quiltora-material_tab-bench --texture FILE [--size WxH] [--repeat N]
//
// The texture is resampled to --size first (default 2048x2048, the limit's largest square).
// For each slider: latency_ms is the median time from the movement to the end of the
// regeneration (viewer repainted, maps uploaded), regenerate_ms that minus the 500 ms delay,
// maps the bits the regeneration showed (1 diffuse, 2 normal, 4 displacement, 8 specular),
// and engine_ms the median time of the material engine's own update for the same change
// (on a second engine), so that the rest is the viewer and the preview upload;
// normal_map_viewer_ms and normal_map_upload_ms time those two for the normal map alone.
// longest_answer_ms is the longest the window took to answer a desktop's ping
// (test_support/window_answer.h) from a slider's movement to its maps, for each slider and
// over all of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>

#include "bench/bench_arguments.h"
#include "bench/bench_timing.h"
#include "bench/bench_window.h"
#include "imaging/bitmap3.h"
#include "material/material_engine.h"
#include "platform/folders.h"
#include "synthesis/processing_context.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/test_support/window_answer.h"

namespace {

struct TBenchOptions {
  std::string texture;
  int width = 2048;
  int height = 2048;
  int repeat = 5;
};

// Every number is range-checked; false with a message naming the option and value.
bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t width = options.width, height = options.height, repeat = options.repeat;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--size") return TakeSize(value, width, height);
    if (name == "--repeat") return TakeNumber(value, 1, 1000, repeat);
    if (name != "--texture") return TOptionResult::kUnknown;
    options.texture = value;
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.width = static_cast<int>(width);
  options.height = static_cast<int>(height);
  options.repeat = static_cast<int>(repeat);
  if (options.texture.empty()) error = "--texture is needed";
  return error.empty();
}

int Run(const TBenchOptions& options, TBitmap3U8& texture) {
  TProcessingContext context;
  SetContextFolders(context);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "3D tab bench", wxPoint(0, 0), wxSize(1100, 720), wxDEFAULT_FRAME_STYLE,
                            "Quiltora Top Level Window");
  auto* notebook = new wxNotebook(frame, 200);
  notebook->AddPage(new wxPanel(notebook), "Texture");
  auto* tab = new TThreeDPanel(&context, nullptr, 0, false, uint64_t{4} << 20, 9951, notebook, frame->GetClientSize());
  notebook->AddPage(tab, "3D Material");
  tab->InitSashAndDropTarget();
  frame->Show();
  notebook->SetSelection(1);
  tab->SetActive(true);
  int result = 0;
  if (!PumpUntil([&] { return !tab->GetPreview()->IsSetUpPending(); }, 60000) || !tab->GetPreview()->IsReady()) {
    std::fprintf(stderr, "the preview is not ready (no OpenGL display, or the assets are missing)\n");
    result = 1;
  } else {
    tab->GetPreview()->EnableAnimation(false);
    int count = tab->GetRegenerations().count;
    tab->ShowPlaceholder();
    tab->SetSourceBitmap(&texture);
    PumpUntil([&] { return tab->GetRegenerations().count > count; }, 120000);
    std::string json = "{\"texture\": \"" + JsonEscaped(options.texture) + "\", \"work_width\": " +
                       std::to_string(tab->GetEngine().GetWorkWidth()) + ", \"work_height\": " +
                       std::to_string(tab->GetEngine().GetWorkHeight()) + ", \"repeat\": " +
                       std::to_string(options.repeat) + ", \"sliders\": [";
    TMaterialEngine engine(&context);
    engine.SetSource(texture, static_cast<uint32_t>(tab->GetEngine().GetWorkWidth()),
                     static_cast<uint32_t>(tab->GetEngine().GetWorkHeight()));
    engine.SetTiling(true, true);
    engine.Update(0);
    const struct {
      int id;
      const char* name;
      int low, high;
      void (TMaterialEngine::*setter)(float);
    } sliders[] = {{806, "depth", 40, 100, &TMaterialEngine::SetDisplacementDepth},
                   {726, "normal_intensity", 30, 50, &TMaterialEngine::SetNormalIntensity},
                   {931, "specular_intensity", 60, 100, &TMaterialEngine::SetSpecularIntensity},
                   {1021, "equalize_lighting", 20, 0, &TMaterialEngine::SetLightingEqualization},
                   {710, "fine_detail", 20, 5, nullptr}};
    bool first = true;
    WindowAnswerWatch watch(GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle())));
    PumpUntil([&] { return watch.Answers() > 0; }, 10000);
    int64_t longestAnswer = 0;
    for (const auto& s : sliders) {
      int64_t answer = 0;
      auto* slider = dynamic_cast<wxSlider*>(wxWindow::FindWindowById(s.id, tab));
      std::vector<double> latencies, engineTimes;
      uint32_t bits = 0;
      for (int i = 0; i < options.repeat; ++i) {
        const int value = i % 2 == 0 ? s.low : s.high;
        if (s.setter != nullptr) (engine.*s.setter)(value * 0.01f);
        else engine.SetDetail(value * 0.01f, -1.0f, -1.0f, -1.0f);
        const auto engineStart = TClock::now();
        engine.Update(0);
        engineTimes.push_back(MillisecondsSince(engineStart));
        watch.ResetLongest();  // from the movement on; the second engine above is the benchmark's own
        slider->SetValue(value);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, s.id, value);
        scroll.SetEventObject(slider);
        count = tab->GetRegenerations().count;
        const auto moved = TClock::now();
        slider->GetEventHandler()->ProcessEvent(scroll);
        if (!PumpUntil([&] { return tab->GetRegenerations().count > count; }, 60000)) break;
        tab->GetPreview()->RenderFrame();
        latencies.push_back(MillisecondsSince(moved));
        answer = std::max(answer, watch.LongestMs());
        bits = tab->GetRegenerations().lastBits;
      }
      if (latencies.empty()) continue;
      const double median = Median(latencies);
      longestAnswer = std::max(longestAnswer, answer);
      char entry[320];
      std::snprintf(entry, sizeof entry,
                    "%s{\"slider\": \"%s\", \"maps\": %u, \"latency_ms\": %.1f, \"regenerate_ms\": %.1f, "
                    "\"engine_ms\": %.1f, \"longest_answer_ms\": %lld}",
                    first ? "" : ", ", s.name, bits, median, median - 500.0, Median(engineTimes),
                    static_cast<long long>(answer));
      json += entry;
      first = false;
    }
    // The two other shares for one colour map: showing it in a viewer and uploading it.
    auto* viewer = dynamic_cast<TImagePanZoomWindow*>(wxWindow::FindWindowById(702, tab));
    const TBitmap3U8& normal = tab->GetEngine().GetNormalMap();
    std::vector<double> shows, uploads;
    for (int i = 0; i < options.repeat; ++i) {
      viewer->SetImage(nullptr);
      auto begin = TClock::now();
      viewer->SetImage(&normal);
      viewer->Update();
      shows.push_back(MillisecondsSince(begin));
      begin = TClock::now();
      tab->GetPreview()->SetMaps(nullptr, &normal, nullptr, nullptr);
      uploads.push_back(MillisecondsSince(begin));
    }
    std::printf("%s], \"normal_map_viewer_ms\": %.1f, \"normal_map_upload_ms\": %.1f, \"longest_answer_ms\": %lld}\n",
                json.c_str(), Median(shows), Median(uploads), static_cast<long long>(longestAnswer));
  }
  CloseFrame(frame);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
    return RefuseCommandLine("quiltora-material_tab-bench", error,
                             "quiltora-material_tab-bench --texture FILE [--size WxH] [--repeat N]");
  TBitmap3U8 photo;
  int format = 0;
  const int loaded = photo.LoadFileW(wxString::FromUTF8(options.texture).wc_str(), 255, &format);
  if (loaded != 0) {
    std::fprintf(stderr, "cannot load %s (result %d)\n", options.texture.c_str(), loaded);
    return 1;
  }
  TBitmap3U8 texture;
  if (!texture.Create(static_cast<uint32_t>(options.width), static_cast<uint32_t>(options.height)) ||
      !texture.Resize(static_cast<uint32_t>(options.width), static_cast<uint32_t>(options.height), photo)) {
    std::fprintf(stderr, "cannot make a %dx%d texture\n", options.width, options.height);
    return 1;
  }
  return RunInToolkit(argv, [&] { return Run(options, texture); });
}
