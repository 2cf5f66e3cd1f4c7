/*
 * Tests TOgreWindow inside a real shown frame, holding it on a notebook page as the 3D tab does.
 * Rendered frames are read back through PhotographForHelp and checked pixel by pixel against the
 * background colour, the light's side and the map colours. Synthetic mouse events go through the
 * canvas's handler to check the turn, flick, tilt, light, wheel and double-click rules. Broken
 * set-ups, such as an empty plug-in folder, no assets or shaders that fail to compile, must leave
 * a disabled preview whose operations succeed without effect. Each test builds a new frame, and
 * TearDown destroys it and pumps events so that the engine goes too.
 */
#include "ui/material3d/ogre_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "imaging/bitmap1.h"
#include "imaging/bitmap3.h"
#include "material/material_engine.h"
#include "material/normal_map.h"
#include "synthesis/processing_context.h"
#include "ui/test_support/gui_test.h"

namespace {

namespace fs = std::filesystem;

void SetFolder(wchar_t (&field)[TProcessingContext::kFolderLength], const fs::path& folder) {
  const wxString text = wxString::FromUTF8(folder.string() + "/");
  // A trailing slash is added, and at most one wide character fewer than the field's length is
  // copied.
  wcsncpy(field, text.wc_str(), TProcessingContext::kFolderLength - 1);
}

fs::path InstalledBase() {
  const char* base = std::getenv("QUILTORA_BASE_DIR");
  // QUILTORA_BASE_DIR overrides the build folder's share/quiltora.
  return base != nullptr ? fs::path(base) : fs::path(QUILTORA_BINARY_DIR) / "share/quiltora";
}

// A copy of the installed assets under a new base folder; `edit` may change it.
fs::path CopyOfAssets(const std::string& baseName) {
  // u8path reads the name as UTF-8, so a folder with an accent gets the right name on every
  // platform.
  const fs::path base = fs::path(guitest::TemporaryFolder()) / fs::u8path(baseName);
  fs::create_directories(base);
  fs::copy(InstalledBase() / "assets", base / "assets", fs::copy_options::recursive);
  return base;
}

// An RGB picture of the render window's current contents.
struct TFrame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // Pixels are row-major at three bytes each, with no row padding, as ReadBack copies them.
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // Weights of 3, 6 and 1 tenths: (100, 100, 100) gives 100.
  int Luma(int x, int y) const { return (At(x, y)[0] * 3 + At(x, y)[1] * 6 + At(x, y)[2]) / 10; }
  bool IsBackground(int x, int y) const {
    // The clear colour is (13, 13, 15), which the first test expects exactly at the corners. A
    // tolerance of 2 absorbs anti-aliased edges.
    return std::abs(At(x, y)[0] - 13) <= 2 && std::abs(At(x, y)[1] - 13) <= 2 && std::abs(At(x, y)[2] - 15) <= 2;
  }
  void Save(const std::string& name) const {
    wxImage image(width, height);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    const fs::path folder = fs::path(QUILTORA_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    // The pictures go to the build folder for inspection, and no test reads them back.
    image.SaveFile((folder / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
  }
};

// Renders one frame and reads it back from the graphics card (as quick help does).
TFrame ReadBack(TOgreWindow* preview) {
  wxImage picture;
  EXPECT_TRUE(preview->PhotographForHelp(picture));
  TFrame frame;
  // On failure the frame stays 0 by 0, so the pixel loops in the tests do not run.
  if (!picture.IsOk()) return frame;
  frame.width = picture.GetWidth();
  frame.height = picture.GetHeight();
  frame.rgb.assign(picture.GetData(), picture.GetData() + static_cast<size_t>(frame.width) * frame.height * 3);
  return frame;
}

// The four maps of the 3D tab's defaults for a photo.
struct TMaps {
  explicit TMaps(TProcessingContext* context) : engine(context) {}
  TMaterialEngine engine;

  bool Make(const std::string& photo) {
    TBitmap3U8 source;
    if (source.LoadFile(photo.c_str(), 255, nullptr) != 0) return false;
    engine.SetTiling(true, true);
    engine.SetInvert(false);
    engine.SetEqualize(false);
    engine.SetDetail(0.05f, 0.15f, 0.30f, 0.85f);
    engine.SetNormalIntensity(0.5f);
    engine.SetDisplacementDepth(1.0f);
    engine.SetSpecularIntensity(0.0f);
    engine.SetSpecularContrast(1.0f);
    engine.SetSpecularNoise(0.0f);
    engine.SetMetallicness(0.0f);
    engine.SetLightingEqualization(0.0f);
    return engine.SetSource(source, 0, 0) && engine.Update(0) == 15;
  }
  bool Upload(TOgreWindow* preview) {
    // This returns SetMaps's result, which is false only for a normal and height size mismatch.
    return preview->SetMaps(&engine.GetDiffuseMap(), &engine.GetNormalMap(), &engine.GetDisplacementMap(),
                            &engine.GetSpecularMap());
  }
};

class OgreWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The base folder holds the assets; user data goes to a temporary folder.
    SetFolder(context_.baseFolder, InstalledBase());
    SetFolder(context_.userDataFolder, guitest::TemporaryFolder());
  }
  void TearDown() override {
    // Destroy only schedules deletion, and the pump lets it happen before the next test.
    if (frame_ != nullptr) frame_->Destroy();
    guitest::Pump(20);
    // One test points the plug-in folder elsewhere, and clearing it here keeps that from reaching
    // later tests.
    unsetenv("QUILTORA_OGRE_PLUGIN_DIR");
  }

  // The preview on the first page of a notebook in a shown frame, as the 3D tab holds it;
  // waits until its set-up has run.
  TOgreWindow* ShowPreview(int width = 800, int height = 600, bool antiAlias = false) {
    // The first size is a guess, and the exact one is set below once the notebook's tabs have
    // taken their room.
    frame_ = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(width + 40, height + 80));
    auto* notebook = new wxNotebook(frame_, 700);
    auto* page = new wxPanel(notebook, wxID_ANY);
    auto* preview = new TOgreWindow(100, &context_, nullptr, page, 192, true, true, true, antiAlias);
    preview->SetReadyCallback([this](bool ready) {
      ++callbacks_;
      readyReported_ = ready;
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(preview, 1, wxEXPAND);
    page->SetSizer(sizer);
    notebook->AddPage(page, "3D Material");
    frame_->Show();
    // The set-up may take up to 20 seconds to run.
    guitest::WaitUntil([&] { return !preview->IsSetUpPending(); }, 20000);
    // Size the preview exactly, whatever the notebook's tab height.
    guitest::WaitUntil([&] { return preview->GetClientSize().y > 0; });
    const wxSize extra = frame_->GetClientSize() - preview->GetClientSize();
    // extra is the room around the preview, so the preview ends up exactly width by height.
    frame_->SetClientSize(width + extra.x, height + extra.y);
    EXPECT_TRUE(guitest::WaitUntil([&] { return preview->GetClientSize() == wxSize(width, height); }))
        << preview->GetClientSize().x << " x " << preview->GetClientSize().y << " in "
        << frame_->GetClientSize().x << " x " << frame_->GetClientSize().y;
    // Without this, RenderFrame and PhotographForHelp do nothing.
    preview->SetActive(true);
    return preview;
  }

  TOgreWindow* ReadyPreviewWithSphere() {
    TOgreWindow* preview = ShowPreview();
    EXPECT_TRUE(preview->IsReady());
    EXPECT_TRUE(preview->LoadModel((InstalledBase() / "assets" / "sphere.mesh").wstring()));
    // LoadModel starts the timer, and stopping it keeps frames and orientations still.
    preview->EnableAnimation(false);
    return preview;
  }

  TProcessingContext context_;
  wxFrame* frame_ = nullptr;
  int callbacks_ = 0;
  bool readyReported_ = false;
};

// Mean brightness of the model's pixels in the left and the right half of its extent.
void ModelHalves(const TFrame& frame, double& left, double& right, double& coverage) {
  int minX = frame.width;
  int maxX = -1;
  // With no model pixels, coverage is 0 and both halves come out 0.
  int count = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (!frame.IsBackground(x, y)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        ++count;
      }
  coverage = static_cast<double>(count) / (static_cast<double>(frame.width) * frame.height);
  // A model spanning x = 200 to 600 splits at 400, and x = 401 and beyond count as right.
  const int middle = (minX + maxX) / 2;
  double sums[2] = {};
  int counts[2] = {};
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (!frame.IsBackground(x, y)) {
        sums[x > middle] += frame.Luma(x, y);
        ++counts[x > middle];
      }
  left = counts[0] != 0 ? sums[0] / counts[0] : 0.0;
  right = counts[1] != 0 ? sums[1] / counts[1] : 0.0;
}

// Mean colour of a 21 x 21 square at the frame's centre.
std::vector<double> CentreColour(const TFrame& frame) {
  std::vector<double> mean(3, 0.0);
  for (int y = frame.height / 2 - 10; y <= frame.height / 2 + 10; ++y)
    for (int x = frame.width / 2 - 10; x <= frame.width / 2 + 10; ++x)
      for (int c = 0; c < 3; ++c) mean[c] += frame.At(x, y)[c] / 441.0;
  return mean;
}

TEST_F(OgreWindowTest, RendersTheMaterialMapsOnEachLitModel) {
  TOgreWindow* preview = ShowPreview();
  ASSERT_TRUE(preview->IsReady());
  EXPECT_EQ(callbacks_, 1);
  EXPECT_TRUE(readyReported_);
  TMaps maps(&context_);
  ASSERT_TRUE(maps.Make(QUILTORA_TESTDATA_DIR "/ground_1024.png"));
  for (const char* model : {"sphere", "cylinder", "cube"}) {
    SCOPED_TRACE(model);
    ASSERT_TRUE(preview->LoadModel((InstalledBase() / "assets" / (std::string(model) + ".mesh")).wstring()));
    preview->EnableAnimation(false);
    ASSERT_TRUE(maps.Upload(preview));
    // A 1024 by 1024 photo gives 3 mip-maps.
    EXPECT_EQ(preview->GetMipMapCount(), 3);
    ASSERT_TRUE(preview->SetRenderParams(192, true, true, true, false));
    const TFrame grey = ReadBack(preview);
    grey.Save(std::string("preview_") + model + "_grey");
    ASSERT_EQ(grey.width, 800);
    ASSERT_EQ(grey.height, 600);
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
      EXPECT_EQ(grey.At(x, y)[0], 13);
      EXPECT_EQ(grey.At(x, y)[1], 13);
      EXPECT_EQ(grey.At(x, y)[2], 15);
    }
    double left = 0;
    double right = 0;
    double coverage = 0;
    ModelHalves(grey, left, right, coverage);
    EXPECT_GT(coverage, 0.05);
    // The light defaults to (-1, 1, 2), up and to the left, so the left half must be brighter by
    // more than 5.
    EXPECT_GT(left, right + 5.0) << "the light is at the upper left";

    // A grey level of 0 shows the diffuse map, so the centre's colour must move by more than 10
    // summed over the channels.
    ASSERT_TRUE(preview->SetRenderParams(0, true, true, true, false));
    const TFrame diffuse = ReadBack(preview);
    diffuse.Save(std::string("preview_") + model + "_diffuse");
    const std::vector<double> a = CentreColour(grey);
    const std::vector<double> b = CentreColour(diffuse);
    EXPECT_GT(std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]), 10.0);
  }
}

