#include "ui/main_panel/main_panel.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/control.h>
#include <wx/gauge.h>

#include "imaging/descriptor_limit.h"
#include "imaging/test_image_files.h"
#include "material/allocation_probe.h"
#include "ui/main_panel/main_panel_test_host.h"
#include "ui/test_support/clipped_controls.h"
#include "ui/test_support/modal_hooks.h"

namespace {

using main_panel_test::ModalScript;
using main_panel_test::PanelHost;
using main_panel_test::StoreSettings;
using main_panel_test::TestPhoto;

wxString ConfigText(int hostMode) {
  const wxString key = ApplicationKeyForHostMode(hostMode);
  std::ifstream file(std::string(getenv("XDG_CONFIG_HOME")) + "/" + key.ToStdString() + "/" + key.ToStdString() +
                     " Preferences");
  return wxString(std::string(std::istreambuf_iterator<char>(file), {}));
}

// A 4096 x 4096 texture generated from gravel: long enough to act while it runs, even on a
// loaded machine where switching to the 3D tab takes many seconds.
constexpr uint32_t kLongGenerationSide = 4096;

void StartLongGeneration(PanelHost& host) {
  ASSERT_TRUE(host.panel->SetTexture(nullptr, kLongGenerationSide, kLongGenerationSide, 0));
  wxArrayString seeds;
  seeds.Add(TestPhoto("gravel_512.png"));
  host.TextureTab()->AddSeedFiles(seeds);
  guitest::Pump(100);
  host.TextureTab()->GenerateOrAbort(false);
}

void WriteImage(const std::string& path, uint32_t width, uint32_t height) {
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(width, height, 255));
  image.Fill(90, 120, 150);
  ASSERT_TRUE(image.Save(path.c_str(), kFormatPNG, 0));
}

// The controls of both tabs smaller than the sizes they need, each named by its label.
std::vector<std::string> SqueezedControls(wxWindow* window) {
  std::vector<std::string> squeezed;
  for (wxWindow* child : window->GetChildren()) {
    const std::vector<std::string> inside = SqueezedControls(child);
    squeezed.insert(squeezed.end(), inside.begin(), inside.end());
    const wxSize size = child->GetSize(), needed = child->GetEffectiveMinSize();
    const bool control = dynamic_cast<wxControl*>(child) != nullptr && child->IsShown();
    if (control && (size.x < needed.x || size.y < needed.y))
      squeezed.push_back(wxString::Format("%s '%s' %dx%d < %dx%d", child->GetClassInfo()->GetClassName(),
                                          child->GetLabel(), size.x, size.y, needed.x, needed.y)
                             .ToStdString());
  }
  return squeezed;
}

// A window smaller than the tabs need grows to their minimum, and the tabs are laid out at
// theirs before it is shown: no control is shown below its own minimum, and neither the toolkit
// nor the program writes on standard error.
TEST(MainPanel, InASmallWindowNoControlIsEverSqueezed) {
  for (const int hostMode : {1, 0}) {
    SCOPED_TRACE(hostMode);
    testing::internal::CaptureStderr();
    wxTopLevelWindow* window;
    if (hostMode == 1)
      window = new wxFrame(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(600, 400));
    else
      window = new wxDialog(nullptr, wxID_ANY, "Quiltora", wxPoint(0, 0), wxSize(600, 400),
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* panel = new TMainPanel(nullptr, window, window->GetClientSize(), hostMode);
    const wxWindow* tabs[2] = {panel->GetTextureTab(), panel->GetMaterialTab()};
    for (const wxWindow* tab : tabs) {
      EXPECT_GE(tab->GetSize().x, tab->GetMinSize().x);
      EXPECT_GE(tab->GetSize().y, tab->GetMinSize().y);
    }
    window->Show();
    EXPECT_TRUE(guitest::WaitUntil([&] { return panel->IsShownOnScreen(); }));
    panel->SelectTab(1);
    guitest::Pump(300);
    EXPECT_GE(window->GetSize().x, window->GetMinSize().x);
    EXPECT_EQ(SqueezedControls(panel), std::vector<std::string>{});
    // A size below the minimum, as the toolkit passes through while a window manager shows the
    // window, keeps the last layout: nothing squeezed, the sashes where they were.
    const int sashes[2] = {panel->GetTextureTab()->GetSashPosition(),
                           panel->GetMaterialTab()->GetSashPosition()};
    panel->SetSize(wxSize(2, 1));
    guitest::Pump(100);
    EXPECT_EQ(SqueezedControls(panel), std::vector<std::string>{});
    window->Layout();
    guitest::Pump(100);
    EXPECT_EQ(panel->GetTextureTab()->GetSashPosition(), sashes[0]);
    EXPECT_EQ(panel->GetMaterialTab()->GetSashPosition(), sashes[1]);
    window->Destroy();
    guitest::Pump(50);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// Both tabs of both variants, with a seed shown in the seed editor: every control has the room
// its text needs. The runs at a large font (CMakeLists.txt) check it where fixed widths would
// cut the text.
TEST(MainPanel, EveryControlHasRoomForItsText) {
  for (const int hostMode : {1, 0}) {
    SCOPED_TRACE(hostMode);
    PanelHost host(hostMode);
    wxArrayString seeds;
    seeds.Add(TestPhoto("gravel_512.png"));
    host.TextureTab()->AddSeedFiles(seeds);
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.TextureTab()->CurrentSeedIndex() >= 0; }));
    for (const int tab : {0, 1}) {
      SCOPED_TRACE(tab);
      host.panel->SelectTab(tab);
      guitest::Pump(200);
      guitest::SaveScreenshot(host.window, wxString::Format("main_panel_room_%d_%d", hostMode, tab).ToStdString());
      for (const std::string& clipped : guitest::ClippedControls(host.panel)) ADD_FAILURE() << clipped;
    }
  }
}

