/*
 * Wraps ShowMessageBox in two question boxes that narrow whatever it returns to a fixed set of
 * answers.
 */
#include "ui/frame/question_boxes.h"

#include <wx/defs.h>

#include "ui/frame/modal_functions.h"

int AskYesNoCancel(const wxString& text, const wxString& caption, wxWindow* parent) {
  const int answer = ShowMessageBox(text, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
  // Any other answer, such as Cancel or an unexpected code, becomes wxCANCEL.
  if (answer == wxYES || answer == wxNO) return answer;
  return wxCANCEL;
}

int AskYesNo(const wxString& text, const wxString& caption, wxWindow* parent) {
  const int answer = ShowMessageBox(text, caption, wxYES_NO | wxICON_EXCLAMATION, parent);
  return answer == wxYES ? wxYES : wxNO;
}
