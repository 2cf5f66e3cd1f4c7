// The texture tab's seed intake, seed options and seed dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtk/gtk.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/stattext.h>

#include "ui/frame/clipboard_watch.h"
#include "ui/frame/slider_float.h"
#include "ui/test_support/modal_hooks.h"
#include "ui/seeds/image_show_sel_window.h"
#include "ui/seeds/pattern_grid_dialog.h"
#include "ui/texture/plug_panel_test_host.h"

using plug_panel_test::MessageBoxRecorder;
using plug_panel_test::PanelHost;
using plug_panel_test::Pixels;
using plug_panel_test::TestPhoto;

namespace {

// Moves a slider as the user would: a new position and its scroll event.
void MoveSlider(TPlugPanel& panel, TSliderFloat* slider, int position) {
  slider->SetValue(position);
  wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position, wxHORIZONTAL);
  event.SetEventObject(slider);
  panel.GetEventHandler()->ProcessEvent(event);
}

void Check(TPlugPanel& panel, wxCheckBox* box, bool value) {
  box->SetValue(value);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(value ? 1 : 0);
  event.SetEventObject(box);
  panel.GetEventHandler()->ProcessEvent(event);
}

// Rows of bricks 37 pixels wide and 23 high, every other row offset by half a brick.
std::vector<uint8_t> BrickPixels(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int row = y / 23;
      const int column = (x + (row % 2) * 18) % 37;
      const bool mortar = y % 23 < 3 || column < 3;
      const uint8_t value = mortar ? 200 : static_cast<uint8_t>(90 + (x * 7 + y * 3) % 20);
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 3];
      pixel[0] = value;
      pixel[1] = mortar ? 200 : value / 2;
      pixel[2] = mortar ? 190 : value / 3;
    }
  }
  return pixels;
}

std::string UnreadableFile() {
  const std::string path = guitest::TemporaryFolder() + "/not_an_image.png";
  FILE* file = fopen(path.c_str(), "wb");
  fputs("this is no picture", file);
  fclose(file);
  return path;
}

}  // namespace

TEST(PlugPanelSeeds, NewSeedDefaultsAndOptionControls) {
  PanelHost host(0, 512, 512);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  ASSERT_EQ(panel.seeds.count, 1u);
  const SeedRecord& seed = panel.seeds[0];
  EXPECT_TRUE(seed.YBalance);
  EXPECT_FALSE(seed.CCBalance);
  EXPECT_TRUE(seed.ScaleLocked);
  EXPECT_TRUE(seed.ScaleSnap);
  EXPECT_EQ(panel.seedList->current, 0);
  EXPECT_TRUE(panel.deleteButton->IsEnabled());
  EXPECT_TRUE(panel.lightBox->IsEnabled());
  EXPECT_TRUE(panel.lightBox->GetValue());
  EXPECT_TRUE(panel.widthSlider->IsEnabled());
  EXPECT_EQ(panel.snapBox->IsEnabled(), HasRepeatAxis(seed));
  EXPECT_EQ(panel.patternState->GetLabel(), PatternStateText(&seed));
  EXPECT_EQ(panel.widthValue->GetLabel(), ScaleLabelText(ScalePercentToSlider(seed.HScale)));
  EXPECT_EQ(panel.patternButton->GetLabel(), seed.needsGrid ? "Click to Edit!!!" : "Click to Edit");
  EXPECT_TRUE(panel.canvas->selectionEnabled);
  // A seed of the texture's size is measured at its own size.
  EXPECT_EQ(seed.scaled->GetWidth(), static_cast<uint32_t>(std::floor(512 * seed.HScale * 0.01f)));
}