TEST(MainPanel, StartTextureTakesTheStoredSizeWithinItsLimits) {
  struct Case {
    long width, height;
    uint32_t expectedWidth, expectedHeight;
  };
  const Case cases[] = {{3000, 500, 1024, 1024}, {2048, 500, 2048, 500}, {20, 64, 1024, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    StoreSettings(1, {{"LastCanvasWidth", c.width}, {"LastCanvasHeight", c.height}});
    PanelHost host(1);
    ASSERT_NE(host.Texture(), nullptr);
    EXPECT_EQ(host.Texture()->GetWidth(), c.expectedWidth);
    EXPECT_EQ(host.Texture()->GetHeight(), c.expectedHeight);
    EXPECT_EQ(host.window->GetTitle(), wxString::Format("Quiltora (%ux%u)", c.expectedWidth, c.expectedHeight));
    EXPECT_EQ(host.panel->GetNotebook()->GetPageText(0), "Texture");
    EXPECT_EQ(host.panel->GetNotebook()->GetPageText(1), "3D Material");
  }
}

TEST(MainPanel, StoredActiveTabOpensThatPageAndUnknownValuesTheFirst) {
  StoreSettings(1, {{"ActiveTab", 1}});
  {
    PanelHost host(1);
    EXPECT_EQ(host.panel->GetNotebook()->GetSelection(), 1);
  }
  StoreSettings(1, {{"ActiveTab", 7}});
  PanelHost host(1);
  EXPECT_EQ(host.panel->GetNotebook()->GetSelection(), 0);
}

TEST(MainPanel, LoadRefusesSizesOutsideTheLimitsAndKeepsTheTexture) {
  const std::string folder = guitest::TemporaryFolder();
  WriteImage(folder + "/small.png", 20, 20);
  WriteImage(folder + "/wide.png", 16385, 32);
  PanelHost host(1);
  const uint32_t width = host.Texture()->GetWidth();
  ModalScript script;
  script.files = {{folder + "/small.png", 0}, {folder + "/wide.png", 0}, {TestPhoto("ground_1024.png"), 0}};
  host.panel->LoadTexture("");
  host.panel->LoadTexture("");
  ASSERT_EQ(script.boxes.size(), 2u);
  EXPECT_EQ(script.boxes[0].caption, "Texture Size Too Small");
  EXPECT_EQ(script.boxes[1].caption, "Texture Size Too Big");
  EXPECT_EQ(host.Texture()->GetWidth(), width);
  EXPECT_TRUE(host.panel->GetTextureFilePath().empty());

  host.panel->LoadTexture("");
  EXPECT_EQ(script.dialogTitles.back(), "Load Texture");
  EXPECT_EQ(host.Texture()->GetWidth(), 1024u);
  EXPECT_EQ(host.window->GetTitle(), "Quiltora (1024x1024)");
  EXPECT_EQ(host.panel->GetTextureFilePath(), TestPhoto("ground_1024.png"));
  guitest::SaveScreenshot(host.window, "main_panel_standalone_ground");
}

// Runs work while files of this process may grow to 1000 bytes at most: a longer write fails
// with EFBIG ("File too large"), as one on a full disk fails with ENOSPC.
template <class Work>
void WithSmallFileLimit(Work work) {
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  const rlimit small{1000, previous.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  work();
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
}

TEST(MainPanel, FailedLoadsAndSavesSayWhyBelowTheGivenText) {
  const std::string folder = guitest::TemporaryFolder();
  std::ifstream photo(TestPhoto("gravel_512.png"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
  std::ofstream(folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  PanelHost host(1);
  ModalScript script;
  host.panel->LoadTexture(folder + "/cut.png");
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Error Loading Texture");
  EXPECT_EQ(script.boxes[0].text, "Could not load image file:\n \n" + folder + "/cut.png\nDamaged or incomplete file");

  script.files = {{folder + "/full.png", 2}};
  WithSmallFileLimit([&] { EXPECT_FALSE(host.panel->SaveTexture(true)); });
  ASSERT_EQ(script.boxes.size(), 2u);
  EXPECT_EQ(script.boxes[1].caption, "Error Saving Texture");
  EXPECT_EQ(script.boxes[1].text, "Could not save image file:\n \n" + folder + "/full.png\nFile too large");
  EXPECT_FALSE(std::filesystem::exists(folder + "/full.png"));

  host.panel->SelectTab(1);
  guitest::Pump(200);
  script.files = {{folder + "/no such folder/wall.png", 2}};
  EXPECT_FALSE(host.panel->SaveMaps(2, true));
  ASSERT_EQ(script.boxes.size(), 3u);
  EXPECT_EQ(script.boxes[2].caption, "Error Saving 3D Map");
  EXPECT_EQ(script.boxes[2].text,
            "Could not save image file:\n \n" + folder + "/no such folder/wall.png\nNo such file or directory");
}

// A load for which no descriptor is left to start the image decoder, or to hand it the file, says
// so, not that the image cannot be opened or decoded.
TEST(MainPanel, ALoadWithoutDescriptorsLeftSaysTheImageDecoderCouldNotStart) {
  PanelHost host(1);
  ModalScript script;
  {
    const TDescriptorLimit limit(LimitLeaving(0));
    ASSERT_TRUE(limit.Set());
    host.panel->LoadTexture(TestPhoto("gravel_512.png"));
  }
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, "Could not load image file:\n \n" + TestPhoto("gravel_512.png") +
                                      "\nThe image decoder could not be started: no file descriptors left");
}

TEST(MainPanel, ABadClipboardBitmapIsRefusedWithItsReasonAndNoToolkitMessage) {
  PanelHost host(1);
  const uint32_t width = host.Texture()->GetWidth();
  ModalScript script;
  guitest::LogRecorder log;
  const char noise[] = "\x89PNG\r\n\x1a\n but nothing an image needs after the signature";
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* bitmap = new wxCustomDataObject(wxDF_BITMAP);
  bitmap->SetData(sizeof(noise) - 1, noise);
  wxTheClipboard->SetData(bitmap);
  wxTheClipboard->Close();
  host.panel->PasteTexture();
  if (wxTheClipboard->Open()) {
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
  }
  EXPECT_TRUE(log.messages.empty()) << log.messages.front();
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Error Loading Texture");
  EXPECT_TRUE(script.boxes[0].text.StartsWith("Could not load image from clipboard\n")) << script.boxes[0].text;
  EXPECT_EQ(host.Texture()->GetWidth(), width);
}

// A paste holds the user-interface thread until the texture or the seed is in. From the moment
// the clipboard's bytes are fetched the busy cursor shows and the texture tab's progress gauge is
// painted (nothing else paints until the paste ends); afterwards both are gone.
TEST(MainPanel, APasteShowsThatItIsBusyFromTheFetchOn) {
  const TFileBytes png = ReadFileBytes(TestPhoto("gravel_512.png"));
  PanelHost host(1);
  TPlugPanel& tab = *host.TextureTab();
  struct Row {
    const char* what;
    const char* shot;
    std::function<void()> paste;
    std::function<bool()> done;
  };
  const Row rows[] = {
      {"as the texture", "texture", [&] { host.panel->PasteTexture(); },
       [&] { return host.Texture()->GetWidth() == 512 && host.Texture()->GetHeight() == 512; }},
      {"as a seed", "seed", [&] { tab.AddSeedFromClipboard(); }, [&] { return tab.seeds.count == 1; }}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const wxImage before = guitest::CaptureClientArea(tab.leftPane);
    int fetches = 0;
    bool busy = false, gaugeShown = false, gaugePainted = false;
    guitest::PutWatchedPngOnClipboard(png, [&] {
      ++fetches;
      busy = wxIsBusy();
      gaugeShown = tab.progressGauge->IsShown();
      const wxImage during = guitest::CaptureClientArea(tab.leftPane);
      gaugePainted = guitest::AreaChanged(before, during, tab.progressGauge->GetRect());
      if (fetches == 1) guitest::SaveScreenshot(host.window, std::string("paste_in_progress_") + row.shot);
    });
    row.paste();
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(gaugeShown);
    EXPECT_TRUE(gaugePainted);
    EXPECT_TRUE(row.done());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_FALSE(tab.progressGauge->IsShown());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
  }
}

// Files that crash the image library are refused with the load-failure message, as a texture
// and as seeds, and change nothing: the program goes on and loads the next file.
TEST(MainPanel, FilesThatCrashTheImageLibraryAreRefusedAndTheNextFileLoads) {
  const std::string folder = guitest::TemporaryFolder();
  wxArrayString hostile;
  for (const TSampleFile& file : FilesThatCrashTheDecoder(QUILTORA_TESTDATA_DIR)) {
    const std::string path = folder + "/" + file.name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    hostile.Add(path);
  }
  PanelHost host(1);
  const uint32_t width = host.Texture()->GetWidth();
  ModalScript script;
  for (const wxString& path : hostile) {
    script.files.push_back({path, 0});
    host.panel->LoadTexture("");
  }
  ASSERT_EQ(script.boxes.size(), hostile.size());
  for (size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_EQ(script.boxes[i].caption, "Error Loading Texture");
    EXPECT_EQ(script.boxes[i].text, "Could not load image file:\n \n" + hostile[i] + "\nDamaged or incomplete file");
  }
  EXPECT_EQ(host.Texture()->GetWidth(), width);
  EXPECT_TRUE(host.panel->GetTextureFilePath().empty());

  script.boxes.clear();
  host.TextureTab()->AddSeedFiles(hostile);
  ASSERT_EQ(script.boxes.size(), hostile.size());
  for (size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_EQ(script.boxes[i].caption, "Error loading seed image");
    EXPECT_EQ(script.boxes[i].text, "Could not load image file:\n" + hostile[i] + "\nDamaged or incomplete file");
  }
  EXPECT_EQ(host.TextureTab()->seeds.count, 0u);

  host.panel->LoadTextureFile(TestPhoto("ground_1024.png"));
  EXPECT_EQ(host.Texture()->GetWidth(), 1024u);
  EXPECT_EQ(host.window->GetTitle(), "Quiltora (1024x1024)");
  wxArrayString seed;
  seed.Add(TestPhoto("gravel_512.png"));
  host.TextureTab()->AddSeedFiles(seed);
  EXPECT_EQ(host.TextureTab()->seeds.count, 1u);
  guitest::SaveScreenshot(host.window, "main_panel_after_hostile_files");
}

TEST(MainPanel, TextureSavesAndLoadsBackInEveryFormat) {
  const std::string folder = guitest::TemporaryFolder();
  PanelHost host(1);
  host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
  const std::vector<uint8_t> original = main_panel_test::Pixels(*host.Texture());
  struct Case {
    const char* name;
    int filter;
    bool exact;
  };
  const Case cases[] = {{"tëxture.png", 2, true}, {"tëxture.tiff", 4, true}, {"tëxture.bmp", 0, true},
                        {"tëxture.tga", 3, true}, {"tëxture.jpg", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    const wxString path = wxString::FromUTF8(folder + "/" + c.name);
    script.files = {{path, c.filter}};
    ASSERT_TRUE(host.panel->SaveTexture(true));
    EXPECT_TRUE(script.boxes.empty());
    TBitmap3U8 saved;
    ASSERT_EQ(saved.LoadFileW(path.ToStdWstring().c_str(), 255, nullptr), 0);
    const std::vector<uint8_t> back = main_panel_test::Pixels(saved);
    if (c.exact) EXPECT_EQ(back, original);
    else EXPECT_EQ(back.size(), original.size());
  }
}

TEST(MainPanel, SaveCompletesTheNameAndAsksBeforeReplacingTheCompletedFile) {
  const std::string folder = guitest::TemporaryFolder();
  PanelHost host(1);
  {
    ModalScript script;
    script.files = {{folder + "/wall", 3}};
    ASSERT_TRUE(host.panel->SaveTexture(true));
    EXPECT_TRUE(std::filesystem::exists(folder + "/wall.tga"));
    EXPECT_TRUE(script.boxes.empty());
  }
  std::filesystem::resize_file(folder + "/wall.tga", 10);
  ModalScript script;
  script.files = {{folder + "/wall", 3}};
  script.answers = {wxNO};
  EXPECT_FALSE(host.panel->SaveTexture(true));
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Overwrite File?");
  EXPECT_EQ(std::filesystem::file_size(folder + "/wall.tga"), 10u);  // untouched

  // PNG data under a typed ".jpg" with the PNG filter.
  ModalScript png;
  png.files = {{folder + "/photo.jpg", 2}};
  ASSERT_TRUE(host.panel->SaveTexture(true));
  std::ifstream file(folder + "/photo.jpg", std::ios::binary);
  char signature[4] = {};
  file.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(MainPanel, AllMapsAreSavedUnderTheSuffixedNamesAndAskOnceBeforeOverwriting) {
  const std::string folder = guitest::TemporaryFolder();
  PanelHost host(1);
  host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
  host.panel->SelectTab(1);
  guitest::Pump(200);
  const char* names[] = {"wall_NORMAL.png", "wall_DISP.png", "wall_SPECULAR.png", "wall_DIFFUSE.png"};
  for (const char* chosen : {"wall.png", "wall_DIFFUSE.png"}) {
    SCOPED_TRACE(chosen);
    for (const char* name : names) std::filesystem::remove(folder + "/" + name);
    ModalScript script;
    script.files = {{folder + "/" + chosen, 2}};
    ASSERT_TRUE(host.panel->SaveMaps(15, true));
    EXPECT_TRUE(script.boxes.empty());
    for (const char* name : names) EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  }
  // Two exist; No keeps them and writes only the two new ones, after one question.
  std::filesystem::remove(folder + "/wall_SPECULAR.png");
  std::filesystem::remove(folder + "/wall_DIFFUSE.png");
  std::filesystem::resize_file(folder + "/wall_NORMAL.png", 7);
  ModalScript script;
  script.files = {{folder + "/wall.png", 2}};
  script.answers = {wxNO};
  EXPECT_FALSE(host.panel->SaveMaps(15, true));
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Overwrite File(s)?");
  EXPECT_EQ(std::filesystem::file_size(folder + "/wall_NORMAL.png"), 7u);
  EXPECT_TRUE(std::filesystem::exists(folder + "/wall_SPECULAR.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/wall_DIFFUSE.png"));
}

TEST(MainPanel, MapsThatWouldShareAFileNameAreNotSaved) {
  const std::string folder = guitest::TemporaryFolder();
  StoreSettings(1, {});
  {
    wxFileConfig* config = CreateConfig(ApplicationKeyForHostMode(1), kUserConfigId);
    config->Write("MapSuffixDiffuse", "_X");
    config->Write("MapSuffixSpecular", "_X");
    DeleteConfigObjects();
  }
  PanelHost host(1);
  ModalScript script;
  script.files = {{folder + "/wall.png", 2}};
  EXPECT_FALSE(host.panel->SaveMaps(15, true));
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].caption, "Error Saving Maps");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(MainPanel, NormalAxisSettingFlipsOnlyTheExportedNormalMap) {
  const std::string folder = guitest::TemporaryFolder();
  StoreSettings(1, {{"NormalAxisDown", 0}});
  PanelHost host(1);
  host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
  host.panel->SelectTab(1);
  guitest::Pump(200);
  ModalScript script;
  script.files = {{folder + "/n.png", 2}};
  ASSERT_TRUE(host.panel->SaveMaps(2, true));
  ASSERT_TRUE(host.MaterialTab()->PrepareFullResolutionEngine());
  const TBitmap3U8* map = host.MaterialTab()->GetMapBitmap(0);
  ASSERT_NE(map, nullptr);
  TBitmap3U8 saved;
  ASSERT_EQ(saved.LoadFile((folder + "/n.png").c_str(), 255, nullptr), 0);
  const auto* shown = static_cast<const uint8_t*>(map->PixelPtr(5, 7));
  const auto* written = static_cast<const uint8_t*>(saved.PixelPtr(5, 7));
  EXPECT_EQ(written[0], shown[0]);
  EXPECT_EQ(written[1], 255 - shown[1]);
  EXPECT_EQ(written[2], shown[2]);
  host.MaterialTab()->ReleaseFullResolutionEngine();
}

TEST(MainPanel, CopiedTextureReadsBackExactly) {
  // A front end starts without the PNG handler the clipboard's bitmaps need: the panel adds it.
  ASSERT_TRUE(wxImage::RemoveHandler("PNG file"));
  PanelHost host(1);
  host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
  ModalScript script;
  host.panel->CopyTexture();
  EXPECT_TRUE(script.boxes.empty());
  ASSERT_TRUE(wxTheClipboard->Open());
  wxBitmapDataObject data;
  ASSERT_TRUE(wxTheClipboard->GetData(data));
  wxTheClipboard->Close();
  const wxImage image = data.GetBitmap().ConvertToImage();
  ASSERT_EQ(image.GetWidth(), 512);
  const std::vector<uint8_t> expected = main_panel_test::Pixels(*host.Texture());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.GetData()));
  // Other programs receive the PNG and nothing after it, the same bytes from a second copy.
  const std::vector<unsigned char> bytes = guitest::ClipboardPng();
  EXPECT_EQ(guitest::PngLength(bytes), bytes.size());
  host.panel->CopyTexture();
  EXPECT_EQ(guitest::ClipboardPng(), bytes);
}

TEST(MainPanel, EachCopiedMapIsExactlyItsPngEveryTime) {
  PanelHost host(1);
  host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
  host.panel->SelectTab(1);
  guitest::Pump(200);
  ModalScript script;
  for (int map = 0; map < 4; ++map) {
    host.panel->CopyMap(map);
    const std::vector<unsigned char> bytes = guitest::ClipboardPng();
    ASSERT_FALSE(bytes.empty()) << map;
    EXPECT_EQ(guitest::PngLength(bytes), bytes.size()) << map;
    host.panel->CopyMap(map);
    EXPECT_EQ(guitest::ClipboardPng(), bytes) << map;
  }
  EXPECT_TRUE(script.boxes.empty());
}

TEST(MainPanel, ClosingWithUnsavedWorkAsksAndCancelKeepsEverything) {
  const std::string folder = guitest::TemporaryFolder();
  PanelHost host(1);
  host.TextureTab()->SetModified(true);
  {
    ModalScript script;
    script.answers = {wxCANCEL};
    EXPECT_FALSE(host.panel->SaveSettings(false));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, "Save Texture");
    EXPECT_FALSE(ConfigText(1).Contains("WindowWidth"));
  }
  {
    // Yes, then a cancelled save dialog: the window stays open and the work stays unsaved.
    ModalScript script;
    script.answers = {wxYES};
    EXPECT_FALSE(host.panel->SaveSettings(false));
    EXPECT_TRUE(host.TextureTab()->IsModified());
  }
  ModalScript script;
  script.answers = {wxNO};
  EXPECT_TRUE(host.panel->SaveSettings(false));
  EXPECT_FALSE(host.TextureTab()->IsModified());
}

TEST(MainPanel, PluginAsksOnlyAboutTheMapsAndWritesItsKeysInOrder) {
  TImageMaskPair pair;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(pair, 256, 256, nullptr, 0, nullptr, 0, 40, 50, 60, nullptr, 0, 255));
  {
    PanelHost host(0, &pair);
    EXPECT_EQ(host.Texture(), pair.image);
    host.TextureTab()->SetModified(true);
    ModalScript script;
    EXPECT_TRUE(host.panel->SaveSettings(true));
    EXPECT_TRUE(script.boxes.empty());
  }
  const wxString text = ConfigText(0);
  const char* order[] = {"ActiveTab=", "JPEGQuality=", "NormalAxisDown=", "NormalAxisRight=", "AntiAlias3DPreview=",
                         "MaxVisualizationAreaMP=", "MapSuffixDiffuse=", "MapSuffixNormal=",
                         "MapSuffixDisplacement=", "MapSuffixSpecular=", "WindowPosX="};
  size_t at = 0;
  for (const char* key : order) {
    const size_t found = text.find(key);
    ASSERT_NE(found, wxString::npos) << key;
    EXPECT_GT(found, at) << key;
    at = found;
  }
  TImageMaskPair::Free(pair);
}

TEST(MainPanel, StoredSettingsOutsideTheirRangeFallBack) {
  StoreSettings(0, {{"MaxVisualizationAreaMP", 4096}, {"JPEGQuality", 400}});
  TImageMaskPair pair;
  ASSERT_TRUE(TImageMaskPair::CreateFromHost(pair, 64, 64, nullptr, 0, nullptr, 0, 0, 0, 0, nullptr, 0, 255));
  {
    PanelHost host(0, &pair);
    ModalScript script;
    EXPECT_TRUE(host.panel->SaveSettings(true));
  }
  const wxString text = ConfigText(0);
  EXPECT_TRUE(text.Contains("MaxVisualizationAreaMP=4"));
  EXPECT_TRUE(text.Contains("JPEGQuality=95"));
  TImageMaskPair::Free(pair);
}

// The lines a standalone panel writes when it closes, after it was built over only `stored`.
std::vector<std::string> SettingsWrittenOver(const std::vector<std::pair<const char*, long>>& stored) {
  CreateConfig(ApplicationKeyForHostMode(1), kUserConfigId)->DeleteAll();
  DeleteConfigObjects();
  StoreSettings(1, stored);
  {
    PanelHost host(1);
    ModalScript script;
    EXPECT_EQ(host.Texture()->GetWidth(), 1024u);
    EXPECT_TRUE(host.panel->SaveSettings(true));
  }
  std::vector<std::string> lines;
  std::istringstream text(ConfigText(1).ToStdString());
  for (std::string line; std::getline(text, line);) {
    // Read for the start texture (checked above), written only by a new texture.
    if (line.rfind("LastCanvasWidth=", 0) != 0) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Stored numbers beyond what their readers handle (a damaged or hand-edited file) count as not
// stored: none reaches a sum that overflows, a choice item or a page that does not exist, or
// wraps into range when cut to 32 bits. The panel writes what it writes without a file.
TEST(MainPanel, StoredNumbersBeyondTheirRangesCountAsNotStored) {
  const std::vector<std::string> defaults = SettingsWrittenOver({});
  const std::vector<std::string> hostile = SettingsWrittenOver({{"LastTextureSashPos", 2147483647},
                                                                {"LastMaterialSashPos", -2147483647},
                                                                {"Tiling", 4294967299},
                                                                {"LastPatternGridAutoShow", 9},
                                                                {"LastStraightenAutoShow", 4294967297},
                                                                {"Tiling3D", -1},
                                                                {"3DModel", 4294967298},
                                                                {"RenderDiffuse", 4294967296},
                                                                {"ActiveTab", 4294967297},
                                                                {"JPEGQuality", 4294967391},
                                                                {"NormalAxisDown", 4294967296},
                                                                {"LastCanvasWidth", 4294967328}});
  EXPECT_EQ(hostile, defaults);
}

TEST(MainPanel, PastedSeedFromThe3DTabGoesToTheTextureTab) {
  PanelHost host(1);
  host.panel->SelectTab(1);
  guitest::Pump(100);
  wxImage seed(64, 64);
  for (int i = 0; i < 64 * 64 * 3; ++i) seed.GetData()[i] = uint8_t(i * 7);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(seed)));
  wxTheClipboard->Close();
  host.panel->Notify(9951, 2255, 0);
  guitest::Pump(100);
  EXPECT_EQ(host.panel->GetNotebook()->GetSelection(), 0);
  EXPECT_GE(host.TextureTab()->CurrentSeedIndex(), 0);
  host.panel->Notify(9951, 12345, 0);  // unknown codes do nothing
  host.panel->Notify(42, 2256, 0);     // nor do unknown senders
  EXPECT_EQ(host.panel->GetNotebook()->GetSelection(), 0);
}

TEST(MainPanel, NewTextureIsRefusedWhileGeneratingAndClosingThenIsClean) {
  PanelHost host(1);
  StartLongGeneration(host);
  ASSERT_TRUE(host.TextureTab()->IsGenerating());
  EXPECT_FALSE(host.panel->SetTexture(nullptr, 64, 64, 0));
  EXPECT_EQ(host.Texture()->GetWidth(), kLongGenerationSide);
  ModalScript script;
  script.answers = {wxNO, wxNO};
  EXPECT_TRUE(host.panel->SaveSettings(false));
  EXPECT_FALSE(host.TextureTab()->IsGenerating());
}

}  // namespace