// The normal map's axes: red along +u (right on the model's front), green along +v (down).
TEST_F(OgreWindowTest, NormalMapAxesFollowTheTextureDirections) {
  // The flat height map of 128 keeps the relief offset from moving the texture, so only the normal
  // map changes the shading.
  TOgreWindow* preview = ReadyPreviewWithSphere();
  const uint32_t side = 256;
  TBitmap3U8 grey;
  ASSERT_TRUE(grey.Create(side, side, 255));
  grey.Fill(192, 192, 192);
  TBitmap1Core<unsigned char> flat;
  ASSERT_TRUE(flat.Create(side, side, 255));
  // The fill covers side rows of the full stride, padding included.
  std::fill(flat.GetPixels(), flat.GetPixels() + static_cast<size_t>(side) * flat.GetStride(), 128);
  // Centre brightness with a ramp whose surface faces (faceU, faceV): its height falls
  // that way.
  auto centreFacing = [&](int faceU, int faceV) {
    TBitmap1Core<float> height;
    EXPECT_TRUE(height.Create(side, side, 255.0f));
    for (uint32_t y = 0; y < side; ++y)
      for (uint32_t x = 0; x < side; ++x)
        height.RowPtr(y)[x] = 128.0f - 0.2f * (faceU * static_cast<float>(x) + faceV * static_cast<float>(y));
    THalfFloatRGBStore copy;
    TBitmap3U8 normal;
    EXPECT_TRUE(copy.Create(side, side));
    EXPECT_TRUE(normal.Create(side, side, 255));
    CalcNormalMap(&copy, normal, height, 1.0f);
    EXPECT_TRUE(preview->SetMaps(&grey, &normal, &flat, &grey));
    // Relief on and the other two flags off, so the centre's brightness comes from the normal map
    // and the light.
    EXPECT_TRUE(preview->SetRenderParams(192, true, false, false, false));
    const std::vector<double> colour = CentreColour(ReadBack(preview));
    return colour[0] + colour[1] + colour[2];
  };
  // The light is up and to the left of the camera; -v is up and -u left on the front.
  EXPECT_GT(centreFacing(0, -1), centreFacing(0, 1) + 10.0) << "facing -v must face the light above";
  EXPECT_GT(centreFacing(-1, 0), centreFacing(1, 0) + 10.0) << "facing -u must face the light on the left";
}

