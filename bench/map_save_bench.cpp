// Map save benchmark: the standalone program's Save All 3D Material Maps of a texture,
// through the main panel as the program builds it. Loads the texture as the Load command
// does, shows the 3D tab (its preview maps made, as the user sees them), then saves the
// four maps with the file dialog answered by the benchmark. Needs a display (under Xvfb
// the preview uses Mesa's software renderer). Prints one JSON line as the last line.
//
//   quiltora-map_save-bench --texture FILE --out PATH.png [--tiling 0-3]
//
// Tiling bit 1 is horizontal, bit 0 vertical. The maps are written as PNG beside PATH with
// the default suffixes (PATH_NORMAL.png, ...); files already there are replaced. save_ms is
// the time of the save, rss_before_mb the resident memory before it (texture and preview
// in place) and save_peak_mb the peak of resident memory during it. Runs with settings
// folders of its own, so the user's settings are neither read nor written.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "bench/bench_arguments.h"
#include "bench/bench_memory.h"
#include "bench/bench_timing.h"
#include "bench/bench_window.h"
#include "ui/frame/modal_functions.h"
#include "ui/main_panel/main_panel.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/texture/plug_panel.h"

namespace {

struct TBenchOptions {
  std::string texture;
  std::string out;
  int tiling = 0;
};

bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t tiling = 0;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--tiling") return TakeNumber(value, 0, 3, tiling);
    if (name == "--texture") options.texture = value;
    else if (name == "--out") options.out = value;
    else return TOptionResult::kUnknown;
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.tiling = static_cast<int>(tiling);
  if (options.texture.empty() || options.out.empty()) error = "--texture and --out are needed";
  return error.empty();
}

int Run(const TBenchOptions& options) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(1100, 760), wxDEFAULT_FRAME_STYLE,
                            "Quiltora Top Level Window");
  auto* panel = new TMainPanel(nullptr, frame, frame->GetClientSize(), 1);
  frame->Show();
  std::vector<wxString> boxes;
  SetMessageBoxFunction([&](const wxString& text, const wxString& caption, long, wxWindow*) {
    boxes.push_back(caption + ": " + text);
    return wxYES;  // also to "overwrite?"
  });
  SetFileDialogFunction([&](const TFileDialogRequest&, TFileDialogResult& result) {
    result.paths.Add(wxString::FromUTF8(options.out));
    result.folder = wxFileName(wxString::FromUTF8(options.out)).GetPath();
    result.filterIndex = 2;  // PNG
    return int(wxID_OK);
  });
  int result = 1;
  TThreeDPanel* tab = panel->GetMaterialTab();
  if (!panel->LoadTextureFile(wxString::FromUTF8(options.texture)) || !boxes.empty()) {
    std::fprintf(stderr, "cannot load %s\n", options.texture.c_str());
  } else {
    // The texture tab's choices 1 horizontal, 2 vertical; the 3D tab takes its tiling.
    panel->GetTextureTab()->SetTiling((options.tiling & 2 ? 1 : 0) | (options.tiling & 1 ? 2 : 0));
    panel->SelectTab(1);
    if (!PumpUntil([&] { return tab->GetRegenerations().count > 0 && tab->GetEngine().GetStage() == 0; }, 600000)) {
      std::fprintf(stderr, "the 3D tab made no maps\n");
    } else {
      PumpUntil([] { return false; }, 500);  // the tiling's own regeneration, if any
      const TBitmap3U8& texture = *panel->GetTexturePair()->image;
      const double before = ResidentMegabytes("VmRSS");
      const bool peakReset = ResetResidentPeak();
      bool saved = false;
      const double milliseconds = Milliseconds([&] { saved = panel->SaveMaps(15, true); });
      const double peak = peakReset ? ResidentMegabytes("VmHWM") : -1.0;
      for (const wxString& box : boxes) std::fprintf(stderr, "%s\n", box.utf8_str().data());
      if (!saved || !boxes.empty()) {
        std::fprintf(stderr, "the maps were not saved\n");
      } else {
        std::printf(
            "{\"texture\": \"%s\", \"width\": %u, \"height\": %u, \"preview_width\": %u, "
            "\"preview_height\": %u, \"tiling\": %d, \"save_ms\": %.1f, \"rss_before_mb\": %.1f, "
            "\"save_peak_mb\": %.1f}\n",
            JsonEscaped(options.texture).c_str(), texture.GetWidth(), texture.GetHeight(),
            tab->GetEngine().GetWorkWidth(), tab->GetEngine().GetWorkHeight(), options.tiling, milliseconds, before,
            peak);
        result = 0;
      }
    }
  }
  CloseFrame(frame);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error))
    return RefuseCommandLine("quiltora-map_save-bench", error,
                             "quiltora-map_save-bench --texture FILE --out PATH.png [--tiling 0-3]");
  if (!UseOwnSettingsFolder("map_save_bench")) {
    std::fprintf(stderr, "cannot make a settings folder\n");
    return 1;
  }
  return RunInToolkit(argv, [&] { return Run(options); });
}