// The slider labels, the scale lock and the delayed application of each option.
TEST(PlugPanelSeeds, OptionsApplyAfterTheirDelays) {
  PanelHost host(0, 512, 512);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  SeedRecord& seed = panel.seeds[0];
  Check(panel, panel.snapBox, false);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !seed.ScaleSnap; }, 2000));

  // Slider 70 reads 70 %; with the lock on the height follows; applied 700 ms later.
  MoveSlider(panel, panel.widthSlider, 70);
  EXPECT_EQ(panel.widthValue->GetLabel(), "70%");
  EXPECT_EQ(panel.heightSlider->GetValue(), 70);
  EXPECT_EQ(panel.heightValue->GetLabel(), "70%");
  EXPECT_TRUE(panel.optionsTimer.IsRunning());
  EXPECT_EQ(panel.optionsTimer.GetInterval(), 700);
  EXPECT_NE(RoundAwayFromZero(seed.HScale), 70);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !panel.optionsTimer.IsRunning(); }, 3000));
  EXPECT_EQ(RoundAwayFromZero(seed.HScale), 70);
  EXPECT_EQ(RoundAwayFromZero(seed.VScale), 70);
  EXPECT_EQ(seed.scaled->GetWidth(), static_cast<uint32_t>(std::floor(512 * seed.HScale * 0.01f)));

  // Lock off: the width moves alone; lock on again: the height takes the width 50 ms later.
  wxCommandEvent lock(wxEVT_BUTTON, kIdScaleLock);
  panel.GetEventHandler()->ProcessEvent(lock);
  EXPECT_FALSE(panel.scaleLocked);
  EXPECT_FALSE(seed.ScaleLocked);
  MoveSlider(panel, panel.widthSlider, 200);
  EXPECT_EQ(panel.heightSlider->GetValue(), 70);
  ASSERT_TRUE(guitest::WaitUntil([&] { return RoundAwayFromZero(seed.HScale) == 160; }, 3000));
  EXPECT_EQ(RoundAwayFromZero(seed.VScale), 70);
  panel.GetEventHandler()->ProcessEvent(lock);
  EXPECT_TRUE(panel.scaleLocked);
  EXPECT_EQ(panel.optionsTimer.GetInterval(), 50);
  ASSERT_TRUE(guitest::WaitUntil([&] { return RoundAwayFromZero(seed.VScale) == 160; }, 2000));

  // Clicking "Seed Scale:" resets both to 100 %.
  panel.Notify(kIdSeedScaleLabel, kNotifyLabelClicked, 0);
  EXPECT_EQ(panel.widthValue->GetLabel(), "100%");
  ASSERT_TRUE(guitest::WaitUntil([&] { return RoundAwayFromZero(seed.HScale) == 100; }, 2000));

  // Equalize colour and symmetry reach the seed 50 ms later; the label clicks clear them.
  const std::vector<uint8_t> plain = Pixels(*seed.processed);
  Check(panel, panel.colourBox, true);
  EXPECT_EQ(panel.optionsTimer.GetInterval(), 50);
  ASSERT_TRUE(guitest::WaitUntil([&] { return seed.CCBalance; }, 2000));
  EXPECT_NE(Pixels(*seed.processed), plain);
  // The symmetry boxes reach the seed whenever the controls are stored.
  panel.symmetryHorizontal->SetValue(true);
  panel.symmetry180->SetValue(true);
  ASSERT_TRUE(panel.SaveSettings());
  EXPECT_EQ(seed.FlipMask, kFlipHorizontal | kFlipRotate180);
  panel.Notify(kIdSymmetryLabel, kNotifyLabelClicked, 0);
  EXPECT_EQ(panel.optionsTimer.GetInterval(), 50);
  EXPECT_FALSE(panel.symmetry180->GetValue());
  ASSERT_TRUE(guitest::WaitUntil([&] { return seed.FlipMask == 0; }, 2000));
  panel.Notify(kIdEqualizeLabel, kNotifyLabelClicked, 0);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !seed.YBalance && !seed.CCBalance; }, 2000));
}

TEST(PlugPanelSeeds, SnapFollowsThePatternAndTheTexture) {
  PanelHost host(0, 512, 512);
  TPlugPanel& panel = *host.panel;
  const std::vector<uint8_t> bricks = BrickPixels(256, 256);
  panel.AddSeedFromPixels(bricks.data(), 256, 256, 256 * 3);
  ASSERT_EQ(panel.seeds.count, 1u);
  SeedRecord& seed = panel.seeds[0];
  ASSERT_TRUE(HasRepeatAxis(seed));
  EXPECT_TRUE(panel.snapBox->IsEnabled());
  EXPECT_TRUE(panel.snapBox->GetValue());
  // Snapped: a whole number of repeats fits the texture on each axis with a repeat.
  float periodX, periodY;
  GetSeedRepeatPeriod(seed, periodX, periodY);
  if (periodX > 0) {
    const float repeats = 512 / periodX;
    EXPECT_NEAR(repeats, std::round(repeats), 0.05f);
  }
  // A new texture size snaps again.
  const float before = seed.HScale;
  host.ReplaceTexture(700, 700);
  EXPECT_NE(seed.HScale, before);
  GetSeedRepeatPeriod(seed, periodX, periodY);
  if (periodX > 0) {
    const float repeats = 700 / periodX;
    EXPECT_NEAR(repeats, std::round(repeats), 0.05f);
  }
}