TEST_F(OgreWindowTest, MipMapCountFallsWithTheMapArea) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  struct TCase {
    uint32_t width, height;
    int mipMaps;
  };
  // The sizes run from large counts to small, so each SetMaps must recreate the textures rather
  // than blit into them.
  for (const TCase& c : {TCase{1024, 1024, 3}, TCase{2048, 2048, 1}, TCase{4096, 2048, 0}}) {
    TBitmap3U8 colour;
    TBitmap1Core<unsigned char> height;
    ASSERT_TRUE(colour.Create(c.width, c.height, 255));
    ASSERT_TRUE(height.Create(c.width, c.height, 255));
    colour.Fill(128, 128, 255);
    EXPECT_TRUE(preview->SetMaps(&colour, &colour, &height, &colour));
    EXPECT_EQ(preview->GetMipMapCount(), c.mipMaps) << c.width << " x " << c.height;
  }
  // Without all four maps the count stays.
  TBitmap3U8 small;
  ASSERT_TRUE(small.Create(64, 64, 255));
  // The count stays at 0 from the 4096 by 2048 case, since only the diffuse map comes.
  EXPECT_TRUE(preview->SetMaps(&small, nullptr, nullptr, nullptr));
  EXPECT_EQ(preview->GetMipMapCount(), 0);
}

