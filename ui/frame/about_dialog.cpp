#include "ui/frame/about_dialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/frame/about_picture.h"
#include "ui/frame/launch_help.h"
#include "ui/frame/memory_images.h"
#include "ui/frame/picture_on_plate.h"
#include "ui/frame/program_version.h"
#include "ui/frame/theme_change.h"
#include "ui/frame/web_links.h"
#include "ui/frame/window_geometry.h"

namespace {

constexpr int kAboutLabelId = 5105;
constexpr int kPlateMargin = 4;  // the picture's plate around it, in pixels

const char* const kDescription =
    "Quiltora creates 3D materials and seamless textures.\n\nQuiltora can be used to quickly "
    "generate 3D materials and\ntextures, to augment images or for any purpose where you\nneed "
    "a new image based on existing seed images.\n\nAdd a seed photograph, generate, and refine "
    "the areas you want changed.";
const char* const kNotice = "Press F1 in either tab for help, Shift+F1 for quick help.";

// The toolkit's own hyperlink ignores the hover colour on GTK; the generic one draws it. It is
// drawn in the theme's link colour (its own default, pure blue, is unreadable on a dark theme),
// also after the desktop has switched the theme.
wxGenericHyperlinkCtrl* MakeLink(wxWindow* parent, const wxString& label, const wxString& url) {
  auto* link = new wxGenericHyperlinkCtrl(parent, wxID_ANY, label, url);
  FollowThemeChanges(*link, [link] {
    const wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT);
    if (!colour.IsOk()) return;
    link->SetNormalColour(colour);
    link->SetVisitedColour(colour);
  });
  link->SetHoverColour(wxColour(255, 126, 0));
  // A failed launch is told over this dialog, which stays on top and usable.
  link->Bind(wxEVT_HYPERLINK, [parent](wxHyperlinkEvent& event) { OpenWebAddress(parent, event.GetURL()); });
  return link;
}

}  // namespace

TQuiltoraAboutDialog::TQuiltoraAboutDialog(wxWindow* parent, const wxBitmap& picture, int hostMode)
    : wxDialog(parent, wxID_ANY, "About Quiltora", wxDefaultPosition, wxSize(360, 370),
               wxDEFAULT_DIALOG_STYLE, "dialog") {
  wxFont font = GetFont();
  font.SetPointSize(8);
  if (font.SetFaceName("Verdana")) SetFont(font);

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->AddSpacer(22);
  auto* header = new wxBoxSizer(wxHORIZONTAL);
  if (picture.IsOk()) header->Add(new wxStaticBitmap(this, wxID_ANY, picture));
  header->AddSpacer(6);
  header->Add(new wxStaticText(this, kAboutLabelId,
                               wxString("Version ") + kProgramVersion + " " + "(64 Bits)"),
              0, wxALIGN_BOTTOM);
  main->Add(header);
  main->AddSpacer(12);
  main->Add(new wxStaticText(this, kAboutLabelId, kDescription));
  main->AddSpacer(6);
  main->Add(new wxStaticText(this, kAboutLabelId, kNotice));
  main->AddSpacer(12);

  const TAboutLinks links = AboutLinkAddresses(hostMode);
  auto* linkColumn = new wxBoxSizer(wxVERTICAL);
  linkColumn->Add(MakeLink(this, "Check for Quiltora updates", links.update));
  linkColumn->AddSpacer(6);
  linkColumn->Add(MakeLink(this, "Tell us your suggestions", links.suggestions));
  linkColumn->AddSpacer(6);
  linkColumn->Add(MakeLink(this, kWebSiteLabel, links.site));
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetMinSize(wxSize(ok->GetSize().x * 3 / 2, ok->GetSize().y));
  ok->SetDefault();  // Return closes the box, as Escape does
  auto* linkRow = new wxBoxSizer(wxHORIZONTAL);
  linkRow->Add(linkColumn);
  linkRow->AddStretchSpacer();
  linkRow->Add(ok, 0, wxALIGN_BOTTOM);
  main->Add(linkRow, 0, wxEXPAND);
  main->AddSpacer(22);

  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  outer->AddSpacer(18);
  outer->Add(main, 1, wxEXPAND);
  outer->AddSpacer(18);
  SetSizerAndFit(outer);
  CentreOverWindow(this, nullptr);
}

void ShowAboutDialog(wxWindow* parent, int hostMode) {
  // The wordmark is dark: on a white plate of its own it reads on a dark theme too.
  std::unique_ptr<wxImage> picture = LoadImageFromMemory(AboutPicturePng(), AboutPicturePngSize());
  const wxImage onPlate = picture ? PictureOnPlate(*picture, kPlateMargin, *wxWHITE) : wxImage();
  picture.reset();
  TQuiltoraAboutDialog dialog(parent, onPlate.IsOk() ? wxBitmap(onPlate) : wxNullBitmap, hostMode);
  dialog.ShowModal();
}
