// The quick-help tables of the two tabs: overlay titles, region templates (ended by a row
// with first id -1) and the extra region each tab adds for the other tab's label.
#pragma once

#include <wx/gdicmn.h>

#include "ui/frame/help_regions.h"

extern const wchar_t* const kTextureHelpTitle;
extern const THelpRegionTemplate kTextureHelpRegions[];
extern const wchar_t* const kThreeDHelpTitle;
// Group mask: the bit of the map page shown (2 normal, 4 displacement, 8 specular, 1 diffuse).
extern const THelpRegionTemplate kThreeDHelpRegions[];

// The texture tab's extra region: the 3D tab's label, at `threeDTabLabel` in picture
// coordinates.
THelpRegion TextureTabExtraRegion(const wxRect& threeDTabLabel);
// The 3D tab's extra region: the texture tab's label.
THelpRegion ThreeDTabExtraRegion(const wxRect& textureTabLabel);