// A map of the same size replaces the texture's pixels; the mip-maps the distant model
// shows must follow.
TEST_F(OgreWindowTest, ANewMapOfTheSameSizeReplacesEveryMipMap) {
  // At 1024 by 1024 with 3 mip-maps the second SetMaps takes the blit path, and the centre must
  // turn from red to blue.
  TOgreWindow* preview = ReadyPreviewWithSphere();
  TBitmap3U8 colour;
  TBitmap3U8 normal;
  TBitmap1Core<unsigned char> height;
  ASSERT_TRUE(colour.Create(1024, 1024, 255));
  ASSERT_TRUE(normal.Create(1024, 1024, 255));
  ASSERT_TRUE(height.Create(1024, 1024, 255));
  normal.Fill(128, 128, 255);
  // A grey level of 0 shows the diffuse map, and relief and specular are off.
  ASSERT_TRUE(preview->SetRenderParams(0, false, false, false, false));
  for (const auto& [r, b] : {std::pair{220, 0}, std::pair{0, 220}}) {
    colour.Fill(r, 0, b);
    ASSERT_TRUE(preview->SetMaps(&colour, &normal, &height, &colour));
    const std::vector<double> centre = CentreColour(ReadBack(preview));
    EXPECT_EQ(centre[0] > centre[2], r > b) << centre[0] << ", " << centre[1] << ", " << centre[2];
  }
}

TEST_F(OgreWindowTest, NormalAndHeightMapsOfDifferentSizesUploadNothing) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  TBitmap3U8 colour;
  TBitmap1Core<unsigned char> height;
  ASSERT_TRUE(colour.Create(256, 256, 255));
  ASSERT_TRUE(height.Create(256, 128, 255));
  // A 256 by 128 height map against a 256 by 256 normal map fails before any upload, so not even
  // the diffuse texture exists.
  EXPECT_FALSE(preview->SetMaps(&colour, &colour, &height, &colour));
  EXPECT_EQ(Ogre::TextureManager::getSingleton().getByName("DiffuseTexture", Ogre::RGN_DEFAULT), nullptr);
}