namespace {

TEST(MainPanel, PageSwitchesKeepTheTilingsInStepAndHandOverOnlyAChangedIdleTexture) {
  PanelHost host(1);
  host.TextureTab()->SetTiling(1);
  host.panel->SelectTab(1);
  guitest::Pump(100);
  EXPECT_EQ(host.MaterialTab()->GetTiling(), 1);
  host.MaterialTab()->SetTiling(2);
  host.panel->SelectTab(0);
  guitest::Pump(100);
  EXPECT_EQ(host.TextureTab()->GetTiling(), 2);

  // A generation running while the user leaves the tab: nothing is handed over.
  StartLongGeneration(host);
  ASSERT_TRUE(host.TextureTab()->IsGenerating());
  host.TextureTab()->SetTextureChanged(true);
  host.panel->SelectTab(1);
  guitest::Pump(50);
  EXPECT_TRUE(host.TextureTab()->TakeTextureChanged());  // still waiting for the hand-over
  host.panel->SelectTab(0);
  host.TextureTab()->GenerateOrAbort(false);  // abort
  ASSERT_FALSE(host.TextureTab()->IsGenerating());
  host.panel->SelectTab(1);
  guitest::Pump(50);
  EXPECT_FALSE(host.TextureTab()->TakeTextureChanged());  // handed over
}

// The tabs go before what they use: destroying the window while a generation runs must stop
// the thread before the texture and the worker pool are freed (AddressSanitizer checks).
TEST(MainPanel, DestroyingTheWindowDuringAGenerationIsClean) {
  PanelHost host(1);
  StartLongGeneration(host);
  ASSERT_TRUE(host.TextureTab()->IsGenerating());
}

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The 3D tab's four maps as the viewers show them.
std::vector<std::vector<uint8_t>> PreviewMaps(TThreeDPanel* tab) {
  const TMaterialEngine& engine = tab->GetEngine();
  TBitmap3U8 displacement;
  displacement.Create(engine.GetDisplacementMap().GetWidth(), engine.GetDisplacementMap().GetHeight(), 255);
  displacement.SetFromGrey(engine.GetDisplacementMap());
  return {main_panel_test::Pixels(engine.GetNormalMap()), main_panel_test::Pixels(displacement),
          main_panel_test::Pixels(engine.GetSpecularMap()), main_panel_test::Pixels(engine.GetDiffuseMap())};
}

// Over the preview limit the maps are saved through a full-size engine. Whichever of the
// project's allocations fails (each in turn), the save either says so in one message and
// writes no file for that map, or is whole; every file written is exactly what an undisturbed
// save writes (nothing under another name), and the texture and the 3D tab's maps stay as
// they were.
TEST(MainPanel, EachAllocationOfAFullSizeSaveCanFailAndLosesNothing) {
  PanelHost host(1);
  TBitmap3U8 texture;
  ASSERT_TRUE(texture.Create(96, 80, 255));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 96; ++x) texture.SetPixel(x, y, (x * 7 + y * 3) % 256, (x * y) % 251, (200 - x - y) & 255);
  ASSERT_TRUE(host.panel->SetTexture(static_cast<const uint8_t*>(texture.GetPixels()), 96, 80,
                                     int32_t(texture.GetStride())));
  host.MaterialTab()->SetMaxPreviewPixels(48 * 48);
  host.panel->SelectTab(1);
  ASSERT_TRUE(guitest::WaitUntil([&] { return host.MaterialTab()->GetRegenerations().count > 0; }));
  guitest::Pump(100);
  ASSERT_LT(host.MaterialTab()->GetEngine().GetWorkWidth(), 96u);
  const std::vector<uint8_t> textureBefore = main_panel_test::Pixels(*host.Texture());
  const auto mapsBefore = PreviewMaps(host.MaterialTab());
  const int regenerations = host.MaterialTab()->GetRegenerations().count;
  const char* names[] = {"m_NORMAL.png", "m_DISP.png", "m_SPECULAR.png", "m_DIFFUSE.png"};