// Three files with the second unreadable: the others go in after the current seed, in order,
// after one error box, and the first new one is selected.
TEST(PlugPanelSeeds, UnreadableFileAmongThree) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("brick_oblique_512.png")});
  MessageBoxRecorder boxes;
  const std::string bad = UnreadableFile();
  wxArrayString files;
  files.Add(wxString::FromUTF8(TestPhoto("gravel_512.png")));
  files.Add(wxString::FromUTF8(bad));
  files.Add(wxString::FromUTF8(TestPhoto("ground_1024.png")));
  EXPECT_TRUE(panel.AddSeedFiles(files));
  ASSERT_EQ(panel.seeds.count, 3u);
  EXPECT_TRUE(wxString(panel.seeds[1].Filename).EndsWith("gravel_512.png"));
  EXPECT_TRUE(wxString(panel.seeds[2].Filename).EndsWith("ground_1024.png"));
  EXPECT_EQ(panel.seedList->GetItemCount(), 3);
  EXPECT_EQ(panel.seedList->current, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Error loading seed image");
  EXPECT_EQ(boxes.boxes[0].text, "Could not load image file:\n" + wxString::FromUTF8(bad) +
                                     "\nNot an image, or in a format that cannot be read");
  EXPECT_NE(boxes.boxes[0].style & wxICON_ERROR, 0);

  // The file dialog's text has its own blank line.
  boxes.boxes.clear();
  host.AddSeedsByDialog({bad});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Could not load image file:\n \n" + wxString::FromUTF8(bad) +
                                     "\nNot an image, or in a format that cannot be read");
}

// Every kind of file that cannot become a seed is refused with the reason below the given text.
TEST(PlugPanelSeeds, ARefusedSeedFileSaysWhy) {
  const std::string folder = guitest::TemporaryFolder();
  std::ifstream photo(TestPhoto("gravel_512.png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
  const std::string cut = folder + "/cut.png";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  TBitmap3U8 wide;
  ASSERT_TRUE(wide.Create(16385, 2));
  const std::string tooWide = folder + "/wide.png";
  ASSERT_TRUE(wide.Save(tooWide.c_str(), kFormatPNG, 0));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {cut, "Damaged or incomplete file"},
      {UnreadableFile(), "Not an image, or in a format that cannot be read"},
      {tooWide, "Image larger than 16384 pixels on a side"},
      {folder + "/missing.png", "The file cannot be opened"},
  };
  PanelHost host(0, 256, 256);
  MessageBoxRecorder boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    boxes.boxes.clear();
    host.AddSeedsByDialog({c.path});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error loading seed image");
    EXPECT_EQ(boxes.boxes[0].text, "Could not load image file:\n \n" + wxString::FromUTF8(c.path) + "\n" + c.reason);
  }
  EXPECT_EQ(host.panel->seeds.count, 0u);
}