// Sends a mouse event to the canvas, as the toolkit would.
void Mouse(TOgreWindow* preview, wxEventType type, int x, int y, bool left = false, bool right = false,
           bool middle = false, bool control = false, int wheel = 0) {
  // The fields are set directly, and a wheel delta of 120 makes one notch of 120 equal r = 1.
  wxMouseEvent event(type);
  event.m_x = x;
  event.m_y = y;
  event.m_leftDown = left;
  event.m_rightDown = right;
  event.m_middleDown = middle;
  event.m_controlDown = control;
  event.m_wheelRotation = wheel;
  event.m_wheelDelta = 120;
  event.SetEventObject(preview->GetCanvas());
  preview->GetCanvas()->GetEventHandler()->ProcessEvent(event);
}

TEST_F(OgreWindowTest, LeftDragTurnsAndAQuickOneFlicks) {
  TOgreWindow* preview = ShowPreview(500, 400);
  ASSERT_TRUE(preview->LoadModel((InstalledBase() / "assets" / "sphere.mesh").wstring()));
  ASSERT_TRUE(preview->IsAnimating());
  // A drag of 5 pixels only turns the model and stops the animation.
  const Ogre::Quaternion before = preview->GetModelNode()->getOrientation();
  Mouse(preview, wxEVT_LEFT_DOWN, 200, 200, true);
  EXPECT_FALSE(preview->IsAnimating());
  Mouse(preview, wxEVT_MOTION, 205, 200, true);
  Mouse(preview, wxEVT_LEFT_UP, 205, 200);
  EXPECT_FALSE(preview->IsAnimating());
  // 5 pixels miss the flick's 10-pixel threshold, so the speed stays at 3.
  EXPECT_FLOAT_EQ(preview->GetSpinSpeed(), 3.0f);
  const Ogre::Radian turned = (before.Inverse() * preview->GetModelNode()->getOrientation()).getYaw();
  EXPECT_NEAR(turned.valueDegrees(), 5.0 / 500 * 60, 1e-3);
  // 50 pixels to the right at once: a flick.
  Mouse(preview, wxEVT_LEFT_DOWN, 200, 200, true);
  Mouse(preview, wxEVT_MOTION, 250, 200, true);
  Mouse(preview, wxEVT_LEFT_UP, 250, 200);
  // 50 pixels on a 500-wide canvas, released at once, set the flick speed.
  EXPECT_NEAR(preview->GetSpinSpeed(), 9.6f, 1e-5);
  EXPECT_TRUE(preview->IsAnimating());
  EXPECT_TRUE(preview->IsAnimationTimerRunning());
}

TEST_F(OgreWindowTest, TiltStaysWithinNinetyDegrees) {
  TOgreWindow* preview = ShowPreview(500, 400);
  ASSERT_TRUE(preview->LoadModel((InstalledBase() / "assets" / "sphere.mesh").wstring()));
  for (int direction : {1, -1}) {
    Mouse(preview, wxEVT_LEFT_DOWN, 250, 200, true);
    // Each 60-pixel step on a 500-wide canvas asks for 7.2 degrees, 288 in all, and the tilt must
    // stop at 90.
    for (int step = 1; step <= 40; ++step) Mouse(preview, wxEVT_MOTION, 250, 200 + direction * step * 60, true);
    const float pitch = preview->GetPivotNode()->getOrientation().getPitch().valueDegrees();
    EXPECT_NEAR(pitch, direction * 90.0f, 1e-2);
    Mouse(preview, wxEVT_LEFT_UP, 250, 200 + direction * 2400);
  }
}

