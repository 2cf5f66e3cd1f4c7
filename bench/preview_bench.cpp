// 3D preview benchmark: opens the preview in a window, uploads the four material maps of
// a texture (the 3D tab's default settings) and renders the sphere for a number of
// frames. Needs a display with OpenGL (under Xvfb: Mesa's software renderer). Prints one
// JSON line of figures as the last line of standard output.
//
//   quiltora-preview-bench --texture FILE [--size WxH] [--frames N] [--repeat N]
//
// first_upload_ms is the first SetMaps call with all four maps (the textures are made);
// upload_ms the median of the repeats that follow (the same textures are written again,
// as when a slider changes the maps); mean_frame_ms is the mean time of one rendered frame,
// the model turning a little each frame. The assets come from the installation folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "bench/bench_arguments.h"
#include "bench/bench_timing.h"
#include "bench/bench_material.h"
#include "bench/bench_window.h"
#include "imaging/bitmap3.h"
#include "ui/material3d/ogre_window.h"

namespace {

struct TBenchOptions {
  std::string texture;
  int width = 800;
  int height = 600;
  int frames = 100;
  int repeat = 5;
};

// Every number is range-checked; false with a message naming the option and value.
bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t width = options.width, height = options.height, frames = options.frames, repeat = options.repeat;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--size") return TakeSize(value, width, height);
    if (name == "--frames") return TakeNumber(value, 1, 100000, frames);
    if (name == "--repeat") return TakeNumber(value, 1, 1000, repeat);
    if (name != "--texture") return TOptionResult::kUnknown;
    options.texture = value;
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.width = static_cast<int>(width);
  options.height = static_cast<int>(height);
  options.frames = static_cast<int>(frames);
  options.repeat = static_cast<int>(repeat);
  if (options.texture.empty()) error = "--texture is needed";
  return error.empty();
}

// The maps of the 3D tab's controls at their defaults.
bool MakeMaps(TMaterialEngine& engine, const TBitmap3U8& texture) {
  ApplyTabDefaults(engine, 3);
  return engine.SetSource(texture, 0, 0) && engine.Update(0) == 15;
}

// Everything that needs the toolkit; the result is the program's exit code.
int Run(const TBenchOptions& options, const TBitmap3U8& texture) {
  TProcessingContext context;
  SetContextFolders(context);
  TMaterialEngine engine(&context);
  if (!MakeMaps(engine, texture)) {
    std::fprintf(stderr, "the maps could not be computed\n");
    return 1;
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "preview bench", wxPoint(0, 0),
                            wxSize(options.width, options.height));
  auto* preview = new TOgreWindow(100, &context, nullptr, frame, 0, true, true, true, false);
  frame->Show();
  frame->SetClientSize(options.width, options.height);
  int result = 0;
  if (!PumpUntil([&] { return !preview->IsSetUpPending(); }, 60000) || !preview->IsReady()) {
    std::fprintf(stderr, "the preview is not ready (no OpenGL display, or the assets are missing)\n");
    result = 1;
  } else if (!PumpUntil([&] { return preview->GetClientSize() == wxSize(options.width, options.height); }, 10000)) {
    std::fprintf(stderr, "the window did not take the size %dx%d\n", options.width, options.height);
    result = 1;
  } else {
    preview->SetActive(true);
    const std::string sphere = GetInstallationFolder() + "/assets/sphere.mesh";
    if (!preview->LoadModel(wxString::FromUTF8(sphere))) {
      std::fprintf(stderr, "cannot load %s\n", sphere.c_str());
      result = 1;
    } else {
      preview->EnableAnimation(false);
      std::vector<double> uploads;
      for (int i = 0; i <= options.repeat; ++i) {
        uploads.push_back(Milliseconds([&] {
          preview->SetMaps(&engine.GetDiffuseMap(), &engine.GetNormalMap(), &engine.GetDisplacementMap(),
                           &engine.GetSpecularMap());
        }));
      }
      const double firstUpload = uploads.front();
      uploads.erase(uploads.begin());
      preview->RenderFrame();  // the first frame compiles and links the programs
      const double total = Milliseconds([&] {
        for (int i = 0; i < options.frames; ++i) {
          preview->GetModelNode()->yaw(Ogre::Degree(1.0f));
          preview->RenderFrame();
        }
      });
      const Ogre::RenderWindow* window = preview->GetRenderWindow();
      std::printf(
          "{\"texture\": \"%s\", \"map_width\": %u, \"map_height\": %u, \"window_width\": %u, "
          "\"window_height\": %u, \"first_upload_ms\": %.3f, \"repeat\": %d, \"upload_ms\": %.3f, \"frames\": %d, "
          "\"mean_frame_ms\": %.3f}\n",
          options.texture.c_str(), engine.GetDiffuseMap().GetWidth(), engine.GetDiffuseMap().GetHeight(),
          window->getWidth(), window->getHeight(), firstUpload, options.repeat, Median(uploads),
          options.frames,
          total / options.frames);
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
    return RefuseCommandLine("quiltora-preview-bench", error,
                             "quiltora-preview-bench --texture FILE [--size WxH] [--frames N] [--repeat N]");
  TBitmap3U8 texture;
  if (texture.LoadFile(options.texture.c_str(), 255, nullptr) != 0) {
    std::fprintf(stderr, "cannot load %s\n", options.texture.c_str());
    return 1;
  }
  return RunInToolkit(argv, [&] { return Run(options, texture); });
}