  const auto save = [&](const std::string& folder) {
    std::filesystem::create_directories(folder);
    ModalScript script;
    script.files = {{folder + "/m.png", 2}};
    const bool saved = host.panel->SaveMaps(15, true);
    return std::make_pair(saved, script.boxes);
  };
  const std::string base = guitest::TemporaryFolder();
  ASSERT_TRUE(save(base + "/reference").first);
  std::string reference[4];
  for (int i = 0; i < 4; ++i) reference[i] = FileBytes(base + "/reference/" + names[i]);
  long count = 0;
  {
    TAllocationProbe probe;
    ASSERT_TRUE(save(base + "/counted").first);
    count = probe.Count();
  }
  ASSERT_GT(count, 20);
  long failedSaves = 0;
  for (long failAt = 0; failAt < count; ++failAt) {
    SCOPED_TRACE(testing::Message() << "allocation " << failAt << " of " << count);
    const std::string folder = base + "/" + std::to_string(failAt);
    std::pair<bool, std::vector<main_panel_test::SeenBox>> result;
    bool failed = false;
    {
      TAllocationProbe probe(failAt);
      result = save(folder);
      failed = probe.Failed();
    }
    ASSERT_TRUE(failed);
    // Some allocations may fail unnoticed (a 1 x 1 image of a released pyramid): then the
    // save is whole.
    EXPECT_EQ(result.second.size(), result.first ? 0u : 1u);
    if (!result.second.empty()) {
      EXPECT_TRUE(result.second[0].caption.StartsWith("Error Saving")) << result.second[0].caption;
    }
    int written = 0;
    for (int i = 0; i < 4; ++i) {
      if (!std::filesystem::exists(folder + "/" + names[i])) continue;
      ++written;
      EXPECT_EQ(FileBytes(folder + "/" + names[i]), reference[i]) << names[i];
    }
    EXPECT_EQ(written, result.first ? 4 : 3);
    failedSaves += result.first ? 0 : 1;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
              written);
    EXPECT_EQ(host.MaterialTab()->GetEngineInUse(), &host.MaterialTab()->GetEngine());
  }
  EXPECT_GE(failedSaves, 4);  // at least each map's own buffer
  EXPECT_EQ(main_panel_test::Pixels(*host.Texture()), textureBefore);
  EXPECT_EQ(PreviewMaps(host.MaterialTab()), mapsBefore);
  EXPECT_EQ(host.MaterialTab()->GetRegenerations().count, regenerations);
}