// The refusal as the user sees it, in the toolkit's own box over the tab: the reason is on
// its own line below the file's path. The box is read, drawn into a picture and answered
// through GTK.
TEST(PlugPanelSeeds, ARefusedSeedsReasonShowsInTheToolkitsBox) {
  TBitmap3U8 wide;
  ASSERT_TRUE(wide.Create(16385, 2));
  const std::string tooWide = guitest::TemporaryFolder() + "/wide.png";
  ASSERT_TRUE(wide.Save(tooWide.c_str(), kFormatPNG, 0));
  PanelHost host(0, 256, 256);
  std::string title, text;
  wxImage shown;
  const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
  GtkWidget* watched = nullptr;
  bool drawn = false;
  std::function<void()> poll = [&] {
    GtkWidget* box = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
      if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) box = GTK_WIDGET(w->data);
    g_list_free(windows);
    // Drawn into a picture once the toolkit has drawn it on screen (laid out by then).
    if (box != nullptr && watched != box) {
      watched = box;
      g_signal_connect(box, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                         *static_cast<bool*>(flag) = true;
                         return FALSE;
                       }),
                       &drawn);
      // It may have been drawn before the handler was connected.
      gtk_widget_queue_draw(box);
    }
    if (box == nullptr || !drawn) {
      if (wxGetLocalTimeMillis() < deadline) {
        guitest::RunSoon(poll, 50);
      } else if (box != nullptr) {
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);  // never drawn: answered, the checks fail
      }
      // No box by the deadline: the load has returned without one and the checks below fail.
      return;
    }
    const int width = gtk_widget_get_allocated_width(box), height = gtk_widget_get_allocated_height(box);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    gtk_widget_draw(box, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    shown.Create(width, height, false);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(rows + y * cairo_image_surface_get_stride(surface))[x];
        shown.SetRGB(x, y, (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255);
      }
    cairo_surface_destroy(surface);
    gchar *primary = nullptr, *secondary = nullptr;
    g_object_get(box, "text", &primary, "secondary-text", &secondary, nullptr);
    const gchar* caption = gtk_window_get_title(GTK_WINDOW(box));
    title = caption ? caption : "";
    text = std::string(primary ? primary : "") + "|" + (secondary ? secondary : "");
    g_free(primary);
    g_free(secondary);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  };
  guitest::RunSoon(poll, 50);
  host.AddSeedsByDialog({tooWide});
  EXPECT_EQ(title, "Error loading seed image");
  EXPECT_NE(text.find(tooWide + "\nImage larger than 16384 pixels on a side"), std::string::npos) << text;
  ASSERT_TRUE(shown.IsOk());
  const std::filesystem::path screenshots = std::filesystem::path(QUILTORA_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(screenshots);
  shown.SaveFile((screenshots / "seed_refused_too_large.png").string(), wxBITMAP_TYPE_PNG);
  EXPECT_EQ(host.panel->seeds.count, 0u);
}

// A bitmap on the clipboard that cannot be decoded: no toolkit box, the seed message with why.
TEST(PlugPanelSeeds, ABadClipboardBitmapIsRefusedWithItsReasonAndNoToolkitMessage) {
  std::ifstream photo(TestPhoto("gravel_512.png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
  PanelHost host(0, 256, 256);
  MessageBoxRecorder boxes;
  guitest::LogRecorder log;
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* cut = new wxCustomDataObject(wxDF_BITMAP);
  cut->SetData(bytes.size() / 2, bytes.data());
  wxTheClipboard->SetData(cut);
  wxTheClipboard->Close();
  ASSERT_TRUE(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }));
  wxCommandEvent paste(wxEVT_MENU, kIdAddSeedFromClipboard);
  host.panel->GetEventHandler()->ProcessEvent(paste);
  if (wxTheClipboard->Open()) {
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
  }
  EXPECT_EQ(host.panel->seeds.count, 0u);
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Error loading seed image");
  EXPECT_EQ(boxes.boxes[0].text, "Could not loading image from bitmap\nDamaged or incomplete file");
}

// When no file could be added, the current seed stays current.
TEST(PlugPanelSeeds, NothingAddedSelectsNothingNew) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png"), TestPhoto("brick_oblique_512.png")});
  ASSERT_EQ(panel.seeds.count, 2u);
  panel.seedList->Select(0, true);
  MessageBoxRecorder boxes;
  wxArrayString files;
  files.Add(wxString::FromUTF8(UnreadableFile()));
  panel.AddSeedFiles(files);
  EXPECT_EQ(panel.seedList->current, 0);
  host.AddSeedsByDialog({UnreadableFile()});
  EXPECT_EQ(panel.seedList->current, 0);
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST(PlugPanelSeeds, DeleteClipboardAndCanvasSeeds) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  panel.AddSeedFromCanvas();
  ASSERT_EQ(panel.seeds.count, 1u);
  EXPECT_STREQ(panel.seeds[0].Filename, kMemoryBitmapName);
  EXPECT_EQ(panel.seeds[0].loaded->GetWidth(), 256u);

  wxImage picture(64, 48);
  picture.SetRGB(wxRect(0, 0, 64, 48), 200, 100, 50);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
  wxTheClipboard->Close();
  EXPECT_TRUE(guitest::WaitUntil([] { return ClipboardOffersBitmap(); }));
  wxCommandEvent paste(wxEVT_MENU, kIdAddSeedFromClipboard);
  panel.GetEventHandler()->ProcessEvent(paste);
  ASSERT_EQ(panel.seeds.count, 2u);
  EXPECT_EQ(panel.seedList->current, 1);
  EXPECT_EQ(panel.seeds[1].loaded->GetWidth(), 64u);
  int r, g, b;
  panel.seeds[1].loaded->GetPixel(5, 5, r, g, b);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(b, 50);

  guitest::ClickWithMouse(panel.deleteButton);
  ASSERT_EQ(panel.seeds.count, 1u);
  EXPECT_EQ(panel.seedList->current, 0);
  guitest::ClickWithMouse(panel.deleteButton);
  EXPECT_EQ(panel.seeds.count, 0u);
  EXPECT_FALSE(panel.deleteButton->IsEnabled());
  EXPECT_FALSE(panel.lightBox->IsEnabled());
}