TEST_F(OgreWindowTest, WheelAndDoubleClickMoveTheCamera) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  // One notch in from the default z of 2.
  Mouse(preview, wxEVT_MOUSEWHEEL, 400, 300, false, false, false, false, 120);
  EXPECT_NEAR(preview->GetCameraPosition().z, 1.8153846f, 1e-5);
  preview->ResetCamera();
  Mouse(preview, wxEVT_MOUSEWHEEL, 400, 300, false, false, false, false, -120);
  EXPECT_NEAR(preview->GetCameraPosition().z, 2.1846154f, 1e-5);
  // 100 notches reach either limit, 5 outward and 0.71 inward.
  for (int i = 0; i < 100; ++i) Mouse(preview, wxEVT_MOUSEWHEEL, 400, 300, false, false, false, false, -120);
  EXPECT_FLOAT_EQ(preview->GetCameraPosition().z, 5.0f);
  for (int i = 0; i < 100; ++i) Mouse(preview, wxEVT_MOUSEWHEEL, 400, 300, false, false, false, false, 120);
  EXPECT_FLOAT_EQ(preview->GetCameraPosition().z, 0.71f);
  // From 0.71 the double-click jumps to 2, then back to 0.71, and again to 2.
  Mouse(preview, wxEVT_LEFT_DCLICK, 400, 300, true);
  EXPECT_FLOAT_EQ(preview->GetCameraPosition().z, 2.0f);
  Mouse(preview, wxEVT_LEFT_DCLICK, 400, 300, true);
  EXPECT_FLOAT_EQ(preview->GetCameraPosition().z, 0.71f);
  Mouse(preview, wxEVT_LEFT_DCLICK, 400, 300, true);
  EXPECT_FLOAT_EQ(preview->GetCameraPosition().z, 2.0f);
}

TEST_F(OgreWindowTest, RightDragToTheCornersPutsTheLightAtTheLimits) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  Mouse(preview, wxEVT_RIGHT_DOWN, 400, 300, false, true);
  // The press alone moves the light from its default to the centre's (0, 0, 2).
  EXPECT_EQ(preview->GetLightPosition(), Ogre::Vector3(0, 0, 2));
  Mouse(preview, wxEVT_MOTION, 800, 0, false, true);
  EXPECT_EQ(preview->GetLightPosition(), Ogre::Vector3(2, 2, 2));
  // Beyond the canvas the light stays at the limit of plus or minus 2.
  Mouse(preview, wxEVT_MOTION, -300, 900, false, true);
  EXPECT_EQ(preview->GetLightPosition(), Ogre::Vector3(-2, -2, 2));
  Mouse(preview, wxEVT_RIGHT_UP, -300, 900);
  // Ctrl with the left button moves the light too.
  Mouse(preview, wxEVT_LEFT_DOWN, 600, 150, true, false, false, true);
  // (600, 150) on 800 by 600 is a quarter of the way in from the top right corner, which gives (1,
  // 1).
  EXPECT_EQ(preview->GetLightPosition(), Ogre::Vector3(1, 1, 2));
  Mouse(preview, wxEVT_LEFT_UP, 600, 150, false, false, false, true);
  // The release with Ctrl held must still give back the capture.
  EXPECT_FALSE(preview->GetCanvas()->HasCapture());
}

TEST_F(OgreWindowTest, LightLevelIsClampedAndReachesTheLight) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  preview->SetLightLevel(1.5f);
  EXPECT_FLOAT_EQ(preview->GetLightLevel(), 1.0f);
  preview->SetLightLevel(-0.5f);
  EXPECT_FLOAT_EQ(preview->GetLightLevel(), 0.0f);
  // NaN must clamp to 0, like the other out-of-range levels.
  preview->SetLightLevel(std::nanf(""));
  EXPECT_FLOAT_EQ(preview->GetLightLevel(), 0.0f);
  preview->SetLightLevel(0.25f);
  const Ogre::Light* light = Ogre::Root::getSingleton().getSceneManager("SceneManagerInstance")->getLight("Light1");
  EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(light->getSpecularColour(), Ogre::ColourValue(0.25f, 0.25f, 0.25f));
}

TEST_F(OgreWindowTest, EnablingTheAnimationNeverToggles) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  // ReadyPreviewWithSphere has already stopped the timer.
  EXPECT_FALSE(preview->IsAnimationTimerRunning());
  preview->EnableAnimation(false);
  EXPECT_FALSE(preview->IsAnimationTimerRunning());
  preview->EnableAnimation(true);
  preview->EnableAnimation(true);
  EXPECT_TRUE(preview->IsAnimationTimerRunning());
  preview->SetActive(false);
  // Deactivating stops the timer even though animation was enabled.
  EXPECT_FALSE(preview->IsAnimationTimerRunning());
}

TEST_F(OgreWindowTest, AClientUnderTwoPixelsIgnoresTheMouse) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  // A width of 1 is under the 2-pixel minimum, so the light stays at its default.
  preview->GetCanvas()->SetSize(1, 300);
  Mouse(preview, wxEVT_RIGHT_DOWN, 0, 0, false, true);
  Mouse(preview, wxEVT_MOTION, 0, 0, false, true);
  EXPECT_EQ(preview->GetLightPosition(), Ogre::Vector3(-1, 1, 2));
  Mouse(preview, wxEVT_RIGHT_UP, 0, 0);
}

