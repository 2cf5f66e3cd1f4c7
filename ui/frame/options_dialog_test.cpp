/*
 * Drives the preferences dialog with real mouse and keyboard input and with direct control calls,
 * then checks what reaches the caller's variables, the configuration and the opened URLs. Run
 * builds the dialog over pointers into a Values block and shows it modally. A queued driver lambda
 * acts inside the modal loop, and the checks after Run read Values back. SetUp swaps in a URL
 * opener that only records, and TearDown restores it. The answerer records each message box the
 * dialog raises.
 */
#include "ui/frame/options_dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "synthesis/processing_context.h"
#include "ui/frame/modal_functions.h"
#include "ui/frame/settings_store.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

// The values the dialog edits, as the main panel and the texture tab keep them.
struct Values {
  // As the first test reads them, straightenAutoShow 0 shows as index 0 of choice 101,
  // normalAxisDown false as index 0 of choice 201, and the stored 3 megapixels as "4 Megapixels".
  int jpegQuality = 85;
  bool normalAxisDown = false;
  bool normalAxisRight = true;
  wxString mapSuffixes[4] = {"_diffuse", "_normal", "_height", "_spec"};
  bool antiAlias = false;
  int patternGridAutoShow = 1;
  int straightenAutoShow = 0;
  int maxVisualizationAreaMP = 3;
  bool normalMapPreviewFloatingPoint = false;

  // Compares every field, so one comparison proves that a cancelled run left all values untouched.
  bool operator==(const Values& o) const {
    for (int i = 0; i < 4; ++i)
      if (mapSuffixes[i] != o.mapSuffixes[i]) return false;
    return jpegQuality == o.jpegQuality && normalAxisDown == o.normalAxisDown &&
           normalAxisRight == o.normalAxisRight && antiAlias == o.antiAlias &&
           patternGridAutoShow == o.patternGridAutoShow && straightenAutoShow == o.straightenAutoShow &&
           maxVisualizationAreaMP == o.maxVisualizationAreaMP &&
           normalMapPreviewFloatingPoint == o.normalMapPreviewFloatingPoint;
  }
};

class OptionsDialogTest : public testing::Test {
 protected:
  // A shown frame parents the dialog, and the URL opener only records each URL and reports
  // success, so the help button opens nothing.
  void SetUp() override {
    CreateConfig(kPluginApplicationKey, kUserConfigId);
    frame = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(100, 80), wxSize(800, 600));
    frame->Show();
    guitest::WaitUntil([this] { return frame->IsShownOnScreen(); });
    previousUrl = SetOpenUrlFunction([this](const wxString& url) {
      urls.push_back(url);
      return true;
    });
  }
  // Undoes SetUp in reverse, pumping events so the frame's deferred destruction runs before the
  // configuration objects go.
  void TearDown() override {
    SetOpenUrlFunction(previousUrl);
    frame->Destroy();
    guitest::Pump(20);
    DeleteConfigObjects();
  }

  // Runs the dialog modally with `driver` acting inside it; returns how it ended.
  int Run(int hostMode, std::function<void(wxDialog*)> driver) {
    // The dialog lives on this function's stack, so it is built before the driver is queued and
    // destroyed after ShowModal returns.
    TOptionsDialog dialog(frame, hostMode, &context, &values.jpegQuality, &values.normalAxisDown,
                          &values.normalAxisRight, values.mapSuffixes, &values.antiAlias,
                          &values.patternGridAutoShow, &values.straightenAutoShow,
                          &values.maxVisualizationAreaMP, &values.normalMapPreviewFloatingPoint);
    // The driver waits until the dialog is on screen and pumps pending events, so controls are
    // laid out before it clicks or reads them.
    answerer.QueueDialogDriver([driver](wxDialog* shown) {
      guitest::WaitUntil([shown] { return shown->IsShownOnScreen(); });
      guitest::Pump(50);
      driver(shown);
    });
    return dialog.ShowModal();
  }

  // Clicks the button and waits for the dialog to end.
  static void ClickToEnd(wxDialog* dialog, int buttonId) {
    guitest::ClickWithMouse(dialog->FindWindow(buttonId));
    EXPECT_TRUE(guitest::WaitUntil([dialog] { return !dialog->IsShown(); }));
    // If the click did not end the dialog, the failure is recorded and EndModal keeps ShowModal
    // from blocking the test forever; Run then returns wxID_ABORT.
    if (dialog->IsShown()) dialog->EndModal(wxID_ABORT);
  }

  template <class T>
  static T* Find(wxDialog* dialog, int id) {
    return dynamic_cast<T*>(dialog->FindWindow(id));
  }

  static bool PositionSaved() { return GetConfig(kUserConfigId)->HasEntry("__LastOptionsLeft"); }

  wxFrame* frame = nullptr;
  TProcessingContext context;
  Values values;
  guitest::ModalAnswerer answerer;
  std::vector<wxString> urls;
  TOpenUrlFunction previousUrl;
};

