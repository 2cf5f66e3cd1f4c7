/*
 * Appends a reason, its first letter capitalized, below a message.
 */
#include "ui/frame/with_reason.h"

wxString WithReason(const wxString& text, const wxString& reason) {
  const wxString line = reason.Left(1).Upper() + reason.Mid(1);
  return text + (text.EndsWith("\n") ? "" : "\n") + line;
}