// The disabled preview: gradients from (46, 46, 46) to black at half height and back,
// and four lines of white text.
void ExpectDisabledPicture(TOgreWindow* preview, const std::string& name) {
  // The top and bottom rows and the middle row check the gradient on red alone. Pixels with red
  // and green both over 200 count as text, and more than 200 of them are required.
  preview->Refresh();
  const wxImage picture = guitest::CaptureClientArea(preview);
  guitest::SaveScreenshot(preview, name);
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  EXPECT_NEAR(picture.GetRed(5, 0), 46, 2);
  EXPECT_NEAR(picture.GetRed(5, h / 2), 0, 2);
  EXPECT_NEAR(picture.GetRed(5, h - 1), 46, 2);
  int white = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) white += picture.GetRed(x, y) > 200 && picture.GetGreen(x, y) > 200;
  EXPECT_GT(white, 200) << "the four lines of text";
}

void ExpectOperationsSucceedWithoutEffect(TOgreWindow* preview) {
  EXPECT_FALSE(preview->IsReady());
  // Without a ready engine each setter reports success, and nothing changes in the scene.
  EXPECT_TRUE(preview->LoadModel(L"sphere.mesh"));
  TBitmap3U8 colour;
  ASSERT_TRUE(colour.Create(64, 64, 255));
  EXPECT_TRUE(preview->SetMaps(&colour, &colour, nullptr, &colour));
  EXPECT_TRUE(preview->SetRenderParams(0, true, true, true, true));
  EXPECT_TRUE(preview->SetUVScale(2.0f, 2.0f, true));
  preview->ShowPlaceholderMaterial();
  preview->ClearTextures();
  preview->RenderFrame();
  preview->SetLightLevel(0.5f);
  // The light level is stored even though no light exists.
  EXPECT_FLOAT_EQ(preview->GetLightLevel(), 0.5f);
  EXPECT_EQ(preview->GetRenderWindow(), nullptr);
}

TEST_F(OgreWindowTest, WithoutPlugInsThePreviewIsDisabled) {
  const std::string empty = guitest::TemporaryFolder();
  // An empty folder as the plug-in folder means the engine cannot start.
  setenv("QUILTORA_OGRE_PLUGIN_DIR", empty.c_str(), 1);
  TOgreWindow* preview = ShowPreview(500, 400);
  EXPECT_EQ(callbacks_, 0) << "the set-up ended in the constructor";
  ExpectDisabledPicture(preview, "preview_disabled_no_plugins");
  ExpectOperationsSucceedWithoutEffect(preview);
}

TEST_F(OgreWindowTest, WithoutTheMainMaterialThePreviewIsDisabled) {
  // An empty base folder has no assets, so the main material is missing. The set-up reports once
  // that it is not ready, and the canvas hides so the disabled picture shows.
  SetFolder(context_.baseFolder, guitest::TemporaryFolder());
  TOgreWindow* preview = ShowPreview(500, 400);
  EXPECT_EQ(callbacks_, 1);
  EXPECT_FALSE(readyReported_);
  EXPECT_FALSE(preview->GetCanvas()->IsShown());
  ExpectDisabledPicture(preview, "preview_disabled_no_material");
  ExpectOperationsSucceedWithoutEffect(preview);
}

TEST_F(OgreWindowTest, ProgramsThatDoNotCompileDisableThePreview) {
  const fs::path base = CopyOfAssets("broken");
  // The fragment shader is overwritten with code that cannot compile, in a copy of the assets so
  // the installed ones are untouched.
  std::ofstream(base / "assets" / "relief_lighting.frag") << "#version 120\nvoid main() { nonsense; }\n";
  SetFolder(context_.baseFolder, base);
  TOgreWindow* preview = ShowPreview(500, 400);
  EXPECT_FALSE(preview->IsReady());
  EXPECT_FALSE(readyReported_);
}

TEST_F(OgreWindowTest, AnInstallationFolderWithAnAccentWorks) {
  // The base folder's name has an accent, and both the set-up and the mesh's wide path must cope
  // with it.
  const fs::path base = CopyOfAssets("Programme é");
  SetFolder(context_.baseFolder, base);
  TOgreWindow* preview = ShowPreview(400, 300);
  EXPECT_TRUE(preview->IsReady());
  EXPECT_TRUE(preview->LoadModel(wxString::FromUTF8((base / "assets" / "cube.mesh").string())));
}