TEST_F(OptionsDialogTest, ShowsTheValuesAndOkWritesThemBack) {
  const int result = Run(0, [&](wxDialog* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "Quiltora Preferences");
    EXPECT_EQ(Find<wxChoice>(dialog, 101)->GetSelection(), 0);
    EXPECT_EQ(Find<wxChoice>(dialog, 102)->GetSelection(), 1);
    EXPECT_EQ(Find<wxChoice>(dialog, 201)->GetSelection(), 0);
    EXPECT_EQ(Find<wxChoice>(dialog, 202)->GetSelection(), 1);
    // A stored 3 shows as the 4 megapixel entry; index 4 of this choice is written back below as
    // 16.
    EXPECT_EQ(Find<wxChoice>(dialog, 208)->GetStringSelection(), "4 Megapixels");  // stored 3
    EXPECT_FALSE(Find<wxCheckBox>(dialog, 209)->GetValue());
    EXPECT_EQ(Find<wxTextCtrl>(dialog, 203)->GetValue(), "_diffuse");
    EXPECT_EQ(Find<wxTextCtrl>(dialog, 204)->GetValue(), "_normal");
    guitest::SaveScreenshot(dialog, "options_dialog");

    // Keyboard steps on the slider: the label follows each one.
    auto* slider = Find<wxSlider>(dialog, 301);
    // The value label shares the slider's id 301, so it is found as the other child of the
    // slider's parent with that id.
    wxStaticText* label = nullptr;
    for (wxWindow* child : slider->GetParent()->GetChildren())
      if (child->GetId() == 301 && child != slider) label = dynamic_cast<wxStaticText*>(child);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "85");
    slider->SetFocus();
    wxUIActionSimulator sim;
    // Each key must change the value, and the label must then read the same number, so the scroll
    // handler is proven to run for keyboard steps.
    for (int key : {WXK_RIGHT, WXK_RIGHT, WXK_LEFT, WXK_PAGEUP, WXK_HOME}) {
      const int before = slider->GetValue();
      sim.Char(key);
      EXPECT_TRUE(guitest::WaitUntil([&] { return slider->GetValue() != before; })) << key;
      EXPECT_TRUE(guitest::WaitUntil([&] { return label->GetLabel() == wxString::Format("%d", slider->GetValue()); }))
          << key;
    }
    // END reaches 100 and one LEFT 99, the value OK must write to jpegQuality.
    sim.Char(WXK_END);
    EXPECT_TRUE(guitest::WaitUntil([&] { return label->GetLabel() == "100"; }));
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(guitest::WaitUntil([&] { return label->GetLabel() == "99"; }));

    // The normal suffix emptied by typing; a new specular suffix typed.
    guitest::ClickWithMouse(Find<wxTextCtrl>(dialog, 204));
    EXPECT_TRUE(guitest::WaitUntil([&] { return Find<wxTextCtrl>(dialog, 204)->HasFocus(); }));
    // Select-all and Backspace empty the field by typing, so the normal suffix is stored empty
    // while the other three keep theirs.
    sim.Char('a', wxMOD_CONTROL);
    sim.Char(WXK_BACK);
    EXPECT_TRUE(guitest::WaitUntil([&] { return Find<wxTextCtrl>(dialog, 204)->IsEmpty(); }));
    // Index 1 of 101 and 201 turns straightenAutoShow and normalAxisDown on.
    Find<wxChoice>(dialog, 208)->SetSelection(4);
    Find<wxChoice>(dialog, 101)->SetSelection(1);
    Find<wxChoice>(dialog, 201)->SetSelection(1);
    ClickToEnd(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(values.jpegQuality, 99);
  EXPECT_EQ(values.mapSuffixes[1], "");
  EXPECT_EQ(values.mapSuffixes[0], "_diffuse");
  EXPECT_EQ(values.mapSuffixes[2], "_height");
  EXPECT_EQ(values.mapSuffixes[3], "_spec");
  EXPECT_EQ(values.maxVisualizationAreaMP, 16);
  EXPECT_EQ(values.straightenAutoShow, 1);
  EXPECT_TRUE(values.normalAxisDown);
  EXPECT_TRUE(values.normalAxisRight);
  EXPECT_TRUE(PositionSaved());
  EXPECT_TRUE(answerer.MessageBoxes().empty());
}

// Pressing OK without touching anything writes the 4 the dialog showed for a stored 3.
TEST_F(OptionsDialogTest, StoredThreeMegapixelsIsStoredAsFour) {
  EXPECT_EQ(Run(0, [](wxDialog* dialog) { ClickToEnd(dialog, wxID_OK); }), wxID_OK);
  EXPECT_EQ(values.maxVisualizationAreaMP, 4);
}

TEST_F(OptionsDialogTest, CancelEscapeAndCloseWriteNothing) {
  // Each of the three runs changes the checkbox, the slider and the diffuse suffix, and all three
  // must leave values equal to this copy.
  const Values before = values;
  auto changeEverything = [](wxDialog* dialog) {
    guitest::ClickWithMouse(dialog->FindWindow(209));  // anti-alias on
    EXPECT_TRUE(guitest::WaitUntil([&] { return Find<wxCheckBox>(dialog, 209)->GetValue(); }));
    // SetValue and ChangeValue send no events, so these changes reach values only if the controls
    // are read back.
    Find<wxSlider>(dialog, 301)->SetValue(10);
    Find<wxTextCtrl>(dialog, 203)->ChangeValue("");
  };
  EXPECT_EQ(Run(0, [&](wxDialog* dialog) {
              changeEverything(dialog);
              ClickToEnd(dialog, wxID_CANCEL);
            }),
            wxID_CANCEL);
  EXPECT_EQ(Run(0, [&](wxDialog* dialog) {
              changeEverything(dialog);
              // Escape must end the dialog with wxID_CANCEL, like the Cancel button.
              wxUIActionSimulator().Char(WXK_ESCAPE);
              EXPECT_TRUE(guitest::WaitUntil([dialog] { return !dialog->IsShown(); }));
            }),
            wxID_CANCEL);
  EXPECT_EQ(Run(0, [&](wxDialog* dialog) {
              changeEverything(dialog);
              dialog->Close();
            }),
            wxID_CANCEL);
  EXPECT_TRUE(values == before);
  EXPECT_FALSE(PositionSaved());
  EXPECT_TRUE(answerer.MessageBoxes().empty());
}

TEST_F(OptionsDialogTest, HelpButtonOpensThePreferencesPage) {
  // The help page is looked up under the base folder in the processing context; the copy is
  // limited to kFolderLength - 1 characters.
  const wxString base = wxString(std::getenv("QUILTORA_BASE_DIR")) + "/";
  wcsncpy(context.baseFolder, base.wc_str(), TProcessingContext::kFolderLength - 1);
  Run(0, [&](wxDialog* dialog) {
    guitest::ClickWithMouse(dialog->FindWindow(303));
    EXPECT_TRUE(guitest::WaitUntil([&] { return !urls.empty(); }));
    ClickToEnd(dialog, wxID_CANCEL);
  });
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "file://" + base + "help/indexpref.html");
}

