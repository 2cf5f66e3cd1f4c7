// Test host of the texture tab: the panel as the main panel builds it, inside a notebook in a
// frame (standalone, host mode 1) or a dialog (plug-in, host mode 0) named like the program's
// top-level window, with a recording listener, its own texture pair, processing context and
// settings object. Helpers drive it the way a user would.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "imaging/image_mask_pair.h"
#include "imaging/utilities.h"
#include "synthesis/processing_context.h"
#include "ui/frame/clickable_static_text.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/press_button.h"
#include "ui/frame/press_button_repeater.h"
#include "ui/frame/settings_store.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"
#include "ui/canvas/canvas_window.h"
#include "ui/seeds/image_list_window.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/texture/plug_panel.h"
#include "ui/texture/plug_panel_drop_target.h"
#include "ui/texture/seed_option_values.h"

namespace plug_panel_test {

inline std::string TestPhoto(const char* name) { return std::string(QUILTORA_TESTDATA_DIR) + "/" + name; }

// Pixels of an image, row by row without padding.
inline std::vector<uint8_t> Pixels(const TBitmap3U8& image) {
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const uint8_t*>(image.RowPtr(static_cast<int>(y)));
    bytes.insert(bytes.end(), row, row + image.GetWidth() * 3);
  }
  return bytes;
}

inline std::vector<uint8_t> Pixels(const TBitmap1U8* mask) {
  std::vector<uint8_t> bytes;
  if (mask == nullptr) return bytes;
  for (uint32_t y = 0; y < mask->GetHeight(); ++y) {
    const uint8_t* row = mask->RowPtr(static_cast<int>(y));
    bytes.insert(bytes.end(), row, row + mask->GetWidth());
  }
  return bytes;
}

// Gradient energy in a band of 4 pixels on both sides of the wrap line, against the same band
// around the centre line: near 1 for a seamless tile, well above 1 for an edge at the wrap.
// Gradients are central differences of the luma that read across the wrap.
inline double SeamBandRatio(const TBitmap3U8& image, bool acrossColumns) {
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  auto luma = [&](int x, int y) {
    int r, g, b;
    image.GetPixel((x + w) % w, (y + h) % h, r, g, b);
    return 0.299 * r + 0.587 * g + 0.114 * b;
  };
  auto energy = [&](int x, int y) {
    const double gx = (luma(x + 1, y) - luma(x - 1, y)) / 2;
    const double gy = (luma(x, y + 1) - luma(x, y - 1)) / 2;
    return std::sqrt(gx * gx + gy * gy);
  };
  const int n = acrossColumns ? w : h;
  const int m = acrossColumns ? h : w;
  auto band = [&](int line) {
    double sum = 0;
    for (int d = -4; d < 4; ++d) {
      for (int i = 0; i < m; ++i) sum += acrossColumns ? energy((line + d + n) % n, i) : energy(i, (line + d + n) % n);
    }
    return sum;
  };
  const double centre = band(n / 2);
  return centre > 0 ? band(0) / centre : 0;
}

// Message boxes shown while it lives, answered with OK.
class MessageBoxRecorder {
 public:
  struct Box {
    wxString caption;
    wxString text;
    long style;
  };
  MessageBoxRecorder() {
    previous_ = SetMessageBoxFunction([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
      boxes.push_back({caption, text, style});
      return wxOK;
    });
  }
  ~MessageBoxRecorder() { SetMessageBoxFunction(previous_); }
  std::vector<Box> boxes;

 private:
  TMessageBoxFunction previous_;
};