TEST_F(OgreWindowTest, PreviewsComeAndGoCleanlyOneAtATime) {
  for (int round = 0; round < 2; ++round) {
    TOgreWindow* preview = ReadyPreviewWithSphere();
    ASSERT_TRUE(preview->IsReady()) << "round " << round;
    // A second preview while one lives is not ready.
    auto* second = new TOgreWindow(101, &context_, nullptr, preview->GetParent(), 0, true, true, true, false);
    EXPECT_FALSE(second->IsSetUpPending());
    EXPECT_FALSE(second->IsReady());
    second->Destroy();
    frame_->Destroy();
    frame_ = nullptr;
    guitest::Pump(20);
    // Destroying the frame with the last preview must shut the engine's root down, so the next
    // round starts it anew.
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
  }
}

TEST_F(OgreWindowTest, AntiAliasingAsksTheCanvasForSamples) {
  TOgreWindow* preview = ShowPreview(400, 300, true);
  ASSERT_TRUE(preview->IsReady());
  // With anti-aliasing on, the render window has 4 samples.
  EXPECT_EQ(preview->GetRenderWindow()->getFSAA(), 4u);
  EXPECT_TRUE(preview->LoadModel((InstalledBase() / "assets" / "sphere.mesh").wstring()));
  preview->EnableAnimation(false);
  preview->ShowPlaceholderMaterial();
  ReadBack(preview).Save("preview_anti_aliased");
}

// At any display scale (GDK_SCALE: the test also runs at 2) the scene fills the preview's
// pixels: the picture has the display's size of the client area, the model at its centre.
TEST_F(OgreWindowTest, TheModelIsCentredInThePreviewAtTheDisplaysScale) {
  // The frame's size must be the logical client size times the scale, and the model's extent must
  // be centred within 3 percent each way.
  TOgreWindow* preview = ShowPreview(400, 300);
  ASSERT_TRUE(preview->IsReady());
  ASSERT_TRUE(preview->LoadModel((InstalledBase() / "assets" / "sphere.mesh").wstring()));
  preview->EnableAnimation(false);
  preview->ShowPlaceholderMaterial();
  const TFrame frame = ReadBack(preview);
  frame.Save("preview_at_scale_" + std::to_string(static_cast<int>(preview->GetContentScaleFactor())));
  const double scale = preview->GetContentScaleFactor();
  ASSERT_EQ(frame.width, static_cast<int>(400 * scale));
  ASSERT_EQ(frame.height, static_cast<int>(300 * scale));
  int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (!frame.IsBackground(x, y)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, minX);
  EXPECT_NEAR((minX + maxX) / 2.0, frame.width / 2.0, frame.width * 0.03);
  EXPECT_NEAR((minY + maxY) / 2.0, frame.height / 2.0, frame.height * 0.03);
}

TEST_F(OgreWindowTest, PlaceholderMaterialGivesWayToTheMaps) {
  TOgreWindow* preview = ReadyPreviewWithSphere();
  preview->ShowPlaceholderMaterial();
  Ogre::Entity* entity =
      Ogre::Root::getSingleton().getSceneManager("SceneManagerInstance")->getEntity("Object");
  // The placeholder is on, and ModelHalves below checks that it still covers the model.
  EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "Quiltora/CurtainFill");
  const TFrame placeholder = ReadBack(preview);
  placeholder.Save("preview_placeholder");
  double left = 0;
  double right = 0;
  double coverage = 0;
  ModelHalves(placeholder, left, right, coverage);
  EXPECT_GT(coverage, 0.05);
  TBitmap3U8 colour;
  ASSERT_TRUE(colour.Create(64, 64, 255));
  // Even a diffuse map alone brings the main material back.
  EXPECT_TRUE(preview->SetMaps(&colour, nullptr, nullptr, nullptr));
  EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "Quiltora/OffsetMapping/Specular");
  preview->ClearTextures();
  // After ClearTextures the named diffuse texture is gone from the engine.
  EXPECT_EQ(Ogre::TextureManager::getSingleton().getByName("DiffuseTexture", Ogre::RGN_DEFAULT), nullptr);
}

}  // namespace
