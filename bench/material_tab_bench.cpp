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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>

#include "bench/bench_arguments.h"
#include "bench/bench_window.h"
#include "imaging/bitmap3.h"
#include "material/material_engine.h"
#include "platform/folders.h"
#include "synthesis/processing_context.h"
#include "ui/material3d/image_pan_zoom_window.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"

namespace {

struct TBenchOptions {
  std::string texture;
  int width = 2048;
  int height = 2048;
  int repeat = 5;
};

// Every number is range-checked; a refused option is named with its value.
bool ParseOptions(int argc, char** argv, TBenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", name.c_str());
      return false;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (name == "--texture") {
      options.texture = value;
    } else if (name == "--size") {
      int64_t size[2];
      ok = ParseNumbers(value, 'x', 2, 1, kBenchMaxSide, size);
      if (ok) options.width = static_cast<int>(size[0]), options.height = static_cast<int>(size[1]);
    } else if (name == "--repeat") {
      int64_t repeat = 0;
      ok = ParseNumber(value, 1, 1000, repeat);
      if (ok) options.repeat = static_cast<int>(repeat);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "refused: %s %s\n", name.c_str(), value);
      return false;
    }
  }
  return !options.texture.empty();
}

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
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
    for (const auto& s : sliders) {
      auto* slider = dynamic_cast<wxSlider*>(wxWindow::FindWindowById(s.id, tab));
      std::vector<double> latencies, engineTimes;
      uint32_t bits = 0;
      for (int i = 0; i < options.repeat; ++i) {
        const int value = i % 2 == 0 ? s.low : s.high;
        if (s.setter != nullptr) (engine.*s.setter)(value * 0.01f);
        else engine.SetDetail(value * 0.01f, -1.0f, -1.0f, -1.0f);
        const auto engineStart = TClock::now();
        engine.Update(0);
        engineTimes.push_back(Since(engineStart));
        slider->SetValue(value);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBRELEASE, s.id, value);
        scroll.SetEventObject(slider);
        count = tab->GetRegenerations().count;
        const auto moved = TClock::now();
        slider->GetEventHandler()->ProcessEvent(scroll);
        if (!PumpUntil([&] { return tab->GetRegenerations().count > count; }, 60000)) break;
        tab->GetPreview()->RenderFrame();
        latencies.push_back(Since(moved));
        bits = tab->GetRegenerations().lastBits;
      }
      if (latencies.empty()) continue;
      std::sort(latencies.begin(), latencies.end());
      std::sort(engineTimes.begin(), engineTimes.end());
      const double median = latencies[latencies.size() / 2];
      char entry[320];
      std::snprintf(entry, sizeof entry,
                    "%s{\"slider\": \"%s\", \"maps\": %u, \"latency_ms\": %.1f, \"regenerate_ms\": %.1f, "
                    "\"engine_ms\": %.1f}",
                    first ? "" : ", ", s.name, bits, median, median - 500.0, engineTimes[engineTimes.size() / 2]);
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
      shows.push_back(Since(begin));
      begin = TClock::now();
      tab->GetPreview()->SetMaps(nullptr, &normal, nullptr, nullptr);
      uploads.push_back(Since(begin));
    }
    std::sort(shows.begin(), shows.end());
    std::sort(uploads.begin(), uploads.end());
    std::printf("%s], \"normal_map_viewer_ms\": %.1f, \"normal_map_upload_ms\": %.1f}\n", json.c_str(),
                shows[shows.size() / 2], uploads[uploads.size() / 2]);
  }
  frame->Destroy();
  PumpUntil([] { return false; }, 50);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: quiltora-material_tab-bench --texture FILE [--size WxH] [--repeat N]\n");
    return 2;
  }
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
  wxApp::SetInstance(new wxApp());
  int toolkitArgc = 1;  // the toolkit would refuse the benchmark's own options
  if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start the window toolkit (no display?)\n");
    return 1;
  }
  const int result = Run(options, texture);
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
