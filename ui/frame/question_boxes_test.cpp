/*
 * Runs both question boxes against the real message box with one queued answer per case. It checks
 * the returned code, and the caption, text and style flags the box was shown with.
 */
#include "ui/frame/question_boxes.h"

#include <ostream>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "ui/test_support/modal_hooks.h"

namespace {

struct AnswerCase {
  const char* name;
  bool withCancel;  // AskYesNoCancel, else AskYesNo
  int button;       // what the user pressed (Escape and the close box end with wxID_CANCEL)
  int expected;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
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
  // Exactly one box has to be shown per question.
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

// The name generator uses each case's name, so names must stay unique and be made only of letters,
// digits or underscores. The last case is a yes/no box closed without an answer, where wxID_CANCEL
// still comes back as 8, the code for No.
INSTANTIATE_TEST_SUITE_P(Answers, QuestionBoxes,
                         testing::Values(AnswerCase{"YesNoCancelYes", true, wxID_YES, 2},
                                         AnswerCase{"YesNoCancelNo", true, wxID_NO, 8},
                                         AnswerCase{"YesNoCancelCancel", true, wxID_CANCEL, 16},
                                         AnswerCase{"YesNoYes", false, wxID_YES, 2},
                                         AnswerCase{"YesNoNo", false, wxID_NO, 8},
                                         AnswerCase{"YesNoClosed", false, wxID_CANCEL, 8}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
