#pragma once
// Test host of the 3D tab: a frame named like the program's top-level window holding a
// notebook whose page 0 stands in for the texture tab and page 1 is a real TThreeDPanel that
// reports to a recording listener. The listener also notes whether the preview's animation
// timer ran while it was told.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "imaging/bitmap3.h"
#include "platform/folders.h"
#include "synthesis/processing_context.h"
#include "ui/frame/settings_store.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/three_d_panel.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/recording_observer.h"

namespace threedtest {

constexpr int kPlugin = 0;
constexpr int kStandalone = 1;
constexpr uint64_t kFourMegapixels = uint64_t{4} << 20;

class Listener : public guitest::RecordingObserver {
 public:
  void Notify(intptr_t sender, intptr_t code, intptr_t extra) override {
    RecordingObserver::Notify(sender, code, extra);
    animationRunning.push_back(preview != nullptr && preview->IsAnimationTimerRunning());
  }
  TOgreWindow* preview = nullptr;
  std::vector<bool> animationRunning;  // one per call
};

// A texture read from the project's test photos.
inline std::unique_ptr<TBitmap3U8> LoadTestPhoto(const std::string& name) {
  auto image = std::make_unique<TBitmap3U8>();
  const std::wstring path = wxString(std::string(QUILTORA_TESTDATA_DIR) + "/" + name).ToStdWstring();
  int format = 0;
  EXPECT_EQ(image->LoadFileW(path.c_str(), 255, &format), 0) << name;
  return image;
}

// A texture of smooth bumps, for sizes no photo has.
inline std::unique_ptr<TBitmap3U8> MakeTexture(uint32_t width, uint32_t height) {
  auto image = std::make_unique<TBitmap3U8>();
  image->Create(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const int v = static_cast<int>((x * 7 + y * 13 + (x * y) % 29) % 256);
      image->SetPixel(static_cast<int>(x), static_cast<int>(y), v, (v * 3) % 256, 255 - v);
    }
  return image;
}

class TestFrame {
 public:
  explicit TestFrame(int hostMode, uint64_t previewPixelLimit = kFourMegapixels, wxSize size = wxSize(1100, 720)) {
    CreateConfig(ApplicationKeyForHostMode(hostMode), kUserConfigId);
    const std::wstring base = wxString(GetInstallationFolder() + "/").ToStdWstring();
    wcsncpy(context.baseFolder, base.c_str(), TProcessingContext::kFolderLength - 1);
    frame = new wxFrame(nullptr, wxID_ANY, "3D tab", wxPoint(0, 0), size, wxDEFAULT_FRAME_STYLE,
                        "Quiltora Top Level Window");
    notebook = new wxNotebook(frame, 200, wxDefaultPosition, wxDefaultSize, wxNB_TOP, "notebook");
    notebook->AddPage(new wxPanel(notebook), "Texture", false);
    const wxSize pageSize = frame->GetClientSize();
    tab = new TThreeDPanel(&context, &listener, hostMode, true, previewPixelLimit, 9951, notebook, pageSize);
    listener.preview = tab->GetPreview();
    notebook->AddPage(tab, "3D Material", false);
    tab->InitSashAndDropTarget();
    sashAfterInit = tab->GetSashPosition();
    clientWidthAtInit = tab->GetClientSize().x;
    frame->Show();
    guitest::Pump(100);
  }

  ~TestFrame() {
    frame->Destroy();
    guitest::Pump(50);
    DeleteConfigObjects();
  }

  // Shows the 3D page and waits for the preview's set-up to end; true when it is ready.
  bool ShowTab() {
    notebook->SetSelection(1);
    tab->SetActive(true);
    guitest::WaitUntil([&] { return !tab->GetPreview()->IsSetUpPending(); }, 20000);
    return tab->GetPreview()->IsReady();
  }

  // Hands a texture over as the main panel does and waits until its maps are shown.
  void HandOver(TBitmap3U8* texture) {
    const int before = tab->GetRegenerations().count;
    tab->ShowPlaceholder();
    tab->SetSourceBitmap(texture);
    guitest::WaitUntil([&] { return tab->GetRegenerations().count > before; }, 20000);
  }

  template <class T>
  T* Find(int id) const {
    return dynamic_cast<T*>(wxWindow::FindWindowById(id, tab));
  }

  TProcessingContext context;
  Listener listener;
  wxFrame* frame = nullptr;
  wxNotebook* notebook = nullptr;
  TThreeDPanel* tab = nullptr;
  int sashAfterInit = 0;
  int clientWidthAtInit = 0;
};

}  // namespace threedtest