// The standalone "Normal Map Preview" setting reaches the 3D tab when the panel is made, and a
// choice changed in the options applies at once: "8-bit" makes the preview's normal map from
// the 8-bit height, floating point from the float height, as a saved normal map always is.
TEST(MainPanel, NormalMapPreviewSettingAndOptionReachThe3DTab) {
  // The float height's normal map for the texture and settings the tab has now.
  const auto floatNormals = [](PanelHost& host) {
    TMaterialEngine reference(nullptr, TMaterialEngineVariant::kStandalone);
    host.MaterialTab()->GetEngine().CopySettingsTo(reference);
    EXPECT_TRUE(reference.SetSource(*host.Texture(), 0, 0));
    EXPECT_EQ(reference.Update(0), 15u);
    return main_panel_test::Pixels(reference.GetNormalMap());
  };
  const auto showMaps = [](PanelHost& host) {
    host.panel->LoadTextureFile(TestPhoto("gravel_512.png"));
    host.panel->SelectTab(1);
    // The texture's maps are made once the tab has taken it (at its size) and no update runs.
    ASSERT_TRUE(guitest::WaitUntil([&] {
      return host.MaterialTab()->GetEngine().GetWorkWidth() == 512 && !host.MaterialTab()->IsRegenerating();
    }));
  };
  for (long stored : {1L, 0L}) {
    SCOPED_TRACE(stored);
    StoreSettings(1, {{"NormalMapPreviewFloatingPoint", stored}});
    PanelHost host(1);
    showMaps(host);
    const auto shown = main_panel_test::Pixels(host.MaterialTab()->GetEngine().GetNormalMap());
    EXPECT_EQ(shown == floatNormals(host), stored == 1);
    if (stored == 1) continue;

    // Floating point chosen in the options: the normal map is made again.
    guitest::ModalAnswerer answerer;
    answerer.QueueDialogDriver([](wxDialog* dialog) {
      guitest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); });
      auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(208));
      ASSERT_NE(choice, nullptr);
      EXPECT_EQ(choice->GetSelection(), 0);
      choice->SetSelection(1);
      guitest::Pump(50);
      guitest::SaveScreenshot(dialog, "main_panel_options_normal_map_preview");
      guitest::ClickWithMouse(dialog->FindWindow(wxID_OK));
      if (!guitest::WaitUntil([dialog] { return !dialog->IsShown(); })) dialog->EndModal(wxID_CANCEL);
    });
    const int regenerations = host.MaterialTab()->GetRegenerations().count;
    host.panel->ShowOptions();
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.MaterialTab()->GetRegenerations().count > regenerations; }));
    EXPECT_EQ(host.MaterialTab()->GetRegenerations().count, regenerations + 1);
    EXPECT_EQ(host.MaterialTab()->GetRegenerations().lastBits, 2u);
    EXPECT_EQ(main_panel_test::Pixels(host.MaterialTab()->GetEngine().GetNormalMap()), floatNormals(host));
  }
}

}  // namespace
