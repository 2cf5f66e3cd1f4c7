/*
 * Builds the program's web addresses by appending a query to the site address. The standalone
 * query carries only the standalone version and platform, while BuildLinkQuery also names the
 * front end and architecture. AboutLinkAddresses chooses between the two by host mode.
 */
#include "ui/frame/web_links.h"

#include "ui/frame/host_mode.h"
#include "ui/frame/program_version.h"

const wxString kWebSiteAddress = "https://www.quiltora.com";
const wxString kWebSiteLabel = "www.quiltora.com";

namespace {

// The standalone program's query: its own version and the platform.
wxString StandaloneQuery() {
  // This query starts with a question mark, so it must be appended only to an address that has no
  // query yet.
  return wxString("?version=") + kStandaloneVersion + "&plat=linux";
}

}  // namespace

wxString BuildSupportUrl() { return kWebSiteAddress + "/support.php" + StandaloneQuery(); }

wxString BuildUpdateUrl(bool standalone) {
  return kWebSiteAddress + (standalone ? "/appupdate.php" : "/update.php") + StandaloneQuery();
}

void BuildLinkQuery(wxString& address, int hostMode) {
  // Any host mode other than kStandaloneHostMode gets the "plg" tag.
  address += hostMode == kStandaloneHostMode ? "?quiltora=std" : "?quiltora=plg";
  address += wxString("&version=") + kProgramVersion;
  address += "&plat=linux";
  address += "&arch=64";
}

TAboutLinks AboutLinkAddresses(int hostMode) {
  TAboutLinks links;
  if (hostMode == kStandaloneHostMode) {
    links.update = BuildUpdateUrl(true);
    links.suggestions = kWebSiteAddress + "/suggestions.php" + StandaloneQuery();
    links.site = kWebSiteAddress;
    return links;
  }
  // Each of the three links gets its own copy of the query, appended to a bare address, so every
  // address carries exactly one question mark.
  links.update = kWebSiteAddress + "/update.php";
  BuildLinkQuery(links.update, hostMode);
  links.suggestions = kWebSiteAddress + "/suggestions.php";
  BuildLinkQuery(links.suggestions, hostMode);
  links.site = kWebSiteAddress;
  BuildLinkQuery(links.site, hostMode);
  return links;
}
