/*
 * Swaps each modal function for a lambda that records what it was given, checks that the call
 * reaches it, then puts the default back with an empty function. The default message box and file
 * dialog are also run for real, answered or driven through ModalAnswerer.
 */
#include "ui/frame/modal_functions.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "ui/test_support/gui_test.h"
#include "ui/test_support/modal_hooks.h"

namespace {

TEST(ModalFunctions, AReplacedMessageBoxSeesTheCallAndTheDefaultComesBack) {
  wxString seenText;
  long seenStyle = 0;
  SetMessageBoxFunction([&](const wxString& text, const wxString&, long style, wxWindow*) {
    seenText = text;
    seenStyle = style;
    // Returning wxNO shows that ShowMessageBox gives back whatever the function returns.
    return wxNO;
  });
  EXPECT_EQ(ShowMessageBox("Keep?", "Question", wxYES_NO | wxICON_QUESTION, nullptr), wxNO);
  EXPECT_EQ(seenText, "Keep?");
  EXPECT_EQ(seenStyle, wxYES_NO | wxICON_QUESTION);
  SetMessageBoxFunction(nullptr);

  guitest::ModalAnswerer answerer;
  // The default box is answered with wxID_OK and reports it as wxOK.
  answerer.QueueMessageBoxAnswer(wxID_OK);
  EXPECT_EQ(ShowMessageBox("Could not load", "Error", wxOK | wxICON_ERROR, nullptr), wxOK);
  EXPECT_EQ(answerer.MessageBoxes().size(), 1u);
}

TEST(ModalFunctions, ReplacedFileDialogAndUrlOpenerAreCalled) {
  TFileDialogRequest seen;
  SetFileDialogFunction([&](const TFileDialogRequest& request, TFileDialogResult& result) {
    // Copied whole, so defaults the caller did not set, such as windowName, can be checked too.
    seen = request;
    result.paths.push_back("/tmp/chosen.png");
    result.filterIndex = 2;
    // wxID_OK is an enum constant; the cast keeps the lambda's return type int.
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
  // Each replacement is undone so later tests get the default functions again.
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

// The default file dialog is the toolkit's, built from the request; cancelling gives no paths.
TEST(ModalFunctions, DefaultFileDialogShowsTheRequestAndReportsCancel) {
  guitest::ModalAnswerer answerer;
  TFileDialogRequest request;
  request.title = "Load Texture";
  request.wildcard = "All Formats|*.*|PNG (*.PNG)|*.png";
  request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  TFileDialogResult result;
  // With no driver queued the dialog comes back cancelled, and result is left untouched.
  EXPECT_EQ(ShowFileDialog(request, result), wxID_CANCEL);
  EXPECT_TRUE(result.paths.empty());
  ASSERT_EQ(answerer.DriveDialogTitles().size(), 1u);
  EXPECT_EQ(answerer.DriveDialogTitles()[0], "Load Texture");
}

// A full path typed into the toolkit's dialog (here into its name field, as the user types it)
// leaves the dialog browsing its first folder: the folder reported is the typed path's.
TEST(ModalFunctions, DefaultFileDialogReportsTheFolderOfATypedPath) {
  const std::string browsed = guitest::TemporaryFolder();
  // Kept apart from browsed so the reported folder shows which of the two was used.
  const std::string used = guitest::TemporaryFolder() + "/saved";
  ASSERT_TRUE(std::filesystem::create_directory(used));
  const std::string typed = used + "/typed.png";
  guitest::ModalAnswerer answerer;
  answerer.QueueDialogDriver([&](wxDialog* dialog) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->GetHandle());
    guitest::WaitUntil([&] { return dialog->IsShownOnScreen(); });
    gtk_file_chooser_set_current_name(chooser, typed.c_str());
    // Accepting ends the dialog with wxID_OK.
    gtk_dialog_response(GTK_DIALOG(dialog->GetHandle()), GTK_RESPONSE_ACCEPT);
  });
  TFileDialogRequest request;
  request.title = "Save Texture";
  request.folder = browsed;
  request.fileName = "texture.png";
  request.wildcard = "PNG (*.PNG)|*.png";
  request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  TFileDialogResult result;
  ASSERT_EQ(ShowFileDialog(request, result), wxID_OK);
  ASSERT_EQ(result.paths.size(), 1u);
  EXPECT_EQ(result.paths[0], typed);
  // The folder comes from the typed path, not from browsed, where the dialog stayed.
  EXPECT_EQ(result.folder, used);
}

}  // namespace
