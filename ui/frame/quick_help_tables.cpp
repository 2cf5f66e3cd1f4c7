/*
 * Holds the quick-help content for two tabs, a texture tab and a 3D material tab. For each tab
 * there is a title line and a constant table of THelpRegionTemplate entries, and there are two
 * functions that each build one extra THelpRegion around a tab label. A table entry pairs one or
 * two numbers with a help text, an anchor constant, a box placement constant and a final integer.
 * An extra region carries a label rectangle instead of those numbers. Everything here is constant
 * data or is built by value on each call, so nothing is shared or changed between calls, and the
 * functions can be called in any order.
 */
#include "ui/frame/quick_help_tables.h"

namespace {

// Builds a region from a label rectangle and the caller's text, anchor and placement. The two
// integers after the rectangle are always -1 and the final field is always 0, the same final value
// every texture-table entry uses. The result is returned by value, so each call stands alone and
// keeps no reference to the wxRect.
THelpRegion ExtraRegion(const wxRect& label, const wchar_t* text, int32_t anchor,
                        int32_t placement) {
  // wxRect's GetRight() and GetBottom() name the last pixel inside, so one is added to turn them
  // into bounds just past the edge. For wxRect(10, 20, 30, 15), left 10 and top 20 pass through.
  // GetRight() is 10 + 30 - 1 = 39, which becomes 40, and GetBottom() is 20 + 15 - 1 = 34, which
  // becomes 35, so the stored span is still 30 by 15. Passing GetRight() unchanged would shrink
  // the region by one pixel on each of those sides.
  return THelpRegion{label.GetLeft(), label.GetTop(), label.GetRight() + 1, label.GetBottom() + 1,
                     -1, -1, text, anchor, placement, 0};
}

}  // namespace

// Title line shown in texture help mode. The adjacent wide literals are joined by the compiler
// into one string with nothing added between them, so the trailing space in "to exit " is what
// keeps "exit" and "help" apart. Dropping it would run the two words together, and the source line
// break adds no newline to the text.
const wchar_t* const kTextureHelpTitle =
    L"Texture Quick Help: Mouse-over to learn about the interface area, click anywhere to exit "
    L"help mode.";