// A seed image above 16384 pixels on a side is refused whichever way it comes in, each way with
// its own text; 16384 itself is taken. Thin images also pass the seed analysis (its transform
// once got no rows for them and crashed).
TEST(PlugPanelSeeds, EveryWayInTakesSeedsUpTo16384ASide) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  MessageBoxRecorder boxes;
  const auto file = [](uint32_t width, uint32_t height) {
    TBitmap3U8 image;
    EXPECT_TRUE(image.Create(width, height));
    image.Fill(120, 80, 40);
    const std::string path = guitest::TemporaryFolder() + "/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    EXPECT_TRUE(image.Save(path.c_str(), kFormatPNG, 0));
    return path;
  };
  const auto paste = [&panel](int width, int height) {
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 60, 120, 180);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
    wxTheClipboard->Close();
    wxCommandEvent menu(wxEVT_MENU, kIdAddSeedFromClipboard);
    panel.GetEventHandler()->ProcessEvent(menu);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
  };

  const std::string wide = file(16385, 10);
  wxArrayString dropped(1, wxString::FromUTF8(wide));
  panel.AddSeedFiles(dropped);
  host.AddSeedsByDialog({wide});
  paste(16385, 10);
  paste(10, 16385);
  EXPECT_EQ(panel.seeds.count, 0u);
  ASSERT_EQ(boxes.boxes.size(), 4u);
  const wxString reason = "\nImage larger than 16384 pixels on a side";
  const wxString texts[] = {"Could not load image file:\n" + wxString::FromUTF8(wide) + reason,
                            "Could not load image file:\n \n" + wxString::FromUTF8(wide) + reason,
                            "Could not loading image from bitmap" + reason,
                            "Could not loading image from bitmap" + reason};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(boxes.boxes[i].caption, "Error loading seed image");
    EXPECT_EQ(boxes.boxes[i].text, texts[i]);
  }

  boxes.boxes.clear();
  wxArrayString thin(1, wxString::FromUTF8(file(16384, 10)));
  panel.AddSeedFiles(thin);
  paste(16384, 10);
  paste(1, 16384);
  ASSERT_EQ(panel.seeds.count, 3u);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(panel.seeds[0].loaded->GetWidth(), 16384u);
  EXPECT_EQ(panel.seeds[1].loaded->GetHeight(), 10u);
  EXPECT_EQ(panel.seeds[2].loaded->GetHeight(), 16384u);
  EXPECT_EQ(panel.busyCursorDepth, 0);
}

// In the standalone program a file dropped on the canvas side becomes the texture (7654); in
// the plug-in every drop becomes a seed.
TEST(PlugPanelSeeds, DropsByHostModeAndSide) {
  {
    PanelHost host(1, 256, 256);
    host.Drop({TestPhoto("gravel_512.png")}, false);
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.listener.Count(kNotifyLoadDroppedTexture) == 1; }, 3000));
    EXPECT_EQ(host.panel->GetDroppedFileName(), wxString::FromUTF8(TestPhoto("gravel_512.png")));
    EXPECT_EQ(host.panel->seeds.count, 0u);
    host.Drop({TestPhoto("gravel_512.png")}, true);
    ASSERT_TRUE(host.WaitForSeeds(1));
  }
  {
    PanelHost host(0, 256, 256);
    host.Drop({TestPhoto("gravel_512.png")}, false);
    ASSERT_TRUE(host.WaitForSeeds(1));
    EXPECT_EQ(host.listener.Count(kNotifyLoadDroppedTexture), 0);
  }
}