class PanelHost {
 public:
  explicit PanelHost(int hostMode, uint32_t width = 512, uint32_t height = 512, bool withMask = true)
      : hostMode(hostMode) {
    if (GetConfig(kUserConfigId) == nullptr) CreateConfig(ApplicationKeyForHostMode(hostMode), kUserConfigId);
    context.workerPool.Start(PoolWorkerCount(context.physicalCoreCount));
    wxString baseFolder, userFolder;
    GetBaseDirectories(ApplicationKeyForHostMode(hostMode), baseFolder, userFolder);
    wcsncpy(context.baseFolder, baseFolder.wc_str(), TProcessingContext::kFolderLength - 1);
    TImageMaskPair::CreateFromHost(pair, width, height, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 0);
    DrawPlaceholderPattern(*pair.image);
    if (!withMask) {
      delete pair.mask;
      pair.mask = nullptr;
    }
    const wxSize size(1240, 800);
    if (hostMode == 1) {
      top = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), size, wxDEFAULT_FRAME_STYLE,
                        "Quiltora Top Level Window");
    } else {
      top = new wxDialog(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), size,
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "Quiltora Top Level Window");
    }
    notebook = new wxNotebook(top, 200, wxDefaultPosition, wxDefaultSize, wxNB_TOP | wxNB_FIXEDWIDTH, "notebook");
    panel = new TPlugPanel(pair.image, &pair.mask, &context, &listener, hostMode, kTextureTabId, notebook,
                           top->GetClientSize());
    notebook->AddPage(panel, "Texture", true);
    // As the main panel does: the window is never smaller than the tab needs.
    top->SetMinSize(panel->GetMinSize() + top->GetSize() - top->GetClientSize() + wxSize(8, 40));
    top->Show();
    top->Layout();
    guitest::Pump(100);
    panel->InitSashAndDropTarget();
    panel->SetOutput(pair.image, &pair.mask);
    guitest::Pump(50);
    listener.calls.clear();
  }

  ~PanelHost() {
    delete top;  // the panel first: it ends a running generation and frees its seeds
    TImageMaskPair::Free(pair);
    DeleteConfigObjects();
  }

  // Gives the panel a new texture as the main panel does: a new pair, then SetOutput.
  void ReplaceTexture(uint32_t width, uint32_t height) {
    TImageMaskPair old = pair;
    TImageMaskPair::CreateFromHost(pair, width, height, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 0);
    DrawPlaceholderPattern(*pair.image);
    panel->SetOutput(pair.image, &pair.mask);
    TImageMaskPair::Free(old);
  }

  // Real keys with the pointer over the canvas (no window manager: focus follows the pointer).
  void Keys(int keycode, int modifiers) {
    wxUIActionSimulator input;
    const wxRect rect = panel->canvas->GetScreenRect();
    input.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    panel->canvas->SetFocus();
    guitest::Pump(30);
    input.Char(keycode, modifiers);
    guitest::Pump(60);
  }

  // Adds seed files through the file dialog, answered with these paths.
  void AddSeedsByDialog(const std::vector<std::string>& paths) {
    const TFileDialogFunction previous =
        SetFileDialogFunction([&paths](const TFileDialogRequest&, TFileDialogResult& result) {
          for (const std::string& path : paths) result.paths.Add(wxString::FromUTF8(path));
          if (!paths.empty()) result.folder = wxFileName(wxString::FromUTF8(paths[0])).GetPath();
          return static_cast<int>(wxID_OK);
        });
    wxCommandEvent menu(wxEVT_MENU, kIdAddSeedFromFile);
    panel->GetEventHandler()->ProcessEvent(menu);
    SetFileDialogFunction(previous);
  }

  // Drops files at a point of the notebook; the panel takes them when its timer fires.
  void Drop(const std::vector<std::string>& paths, bool seedSide) {
    wxArrayString names;
    for (const std::string& path : paths) names.Add(wxString::FromUTF8(path));
    const wxRect left = panel->leftPane->GetRect();
    const int x = seedSide ? left.GetRight() + 40 : left.x + left.width / 2;
    panel->dropTarget->OnDropFiles(x, 200, names);
  }

  bool WaitForSeeds(uint64_t count, int timeoutMs = 20000) {
    return guitest::WaitUntil([&] { return panel->seeds.count >= count && !panel->dropTimer.IsRunning(); },
                              timeoutMs);
  }

  // Clicks Generate and waits until the generation has ended and the panel is idle again.
  bool GenerateAndWait(int timeoutMs = 120000) {
    guitest::ClickWithMouse(panel->generateButton);
    return guitest::WaitUntil([&] { return panel->worker == nullptr; }, timeoutMs);
  }

  int hostMode;
  TProcessingContext context;
  TImageMaskPair pair;
  guitest::RecordingObserver listener;
  wxTopLevelWindow* top = nullptr;
  wxNotebook* notebook = nullptr;
  TPlugPanel* panel = nullptr;
};

}  // namespace plug_panel_test