// Texture-tab help entries. The second number of each entry is either -1 or larger than the first,
// as in 280 and 281 or 250 and 255, and the final integer is 0 in every entry of this table. The
// canvas entry 212 is the only one here that pairs kAnchorCentre with kBoxCentred; every other
// entry pairs a corner anchor with a side placement. Every text starts with a title line and an
// empty line, breaks its lines by hand with "\n" and ends with a newline, so a new text should
// keep that shape. The array has no stated size. The closing entry, with -1 numbers and a null
// text, is the only one with a null text and has to stay last, so new entries go above it.
const THelpRegionTemplate kTextureHelpRegions[] = {
    {212, -1,
     L"Texture Canvas\n"
     L"\n"
     L"The Texture Canvas area displays the current generated texture or a loaded image.\n"
     L"\n"
     L"By pressing the Generate button below, you can either generate an entire texture\n"
     L"or just an area selected with the left mouse button. In this case, after pressing\n"
     L"the Generate button only the selected area and a small periphery will have new\n"
     L"pixels, carefully generated to integrate with the surrounding image.\n"
     L"\n"
     L"Each time you press Generate, Quiltora creates a different texture, so you can\n"
     L"press generate multiple times until you obtain an image you like or than can\n"
     L"be further refined by generating into its sub-areas. The Undo and Redo buttons\n"
     L"can navigate back and forward through the most recent textures.\n"
     L"\n"
     L"A common workflow is to generate an initial full texture and then select and\n"
     L"generate only to image areas that should be different, sometimes also\n"
     L"unselecting certain seed image areas so that they do not appear in the\n"
     L"generated area. You can also use Quiltora to augment or complete a\n"
     L"loaded image by generating only to selected areas in that image.\n"
     L"\n"
     L"The generated texture can seamlessly tile horizontally and/or vertically by\n"
     L"selecting this in the Tiling combo-box below, before generating.\n"
     L"When generating tiled textures, the Canvas area will display a tiling of the\n"
     L"generated image, with a grey line marking the limits of the main tile.\n"
     L"\n"
     L"To offset the generated texture, press the right mouse button or\n"
     L"left mouse button + Ctrl and move the mouse.\n"
     L"Use the mouse wheel to zoom and double-click to alternate between\n"
     L"fit-zoom and maximum zoom levels.\n"
     L"\n"
     L"The following are the most important shortcut keys:\n"
     L" Ctrl + Keypad + or -: Zoom-in or Zoom-out\n"
     L" Ctrl + 1: Zoom 100%\n"
     L" Ctrl + F: Zoom Fit\n"
     L" Ctrl + L: Fullscreen Canvas\n"
     L" Ctrl + A: Add Seed from File\n"
     L" Ctrl + V: Add Seed from Clipboard\n"
     L" Ctrl + G: Generate\n"
     L" Ctrl + Z: Undo\n"
     L" Ctrl + Y: Redo\n"
     L" Shift + F1: Quick Help (this one)\n"
     L" F1: Full Help\n",
     kAnchorCentre, kBoxCentred, 0},
    {280, 281,
     L"Zoom-in and Zoom-out\n"
     L"\n"
     L"Zoom-in or zoom-out the texture\n"
     L"in the Canvas area.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {282, -1,
     L"Max Zoom\n"
     L"\n"
     L"Press to display the Canvas texture\n"
     L"at the maximum zoom level.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {283, -1,
     L"Fit Zoom\n"
     L"\n"
     L"Press to fit the entire texture\n"
     L"into the available Canvas area.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {284, -1,
     L"Fullscreen\n"
     L"\n"
     L"Press to display the current texture tiled in fullscreen.\n"
     L"Press and drag to move the texture and click any key or\n"
     L"mouse button to return.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {223, -1,
     L"Add Seed Image\n"
     L"\n"
     L"Load a new seed image from a file in many formats:\n"
     L"JPEG, JPEG-2000, TIFF, PNG, PSD, BMP, GIF, etc.\n"
     L"\n"
     L"You can also load an image previously copied to the\n"
     L"clipboard, add the texture in the Canvas or find\n"
     L"seed images online via www.quiltora.com.\n"
     L"Seed images can also be added by doing drag & drop\n"
     L"of the image file into the seed area.\n"
     L"\n"
     L"You can generate from multiple seeds as long as they\n"
     L"are visually related, or Quiltora won't be able to use\n"
     L"the images that don't share visual similarities.\n"
     L"For example several pictures of a wall help increase\n"
     L"variety in the generated texture, but adding other\n"
     L"unrelated photos will difficult Quiltora's work as\n"
     L"visual similarities will be harder to find.\n"
     L"\n"
     L"\n"
     L"- What makes a good seed image?\n"
     L"\n"
     L"A good seed image should have a reasonable number\n"
     L"of repeated elements, for example bricks along a wall.\n"
     L"It should also have its repeated elements as aligned\n"
     L"as possible with the image sides, although this can\n"
     L"be corrected in the Straighten Seed option.\n"
     L"A good seed image should also avoid strong light\n"
     L"contrasts - light differences can be corrected\n"
     L"up to a point with the Equalize Seed setting).\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {225, -1,
     L"Delete Seed Image\n"
     L"\n"
     L"Press to delete the current seed.\n"
     L"\n"
     L"Please note that the selected seed\n"
     L"will only be removed from the Seed\n"
     L"List, the actual source file\n"
     L"will not be deleted.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {210, -1,
     L"Seed List\n"
     L"\n"
     L"This area lists the currently loaded seed images.\n"
     L"\n"
     L"Use the above buttons to:\n"
     L" - Add: Load a new seed from a file or clipboard\n"
     L" - Del: Delete the current seed\n"
     L"\n"
     L"You can generate from multiple seeds as long as they\n"
     L"are visually related, or Quiltora won't be able to use\n"
     L"the images that don't share visual similarities.\n"
     L"For example several pictures of a wall help increase\n"
     L"variety in the generated texture, but adding other\n"
     L"unrelated photos will difficult Quiltora's work as\n"
     L"visual similarities will be harder to find.\n"
     L"\n"
     L"\n"
     L"- What makes a good seed image?\n"
     L"\n"
     L"A good seed image should have a reasonable number\n"
     L"of repeated elements, for example bricks along a wall.\n"
     L"It should also have its repeated elements as aligned\n"
     L"as possible with the image sides, although this can\n"
     L"be corrected in the Straighten Seed option.\n"
     L"A good seed image should also avoid strong light\n"
     L"contrasts - light differences can be corrected\n"
     L"up to a point with the Equalize Seed setting).\n",
     kAnchorTopLeft, kBoxLeftBelow, 0},
    {211, -1,
     L"Seed Edit\n"
     L"\n"
     L"The Seed Edit area allows you to remove parts of the\n"
     L"seed image which should not be used for generation.\n"
     L"\n"
     L"To unselect an area that should not be used, just click\n"
     L"and move the mouse over this area - the unselected area\n"
     L"will disappear into black and won't be used for generation.\n"
     L"\n"
     L"To make a previously unselected area usable again, just\n"
     L"click on it and it will appear again from black.\n"
     L"\n"
     L"To increase the size of the Seed Edit area, you can click\n"
     L"the Expand button at the bottom.\n"
     L"\n"
     L"Take care that unselecting most of the seed image can\n"
     L"make Quiltora's work more difficult and slow as it will have\n"
     L"less of the original image to be inspired from, potentially\n"
     L"causing lower variety in the generated texture.\n",
     kAnchorTopLeft, kBoxLeftBelow, 0},
    {230, 232,
     L"Equalize Seed: Light and Color\n"
     L"\n"
     L"Select to equalize and filter the luminosity\n"
     L"and/or color of the current seed image.\n"
     L"\n"
     L"Selecting these options creates a more\n"
     L"homogeneous seed image, which simplifies\n"
     L"texture generation specially when\n"
     L"generating seamlessly tiled textures.\n"
     L"\n"
     L"Because it is usually very useful, the light\n"
     L"equalization setting is automatically\n"
     L"enabled when a seed image is added.\n",
     kAnchorTopLeft, kBoxLeftBelow, 0},
    {240, 241,
     L"Straighten Seed\n"
     L"\n"
     L"By clicking this button you can correct misalignments\n"
     L"or perspective problems in the original seed image.\n"
     L"For better tiling, specially of images with repeated\n"
     L"elements, it's important that the image is as aligned\n"
     L"as possible with the horizontal and vertical sides.\n"
     L"\n"
     L"This window can also be used to crop the image to\n"
     L"an area of interest.\n"
     L"\n"
     L"For more precise editing, please increase the size or\n"
     L"maximize the window, which will expand the edit area.\n"
     L"\n"
     L"Please see the information and the small\n"
     L"animated example provided on this window.\n",
     kAnchorTopLeft, kBoxLeftBelow, 0},
    {248, 249,
     L"Seed Pattern\n"
     L"\n"
     L"This button opens the Seed pattern window, where\n"
     L"you can define the pattern grid that better includes\n"
     L"the image elements. Quiltora automatically tries to\n"
     L"detect the best pattern grid when the seed image is\n"
     L"loaded and after doing a Straighten Seed.\n"
     L"\n"
     L"If this button label is in orange, it means Quiltora\n"
     L"thinks you should take a look at the detected\n"
     L"pattern to correct or disable it.\n"
     L"\n"
     L"For more precise editing, please increase the size or\n"
     L"maximize the window, which will expand the edit area.\n"
     L"\n"
     L"Please see the information and the small\n"
     L"animated example provided on this window.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {259, -1,
     L"Seed Scale\n"
     L"\n"
     L"In the settings below you can define the scale of\n"
     L"the current seed image.\n"
     L"\n"
     L"Besides influencing the size of the seed elements in\n"
     L"the generated texture, the seed scale is important\n"
     L"for tiling, so that image elements can spatially\n"
     L"\"meet\" at the sides of the generated texture:\n"
     L"This is the reason for the Snap to Seed Pattern\n"
     L"setting below.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {250, 255,
     L"Seed Scale Width and Height\n"
     L"\n"
     L"Change the width or height scale of the current\n"
     L"seed image, which might be necessary if you need\n"
     L"generated texture elements to be of a different\n"
     L"size than in the original seed.\n"
     L"\n"
     L"If the Lock button at the right is toggled, both values\n"
     L"will be locked. Scale ranges from 40% to 240%.\n"
     L"To set the default 100% scale, just click on the\n"
     L"'Width:' or 'Height:' text labels.\n"
     L"\n"
     L"When the Snap to Seed Pattern option is set, the\n"
     L"seed scale values are forced to the best values\n"
     L"for improved tiling.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {256, -1,
     L"Seed Scale Lock\n"
     L"\n"
     L"When toggled, this setting forces the Seed Scale width\n"
     L"and height values to be equal or as near as possible,\n"
     L"so as to maintain the original seed image proportions.\n"
     L"\n"
     L"If the Snap to Seed Pattern option is set, the scale\n"
     L"values might not be equal but they will snap to the\n"
     L"nearest possible values.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {257, 258,
     L"Snap to Seed Pattern\n"
     L"\n"
     L"Snap the Seed Scale values for optimal tiling of\n"
     L"seed images containing regular elements.\n"
     L"When checked, this setting will force the seed scale\n"
     L"sizes to the best values so that image elements\n"
     L"spatially \"meet\" at the canvas edges.\n"
     L"\n"
     L"If greyed out, the seed pattern is unknown and no\n"
     L"tilling snap is performed: edit the Seed Pattern\n"
     L"setting above to correct this.\n"
     L"\n"
     L"When used with Seed Scale Lock, the seed scales\n"
     L"will snap to the nearest possible proportions,\n"
     L"however they might not be equal.\n"
     L"\n"
     L"If the seed image does not contain regular elements,\n"
     L"this setting is not useful and can be disabled.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {260, 263,
     L"Extra Seed Symmetry\n"
     L"\n"
     L"These settings allow Quiltora to use symmetric\n"
     L"variations of the seed, which can improve\n"
     L"generation specially if the seed does not\n"
     L"contain regular repeated elements.\n"
     L"\n"
     L"Selecting any of the 'Horizontal', 'Vertical' or\n"
     L"'180°' options will allow Quiltora to explore\n"
     L"those symmetries when generating from this\n"
     L"seed.\n"
     L"Take care that when generating from a seed\n"
     L"image with highly regular elements, as using\n"
     L"these settings might generate undesirable\n"
     L"visual symmetries in the generated texture.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {291, 292,
     L"Tiling\n"
     L"\n"
     L"Select whether the next generated texture should\n"
     L"seamlessly tile, horizontally and/or vertically.\n"
     L"\n"
     L"This setting is synchronized with the one displayed\n"
     L"at the same location in the 3D Material tab\n"
     L"- if you change one the other will also change -\n"
     L"however only after generating again will the new\n"
     L"tiling be applied to the texture.\n",
     kAnchorTopLeft, kBoxRightAbove, 0},
    {270, 271,
     L"Undo and Redo\n"
     L"\n"
     L"Press to switch back and forward between\n"
     L"the recently generated textures.\n",
     kAnchorTopLeft, kBoxRightAbove, 0},
    {290, -1,
     L"Generate\n"
     L"\n"
     L"Generate a new texture using the current seed\n"
     L"image(s) and tiling settings.\n"
     L"\n"
     L"To abort generating a new texture, just click again\n"
     L"this button whose label changes to \"Abort\".\n"
     L"\n"
     L"Press the Shift key while clicking to generate\n"
     L"using only the currently selected seed image.\n"
     L"\n"
     L"If you're not happy with the generated texture,\n"
     L"just generate again (or press Undo and Generate)\n"
     L"as Quiltora will each time generate a different\n"
     L"texture. However, if generating to an area and that\n"
     L"area does not change much when generated\n"
     L"multiple times, you'll need to increase the size of\n"
     L"the selected area or add variety to the seed images\n"
     L"by adding image copies and changing their\n"
     L"Straighten settings.\n",
     kAnchorTopLeft, kBoxRightAbove, 0},
    {2270, -1,
     L"Save Menu Button\n"
     L"\n"
     L"Displays a menu allowing the current\n"
     L"texture to be copied to the Clipboard\n"
     L"or saved to a file.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {2250, -1,
     L"Help/Miscellaneous Menu\n"
     L"\n"
     L"Access Quick Help (this one),\n"
     L"Full Help and miscellaneous\n"
     L"options in the plugin version.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {5100, -1,
     L"Done\n"
     L"\n"
     L"Press Done to close and return the\n"
     L"current generated texture.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {5101, -1,
     L"Cancel\n"
     L"\n"
     L"Press Cancel to leave\n"
     L"without saving.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {-1, -1, nullptr, 0, 0, 0},
};

// Title line for 3D help mode, built like the texture title from joined literals. Here the split
// falls after "to ", so again the trailing space inside the first literal is the only separator
// between "to" and "exit". Both titles end the same way, telling the user that a click anywhere
// leaves help mode.
const wchar_t* const kThreeDHelpTitle =
    L"3D Material Quick Help: Mouse-over to learn about the interface area, click anywhere to "
    L"exit help mode.";

// 3D-tab help entries, with the same field order, text shape and closing entry as the texture
// table. Here the final integer is not always 0. The normal map area (702) and its intensity entry
// carry 2. The displacement area (802) and its depth entry carry 4. The specular area (902) and
// the four specular settings that follow it carry 8. The diffuse area (1002) and its equalize
// entry carry 1. Each map area therefore shares a single-bit value with the entries that follow
// it. The 3D preview entry 100 is the only one whose final field ORs kHelpRegionPaintedOver into
// 0, and the only one here with kAnchorCentre and kBoxCentred. The numbers 2250, 5100 and 5101
// also appear in the texture table. The text for 2250 is identical in both tables, while the texts
// for 5100 differ.
const THelpRegionTemplate kThreeDHelpRegions[] = {
    {100, -1,
     L"3D Preview\n"
     L"\n"
     L"The 3D Preview area displays a rendered preview of the 3D material.\n"
     L"\n"
     L"After changing the settings at the right side, the 3D preview will\n"
     L"automatically update to show the effect of the new values.\n"
     L"\n"
     L"Press the left mouse button and drag to rotate the model. If you do a quick\n"
     L"drag movement, the model will keep the rotation, which can later be stopped\n"
     L"by pressing and releasing the mouse. The mouse wheel zooms the model.\n"
     L"Double-click to alternate between fit-zoom and maximum zoom.\n"
     L"Moving the mouse with the wheel down will pan the model around.\n"
     L"\n"
     L"To change the light position, press the right mouse button and drag,\n"
     L"or use the left mouse button + Ctrl and drag.\n"
     L"\n"
     L"The checkboxes above control which of the 3D maps are rendered, any\n"
     L"combination of the Normals+Displacement, Specular and Diffuse maps.\n"
     L"\n"
     L"At the bottom-left of the 3D Preview are you can select whether the material\n"
     L"should tile horizontally and/or vertically - this is synchronized with the same \n"
     L"setting in the Texture area and will later affect any seamless generation there.\n"
     L"\n"
     L"The UV Scale setting below the 3D Preview area controls the number of times\n"
     L"the texture will tile in the model.\n"
     L"\n"
     L"The Model selection at the bottom-right controls on which model are the\n"
     L"3D maps rendered upon.\n"
     L"\n"
     L"The following shortcut keys are available:\n"
     L" Ctrl + C: Copy the current 3D map into the Clipboard\n"
     L" Ctrl + S: Save the current 3D map\n"
     L" Ctrl + Shift + S: Save all the 3D maps\n"
     L" Shift + F1: Quick Help (this one)\n"
     L" F1: Full Help\n",
     kAnchorCentre, kBoxCentred, 0 | kHelpRegionPaintedOver},
    {650, 651,
     L"Preview Light Intensity\n"
     L"\n"
     L"The intensity of the light\n"
     L"used in the 3D Preview area.\n",
     kAnchorBottomLeft, kBoxRightBelow, 0},
    {661, -1,
     L"Preview Normal+Displacement Maps\n"
     L"\n"
     L"Check this setting to render the\n"
     L"Normal and Displacement maps on\n"
     L"the model at the 3D Preview area.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {663, -1,
     L"Preview Specular Map\n"
     L"\n"
     L"Check to render the Specular map\n"
     L"in the 3D Preview area.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {660, -1,
     L"Preview Diffuse Map\n"
     L"\n"
     L"Check to render the Diffuse color\n"
     L"map in the 3D Preview area.\n",
     kAnchorBottomRight, kBoxLeftBelow, 0},
    {500, 501,
     L"Tiling\n"
     L"\n"
     L"This setting selects whether the maps should tile\n"
     L"horizontally and/or vertically which is important\n"
     L"if you need wrapping materials.\n"
     L"\n"
     L"This setting is synchronized with the one displayed\n"
     L"at the same location in the Texture tab - if you\n"
     L"change one the other will also change.\n"
     L"However if you change the setting, the texture\n"
     L"still needs to be generated in the Texture tab.\n",
     kAnchorTopLeft, kBoxRightAbove, 0},
    {502, 503,
     L"UV Scale\n"
     L"\n"
     L"The UV (texture coordinates) multiplier controls the number\n"
     L"of times the texture repeats on the previewed 3D model.\n",
     kAnchorTopLeft, kBoxRightAbove, 0},
    {504, 505,
     L"Model\n"
     L"\n"
     L"Select the model used in the 3D Preview area.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {2100, -1,
     L"Save Menu Button\n"
     L"\n"
     L"Displays a menu allowing the current selected\n"
     L"material map to be copied to the Clipboard\n"
     L"or saved, or the saving of all the maps.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {2250, -1,
     L"Help/Miscellaneous Menu\n"
     L"\n"
     L"Access Quick Help (this one),\n"
     L"Full Help and miscellaneous\n"
     L"options in the plugin version.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {703, 704,
     L"Relief Invert\n"
     L"\n"
     L"Select to invert the relief depth if\n"
     L"elements that should be higher are\n"
     L"instead appearing at the bottom.\n"
     L"\n"
     L"This setting influences the Normal,\n"
     L"Displacement and Specular maps.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {705, -1,
     L"Equalize Relief\n"
     L"\n"
     L"If checked this setting will massage\n"
     L"the surface in order to create a more\n"
     L"uniform depth map.\n"
     L"\n"
     L"This setting influences the Normal,\n"
     L"Displacement and Specular maps.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {709, 711,
     L"Fine Detail\n"
     L"\n"
     L"This setting controls the amount of\n"
     L"fine detail included on the surface.\n"
     L"\n"
     L"The setting influences the Normal,\n"
     L"Displacement and Specular maps.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {712, 714,
     L"Medium Detail\n"
     L"\n"
     L"Controls the amount of medium-level\n"
     L"detail available on the surface.\n"
     L"\n"
     L"This setting influences the Normal,\n"
     L"Displacement and Specular maps.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {715, 717,
     L"Large Detail\n"
     L"\n"
     L"Controls the amount of coarser\n"
     L"detail on the surface.\n"
     L"\n"
     L"This setting influences the Normal,\n"
     L"Displacement and Specular maps.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {718, 720,
     L"Base Surface\n"
     L"\n"
     L"This setting controls the overall roughness\n"
     L"of the surface, with lower levels building\n"
     L"a smoother (and more flat) relief.\n"
     L"\n"
     L"Also influences the Normal, Displacement\n"
     L"and Specular maps.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 0},
    {702, -1,
     L"Normal Map Area\n"
     L"\n"
     L"This area displays the normal map\n"
     L"generated from the current texture\n"
     L"in the Texture tab.\n"
     L"\n"
     L"Use mouse wheel to zoom the map\n"
     L"and double-click to alternate\n"
     L"between fit-zoom and max-zoom.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 2},
    {725, 727,
     L"Normals Intensity\n"
     L"\n"
     L"Controls the strength of the surface normals.\n"
     L"Higher values produce a rougher relief\n"
     L"while lower settings create a smoother map.\n",
     kAnchorTopLeft, kBoxLeftBelow, 2},
    {802, -1,
     L"Displacement Map Area\n"
     L"\n"
     L"This area displays the displacement\n"
     L"map generated from the current texture\n"
     L"in the Texture tab.\n"
     L"\n"
     L"Use mouse wheel to zoom the map\n"
     L"and double-click to alternate\n"
     L"between fit-zoom and max-zoom.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 4},
    {805, 807,
     L"Displacement Depth\n"
     L"\n"
     L"This setting controls the depth or\n"
     L"height level in the displacement map.\n",
     kAnchorTopLeft, kBoxLeftBelow, 4},
    {902, -1,
     L"Specular Map Area\n"
     L"\n"
     L"This area displays the specular map\n"
     L"generated from the current texture\n"
     L"in the Texture tab.\n"
     L"\n"
     L"Use mouse wheel to zoom the map\n"
     L"and double-click to alternate\n"
     L"between fit-zoom and max-zoom.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 8},
    {930, 932,
     L"Specular Brightness\n"
     L"\n"
     L"Controls the specular intensity: higher levels\n"
     L"will produce more shininess, lower levels will\n"
     L"cause little or no reflections.\n",
     kAnchorTopLeft, kBoxLeftBelow, 8},
    {940, 942,
     L"Specular Contrast\n"
     L"\n"
     L"This setting controls the amount of\n"
     L"difference or contrast between the highest\n"
     L"and lowest specularity levels in the map.\n",
     kAnchorTopLeft, kBoxLeftBelow, 8},
    {920, 922,
     L"Specular Noise\n"
     L"\n"
     L"This setting adds noise to the specular map which\n"
     L"is usually useful for some grainier materials.\n",
     kAnchorTopLeft, kBoxLeftBelow, 8},
    {950, 952,
     L"Specular Metallicness\n"
     L"\n"
     L"Positive levels of this setting tend to improve\n"
     L"reflections of metallic materials, while lower\n"
     L"levels help removing the metallic look on the\n"
     L"reflections of certain materials.\n",
     kAnchorTopLeft, kBoxLeftBelow, 8},
    {1002, -1,
     L"Diffuse Map Area\n"
     L"\n"
     L"This area displays the diffuse map\n"
     L"which is created from the texture in\n"
     L"the Texture tab plus the equalize\n"
     L"setting applied here.\n"
     L"\n"
     L"Use mouse wheel to zoom the map\n"
     L"and double-click to alternate\n"
     L"between fit-zoom and max-zoom.\n",
     kAnchorBottomLeft, kBoxLeftAbove, 1},
    {1020, 1022,
     L"Equalize Diffuse Lighting\n"
     L"\n"
     L"This setting removes shading and\n"
     L"highlights from the diffuse map.\n"
     L"Be careful as higher levels might\n"
     L"introduce color shifts in the map.\n",
     kAnchorTopLeft, kBoxLeftBelow, 1},
    {5100, -1,
     L"Done\n"
     L"\n"
     L"Press Done to close and return the\n"
     L"current generated Texture image,\n"
     L"available in the Texture tab.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {5101, -1,
     L"Cancel\n"
     L"\n"
     L"Press Cancel to leave\n"
     L"without saving.\n",
     kAnchorTopRight, kBoxLeftAbove, 0},
    {-1, -1, nullptr, 0, 0, 0},
};

// Builds the texture tab's extra region around the label rectangle the caller passes in. The text
// describes the 3D Material tab, which matches the parameter name threeDTabLabel, so the region
// covers the other tab's label as seen from the texture tab. Nothing is cached: each call builds
// the region from the rectangle given, so a label that has moved needs a new call to get matching
// bounds.
THelpRegion TextureTabExtraRegion(const wxRect& threeDTabLabel) {
  // For a label at wxRect(300, 4, 90, 22), the region spans x from 300 to 390 and y from 4 to 26,
  // with kAnchorBottomRight and kBoxLeftBelow. That is the same pairing the zoom, fullscreen and
  // seed add and delete entries of the texture table use.
  return ExtraRegion(threeDTabLabel,
                     L"3D Material Tab\n"
                     L"\n"
                     L"Click here for the 3D Material tab where you\n"
                     L"can create normal, displacement, specular\n"
                     L"and diffuse maps from the texture currently\n"
                     L"displayed in the Texture Canvas.\n",
                     kAnchorBottomRight, kBoxLeftBelow);
}

// Builds the 3D tab's extra region around the texture tab's label, with a text that describes the
// Texture tab. Its anchor and placement mirror the texture-side function: bottom-left with a box
// to the right and below, instead of bottom-right with a box to the left and below.
THelpRegion ThreeDTabExtraRegion(const wxRect& textureTabLabel) {
  // For a label at wxRect(0, 4, 70, 22), the region spans x from 0 to 70 and y from 4 to 26. The
  // text keeps the table shape of a title, an empty line, hand-broken lines and a final newline.
  return ExtraRegion(textureTabLabel,
                     L"Texture Tab\n"
                     L"\n"
                     L"Click here for the Texture tab where\n"
                     L"you can generate a seamlessly tiling\n"
                     L"texture from a seed image.\n",
                     kAnchorBottomLeft, kBoxRightBelow);
}
