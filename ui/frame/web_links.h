// Addresses on the program's web site. Every address the program opens is built here.
#pragma once

#include <wx/string.h>

// The web site, and the host name shown as the label of its link.
extern const wxString kWebSiteAddress;  // "https://www.quiltora.com"
extern const wxString kWebSiteLabel;    // "www.quiltora.com"

// Appends the query that names the front end, version, platform and architecture:
// "?quiltora=std" (host mode 1) or "?quiltora=plg", then "&version=2.1.68&plat=linux&arch=64".
void BuildLinkQuery(wxString& address, int hostMode);

// The standalone program's support page and update page ("/appupdate.php" with `standalone`,
// else "/update.php"), each with "?version=2.0.43&plat=linux".
wxString BuildSupportUrl();
wxString BuildUpdateUrl(bool standalone);

// The about dialog's three links: updates, suggestions, the web site.
struct TAboutLinks {
  wxString update;
  wxString suggestions;
  wxString site;
};
TAboutLinks AboutLinkAddresses(int hostMode);
