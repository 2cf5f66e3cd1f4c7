#include "ui/frame/question_boxes.h"

#include <ostream>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "ui/frame/modal_functions.h"
#include "ui/test_support/modal_hooks.h"

namespace {

struct AnswerCase {
  const char* name;
  bool withCancel;  // AskYesNoCancel, else AskYesNo
  int button;       // what the user pressed (Escape and the close box end with wxID_CANCEL)
  int expected;
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.name; }

class QuestionBoxes : public testing::TestWithParam<AnswerCase> {};

// The real toolkit message box, answered by the hook: the button codes 2/8/16 come back.
TEST_P(QuestionBoxes, ReturnTheButtonCodes) {
  const AnswerCase& c = GetParam();
  guitest::ModalAnswerer answerer;
  answerer.QueueMessageBoxAnswer(c.button);
  const int result = c.withCancel ? AskYesNoCancel("Save the texture?", "Unsaved changes", nullptr)
                                  : AskYesNo("Overwrite the file?", "File exists", nullptr);
  EXPECT_EQ(result, c.expected);
  ASSERT_EQ(answerer.MessageBoxes().size(), 1u);
  const guitest::SeenMessageBox& box = answerer.MessageBoxes()[0];
  if (c.withCancel) {
    EXPECT_EQ(box.caption, "Unsaved changes");
    EXPECT_EQ(box.text, "Save the texture?");
    EXPECT_TRUE(box.style & wxCANCEL);
    EXPECT_TRUE(box.style & wxICON_QUESTION);
  } else {
    EXPECT_EQ(box.caption, "File exists");
    EXPECT_FALSE(box.style & wxCANCEL);
    EXPECT_TRUE(box.style & wxICON_EXCLAMATION);
  }
  EXPECT_TRUE(box.style & wxYES_NO);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionBoxes,
                         testing::Values(AnswerCase{"YesNoCancelYes", true, wxID_YES, 2},
                                         AnswerCase{"YesNoCancelNo", true, wxID_NO, 8},
                                         AnswerCase{"YesNoCancelCancel", true, wxID_CANCEL, 16},
                                         AnswerCase{"YesNoYes", false, wxID_YES, 2},
                                         AnswerCase{"YesNoNo", false, wxID_NO, 8},
                                         AnswerCase{"YesNoClosed", false, wxID_CANCEL, 8}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(ModalFunctions, AReplacedMessageBoxSeesTheCallAndTheDefaultComesBack) {
  wxString seenText;
  long seenStyle = 0;
  SetMessageBoxFunction([&](const wxString& text, const wxString&, long style, wxWindow*) {
    seenText = text;
    seenStyle = style;
    return wxNO;
  });
  EXPECT_EQ(AskYesNoCancel("Keep?", "Question", nullptr), 8);
  EXPECT_EQ(seenText, "Keep?");
  EXPECT_EQ(seenStyle, wxYES_NO | wxCANCEL | wxICON_QUESTION);
  SetMessageBoxFunction(nullptr);

  guitest::ModalAnswerer answerer;
  answerer.QueueMessageBoxAnswer(wxID_OK);
  EXPECT_EQ(ShowMessageBox("Could not load", "Error", wxOK | wxICON_ERROR, nullptr), wxOK);
  EXPECT_EQ(answerer.MessageBoxes().size(), 1u);
}

TEST(ModalFunctions, ReplacedFileDialogAndUrlOpenerAreCalled) {
  TFileDialogRequest seen;
  SetFileDialogFunction([&](const TFileDialogRequest& request, TFileDialogResult& result) {
    seen = request;
    result.paths.push_back("/tmp/chosen.png");
    result.filterIndex = 2;
    return static_cast<int>(wxID_OK);
  });
  TFileDialogRequest request;
  request.title = "Save Texture";
  request.filterIndex = 4;
  TFileDialogResult result;
  EXPECT_EQ(ShowFileDialog(request, result), wxID_OK);
  EXPECT_EQ(seen.title, "Save Texture");
  EXPECT_EQ(seen.windowName, "filedlg");
  EXPECT_EQ(result.paths[0], "/tmp/chosen.png");
  SetFileDialogFunction(nullptr);

  wxString opened;
  SetOpenUrlFunction([&](const wxString& url) {
    opened = url;
    return true;
  });
  EXPECT_TRUE(OpenUrl("file:///opt/help/index.html"));
  EXPECT_EQ(opened, "file:///opt/help/index.html");
  SetOpenUrlFunction(nullptr);
}

}  // namespace