TEST_F(OptionsDialogTest, ChangedAntiAliasAsksForARelaunch) {
  // Answer for the relaunch notice the OK press raises.
  answerer.QueueMessageBoxAnswer(wxID_OK);
  Run(0, [](wxDialog* dialog) {
    guitest::ClickWithMouse(dialog->FindWindow(209));
    EXPECT_TRUE(guitest::WaitUntil([&] { return Find<wxCheckBox>(dialog, 209)->GetValue(); }));
    ClickToEnd(dialog, wxID_OK);
  });
  EXPECT_TRUE(values.antiAlias);
  ASSERT_EQ(answerer.MessageBoxes().size(), 1u);
  EXPECT_EQ(answerer.MessageBoxes()[0].caption, "Changes require Quiltora relaunch");
  EXPECT_EQ(answerer.MessageBoxes()[0].text,
            "The change you made to the Anti-Alias 3D Preview setting will only work after Quiltora "
            "is relaunched.\nPlease close and relaunch Quiltora.");
  // Among the icon, Cancel and Yes/No bits only wxICON_NONE may be set: an iconless notice with no
  // choice to make.
  EXPECT_EQ(answerer.MessageBoxes()[0].style & (wxICON_MASK | wxCANCEL | wxYES_NO), wxICON_NONE);

  // On and off again: nothing to tell.
  Run(0, [](wxDialog* dialog) {
    // After the first run antiAlias is true, so the box starts checked; off then on again ends
    // where it started, and no second notice appears.
    guitest::ClickWithMouse(dialog->FindWindow(209));
    EXPECT_TRUE(guitest::WaitUntil([&] { return !Find<wxCheckBox>(dialog, 209)->GetValue(); }));
    guitest::ClickWithMouse(dialog->FindWindow(209));
    EXPECT_TRUE(guitest::WaitUntil([&] { return Find<wxCheckBox>(dialog, 209)->GetValue(); }));
    ClickToEnd(dialog, wxID_OK);
  });
  EXPECT_EQ(answerer.MessageBoxes().size(), 1u);
}