// A drop whose timer fires while a generation runs is discarded: neither the seeds nor the
// texture may change under the thread.
TEST(PlugPanelSeeds, DropsWaitingWhenAGenerationStartsAreDiscarded) {
  PanelHost host(1, 2048, 2048);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  host.Drop({TestPhoto("brick_oblique_512.png")}, false);
  host.Drop({TestPhoto("brick_oblique_512.png")}, true);
  panel.GenerateOrAbort(false);
  ASSERT_NE(panel.worker, nullptr);
  ASSERT_TRUE(guitest::WaitUntil([&] { return !panel.dropTimer.IsRunning(); }, 3000));
  guitest::Pump(50);
  EXPECT_EQ(host.listener.Count(kNotifyLoadDroppedTexture), 0);
  EXPECT_EQ(panel.seeds.count, 1u);
  EXPECT_TRUE(panel.droppedFiles.empty());
  // Drops during the generation are refused by the target.
  EXPECT_FALSE(panel.dropTarget->OnDropFiles(10, 10, wxArrayString(1, "x.png")));
  panel.GenerateOrAbort(false);
  EXPECT_EQ(panel.worker, nullptr);
}

// A new texture keeps the mask edits of the current seed.
TEST(PlugPanelSeeds, NewTextureKeepsTheEditorsMaskEdits) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  SeedRecord& seed = panel.seeds[0];
  ASSERT_EQ(seed.mask, nullptr);
  // Exclude a rectangle with the mouse.
  wxUIActionSimulator input;
  const wxRect view = panel.seedEditor->GetScreenRect();
  input.MouseMove(view.x + view.width / 2 - 20, view.y + view.height / 2 - 20);
  guitest::Pump(30);
  input.MouseDown();
  guitest::Pump(30);
  input.MouseMove(view.x + view.width / 2 + 20, view.y + view.height / 2 + 20);
  guitest::Pump(30);
  input.MouseUp();
  guitest::Pump(50);
  ASSERT_NE(panel.seedEditor->mask, nullptr);

  host.ReplaceTexture(384, 384);
  ASSERT_NE(seed.mask, nullptr);
  EXPECT_EQ(seed.mask->GetWidth(), seed.scaled->GetWidth());
  int excluded = 0;
  for (uint8_t value : Pixels(seed.mask)) excluded += value == 0 ? 1 : 0;
  EXPECT_GT(excluded, 100);
}

// With the setting at 1, the pattern-grid dialog opens by itself once for a seed that needs a
// grid, and not again when the seed is picked later.
TEST(PlugPanelSeeds, PatternGridOpensByItselfOncePerSeed) {
  PanelHost host(0, 256, 256);
  TPlugPanel& panel = *host.panel;
  panel.patternGridAutoShow = 1;
  guitest::ModalAnswerer answerer;
  int opened = 0;
  auto cancel = [&opened](wxDialog* dialog) {
    ++opened;
    dialog->EndModal(wxID_CANCEL);
  };
  for (int i = 0; i < 4; ++i) answerer.QueueDialogDriver(cancel);
  host.AddSeedsByDialog({TestPhoto("gravel_512.png")});
  ASSERT_EQ(panel.seeds.count, 1u);
  const int expected = panel.seeds[0].needsGrid ? 1 : 0;
  EXPECT_EQ(opened, expected);
  panel.AddSeedFromCanvas();
  const int afterSecond = opened;
  EXPECT_EQ(afterSecond, expected + (panel.seeds[1].needsGrid ? 1 : 0));
  // Picking the first seed again opens nothing.
  panel.seedList->Select(0, false);
  panel.Notify(kSeedListId, 0, 1);
  EXPECT_EQ(opened, afterSecond);
  EXPECT_TRUE(panel.seeds[0].patternGridShown);
  // The button always opens it.
  guitest::ClickWithMouse(panel.patternButton);
  EXPECT_EQ(opened, afterSecond + 1);
}
