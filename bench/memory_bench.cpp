// Memory benchmark: whether large work gives its memory back. The standalone program's main
// panel in a window, set up as the program starts (its allocator too, unless
// --allocator default): the start texture's maps shown on the 3D tab (fresh_mb), then SEED
// added to the seed list (with_seed_mb, the seed's own images included); then a new SIZE x SIZE
// texture, a generation from the seed over it, its maps on the 3D tab, Undo and a new
// 1024 x 1024 texture with its maps (after_mb, and after_trim_mb once the C library gave back
// what it held free), against the start with the seed; then a second new SIZE x SIZE texture
// with its maps (second_large_mb) against the first one (large_mb).
// Needs a display (under Xvfb the preview uses Mesa's software renderer). Prints one JSON
// line as the last line.
//
//   quiltora-memory-bench --seed FILE [--size N] [--allocator program|default]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/frame.h>

#include "bench/bench_arguments.h"
#include "bench/bench_memory.h"
#include "bench/bench_timing.h"
#include "bench/bench_window.h"
#include "platform/large_blocks.h"
#include "ui/frame/modal_functions.h"
#include "ui/main_panel/main_panel.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/texture/plug_panel.h"

namespace {

struct TBenchOptions {
  std::string seed;
  uint32_t size = 8192;
  bool programAllocator = true;
};

bool ParseOptions(int argc, char** argv, TBenchOptions& options, std::string& error) {
  int64_t size = options.size;
  const auto handle = [&](const std::string& name, const char* value) {
    if (name == "--size") return TakeNumber(value, 32, 16384, size);
    if (name == "--seed") {
      options.seed = value;
    } else if (name == "--allocator") {
      const std::string kind = value;
      if (kind != "program" && kind != "default") return TOptionResult::kBadValue;
      options.programAllocator = kind == "program";
    } else {
      return TOptionResult::kUnknown;
    }
    return TOptionResult::kTaken;
  };
  if (!ParseOptionPairs(argc, argv, handle, error)) return false;
  options.size = static_cast<uint32_t>(size);
  if (options.seed.empty()) error = "--seed is needed";
  return error.empty();
}

int Run(const TBenchOptions& options) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(1100, 760), wxDEFAULT_FRAME_STYLE,
                            "Quiltora Top Level Window");
  auto* panel = new TMainPanel(nullptr, frame, frame->GetClientSize(), 1);
  frame->Show();
  SetMessageBoxFunction([](const wxString& text, const wxString& caption, long, wxWindow*) {
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
    return wxNO;  // "save the changes?" and the like
  });
  TThreeDPanel* tab = panel->GetMaterialTab();
  TPlugPanel* textureTab = panel->GetTextureTab();
  // The 3D tab shown until its maps are made for the texture it has now.
  const auto showMaps = [&] {
    panel->SelectTab(1);
    const bool made = PumpUntil([&] { return !tab->IsRegenerationPending(); }, 600000);
    panel->SelectTab(0);
    return made;
  };
  const auto newTexture = [&](uint32_t side) {
    panel->NewTexture([side](wxWindow*, uint32_t& width, uint32_t& height) {
      width = height = side;
      return true;
    });
    return showMaps();
  };
  int result = 1;
  if (!showMaps()) {
    std::fprintf(stderr, "the 3D tab made no maps\n");
  } else {
    PumpUntil([] { return false; }, 500);
    const double fresh = ResidentMegabytes("VmRSS");
    // The seed stays in the seed list to the end: its images count from here on.
    const bool seedAdded = textureTab->AddSeedFiles(wxArrayString(1, wxString::FromUTF8(options.seed)));
    PumpUntil([] { return false; }, 500);
    const double withSeed = ResidentMegabytes("VmRSS");
    if (!newTexture(options.size)) {
      std::fprintf(stderr, "no maps of the new texture\n");
    } else {
      const double large = ResidentMegabytes("VmRSS");
      double generateMs = 0;
      const char* failed = nullptr;
      if (!seedAdded) {
        failed = "the seed was not added";
      } else {
        generateMs = Milliseconds([&] {
          textureTab->GenerateOrAbort(false);
          if (!PumpUntil([&] { return !textureTab->IsGenerating(); }, 3600000)) failed = "the generation did not end";
        });
      }
      if (failed == nullptr && !showMaps()) failed = "no maps of the generated texture";
      // Undo is refused until the tab has let its generation thread go.
      if (failed == nullptr && !PumpUntil([&] { return textureTab->Undo(); }, 60000)) failed = "no undo";
      if (failed == nullptr && !newTexture(1024)) failed = "no maps of the new small texture";
      if (failed != nullptr) {
        std::fprintf(stderr, "%s\n", failed);
      } else {
        PumpUntil([] { return false; }, 500);
        const double after = ResidentMegabytes("VmRSS");
        // What the C library still holds free: the resident memory once it gave that back.
        malloc_trim(0);
        const double afterTrim = ResidentMegabytes("VmRSS");
        if (newTexture(options.size)) {
          const double secondLarge = ResidentMegabytes("VmRSS");
          std::printf(
              "{\"seed\": \"%s\", \"size\": %u, \"allocator\": \"%s\", \"generate_ms\": %.0f, \"fresh_mb\": %.1f, \"with_seed_mb\": %.1f, "
              "\"large_mb\": %.1f, \"after_mb\": %.1f, \"after_trim_mb\": %.1f, \"second_large_mb\": %.1f, \"peak_mb\": %.1f}\n",
              JsonEscaped(options.seed).c_str(), options.size, options.programAllocator ? "program" : "default",
              generateMs, fresh, withSeed, large, after, afterTrim, secondLarge, ResidentMegabytes("VmHWM"));
          result = 0;
        }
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
    return RefuseCommandLine("quiltora-memory-bench", error,
                             "quiltora-memory-bench --seed FILE [--size N] [--allocator program|default]");
  if (options.programAllocator) GiveLargeBlocksBackWhenFreed();
  if (!UseOwnSettingsFolder("memory_bench")) {
    std::fprintf(stderr, "cannot make a settings folder\n");
    return 1;
  }
  return RunInToolkit(argv, [&] { return Run(options); });
}
