// Test host of the main panel: the panel in a frame (standalone, host mode 1) or a dialog
// (plug-in, host mode 0) named like the program's top-level window, with message boxes and
// file dialogs answered by the test.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include "imaging/bitmap3.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/settings_store.h"
#include "ui/main_panel/main_panel.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/texture/plug_panel.h"

namespace main_panel_test {

inline std::string TestPhoto(const char* name) { return std::string(QUILTORA_TESTDATA_DIR) + "/" + name; }

// Pixels of an image, row by row without padding.
inline std::vector<uint8_t> Pixels(const TBitmap3U8& image) {
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < image.GetHeight(); ++y) {
    const auto* row = static_cast<const uint8_t*>(image.PixelPtr(0, int(y)));
    bytes.insert(bytes.end(), row, row + size_t(image.GetWidth()) * 3);
  }
  return bytes;
}

struct SeenBox {
  wxString caption, text;
};

// Replaces the message box and file dialog functions while it lives.
class ModalScript {
 public:
  ModalScript() {
    previousBox_ = SetMessageBoxFunction([this](const wxString& text, const wxString& caption, long, wxWindow*) {
      boxes.push_back({caption, text});
      if (answers.empty()) return wxOK;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
    previousDialog_ = SetFileDialogFunction([this](const TFileDialogRequest& request, TFileDialogResult& result) {
      dialogTitles.push_back(request.title);
      dialogFilterIndexes.push_back(request.filterIndex);
      if (files.empty()) return int(wxID_CANCEL);
      const auto [path, filter] = files.front();
      files.pop_front();
      result.paths.Add(path);
      result.folder = wxFileName(path).GetPath();
      result.filterIndex = filter;
      return int(wxID_OK);
    });
  }
  ~ModalScript() {
    SetMessageBoxFunction(previousBox_);
    SetFileDialogFunction(previousDialog_);
  }

  std::deque<int> answers;                         // wxYES, wxNO, wxCANCEL for questions
  std::deque<std::pair<wxString, int>> files;      // chosen path and filter index per dialog
  std::vector<SeenBox> boxes;
  std::vector<wxString> dialogTitles;
  std::vector<int> dialogFilterIndexes;

 private:
  TMessageBoxFunction previousBox_;
  TFileDialogFunction previousDialog_;
};

// Writes settings the next panel reads (the panel creates the settings object itself).
inline void StoreSettings(int hostMode, const std::vector<std::pair<const char*, long>>& values) {
  wxFileConfig* config = CreateConfig(ApplicationKeyForHostMode(hostMode), kUserConfigId);
  for (const auto& [key, value] : values) config->Write(key, value);
  DeleteConfigObjects();
}

// The panel in its top-level window, shown at 1000 x 700.
class PanelHost {
 public:
  explicit PanelHost(int hostMode, TImageMaskPair* pair = nullptr) {
    if (hostMode == 1) {
      window = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(1000, 700), wxDEFAULT_FRAME_STYLE,
                           "Quiltora Top Level Window");
    } else {
      window = new wxDialog(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(1000, 700),
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "Quiltora Top Level Window");
    }
    panel = new TMainPanel(pair, window, window->GetClientSize(), hostMode);
    window->Show();
    guitest::WaitUntil([&] { return panel->IsShownOnScreen(); });
    guitest::Pump(100);
  }
  ~PanelHost() {
    window->Destroy();
    guitest::Pump(50);
  }
  TPlugPanel* TextureTab() const { return panel->GetTextureTab(); }
  TThreeDPanel* MaterialTab() const { return panel->GetMaterialTab(); }
  const TBitmap3U8* Texture() const { return panel->GetTexturePair()->image; }

  wxTopLevelWindow* window;
  TMainPanel* panel;
};

}  // namespace main_panel_test