TEST_F(OptionsDialogTest, OpensWhereItWasLastClosedWithOk) {
  wxPoint closedAt;
  Run(0, [&](wxDialog* dialog) {
    // The test waits until the position reads back before recording it.
    dialog->Move(150, 140);
    EXPECT_TRUE(guitest::WaitUntil([&] { return dialog->GetPosition() == wxPoint(150, 140); }));
    closedAt = dialog->GetPosition();
    ClickToEnd(dialog, wxID_OK);
  });
  Run(0, [&](wxDialog* dialog) {
    EXPECT_EQ(dialog->GetPosition(), closedAt);
    ClickToEnd(dialog, wxID_CANCEL);
  });
}

TEST_F(OptionsDialogTest, StandaloneVariantEditsThePreviewPrecision) {
  values.antiAlias = true;
  Run(1, [](wxDialog* dialog) {
    EXPECT_EQ(dialog->FindWindow(303), nullptr);  // no "?"
    EXPECT_EQ(dialog->FindWindow(209), nullptr);  // no anti-alias row
    auto* preview = Find<wxChoice>(dialog, 208);
    ASSERT_NE(preview, nullptr);
    // In this variant 208 is the two-entry precision choice, where index 0 stands for false and
    // index 1 for true.
    EXPECT_EQ(preview->GetCount(), 2u);
    EXPECT_EQ(preview->GetSelection(), 0);
    preview->SetSelection(1);
    guitest::SaveScreenshot(dialog, "options_dialog_standalone");
    ClickToEnd(dialog, wxID_OK);
  });
  EXPECT_TRUE(values.normalMapPreviewFloatingPoint);
  // Both values were set before the run, and this variant has no control for either, so neither
  // may change.
  EXPECT_TRUE(values.antiAlias);
  EXPECT_EQ(values.maxVisualizationAreaMP, 3);
  EXPECT_FALSE(PositionSaved());
  EXPECT_TRUE(answerer.MessageBoxes().empty());
}

// No text inside a group runs into the group's frame on the right: the darkest column of each
// label's row band keeps clear of the frame line by a few pixels.
TEST_F(OptionsDialogTest, LabelsKeepClearOfTheirGroupsFrame) {
  for (int hostMode : {0, 1}) {
    SCOPED_TRACE(hostMode);
    Run(hostMode, [](wxDialog* dialog) {
      const wxImage picture = guitest::CaptureClientArea(dialog);
      int labels = 0;
      for (wxWindow* child : dialog->GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(child);
        if (box == nullptr) continue;
        // The x of the box's last pixel column, in dialog client coordinates like the capture.
        const int frameX = box->GetPosition().x + box->GetSize().x - 1;
        for (wxWindow* inside : box->GetChildren()) {
          if (dynamic_cast<wxStaticText*>(inside) == nullptr) continue;
          const wxRect rect(dialog->ScreenToClient(inside->GetScreenPosition()), inside->GetSize());
          int rightmost = -1;
          // Only columns left of the frame line are scanned; a pixel counts as dark when its
          // channel sum is below 384.
          for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
            for (int x = rect.GetLeft(); x <= std::min(rect.GetRight(), frameX - 1); ++x)
              if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 128)
                rightmost = std::max(rightmost, x);
          // With the frame at x 300 the darkest text may reach x 296; a label with no dark pixel
          // leaves rightmost at -1 and passes.
          EXPECT_GE(frameX - rightmost, 4) << inside->GetLabel();
          ++labels;
        }
      }
      // Requiring nine labels keeps a layout that moves labels out of the boxes from passing by
      // measuring none.
      EXPECT_GE(labels, 9);
      ClickToEnd(dialog, wxID_OK);
    });
  }
}

// Every control has the room its text needs, in both variants; the runs at a large font
// (CMakeLists.txt) check it where fixed widths would cut the text.
TEST_F(OptionsDialogTest, EveryControlHasRoomForItsText) {
  const char* const names[] = {"options_dialog_room", "options_dialog_standalone_room"};
  for (int hostMode : {0, 1}) {
    SCOPED_TRACE(hostMode);
    Run(hostMode, [&](wxDialog* dialog) {
      guitest::SaveScreenshot(dialog, names[hostMode]);
      // Each control the helper reports as clipped becomes its own failure.
      for (const std::string& clipped : guitest::ClippedControls(dialog)) ADD_FAILURE() << clipped;
      ClickToEnd(dialog, wxID_OK);
    });
  }
}

}  // namespace
