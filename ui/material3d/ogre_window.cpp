// TOgreWindow: construction, the deferred set-up, painting and destruction.
#include "ui/material3d/ogre_window.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <system_error>

#include <wx/dcbuffer.h>
#include <wx/glcanvas.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/utf8_path.h"
#include "synthesis/processing_context.h"
#include "ui/material3d/directx_probe.h"
#include "ui/material3d/preview_cursors.h"
#include "ui/material3d/preview_rules.h"

namespace {

// A folder and a file or folder name below it, with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The engine log is written only where the user has created "quiltora3d.log": in the
// user folder, else in the temporary folder. Empty: no log file.
std::string LogFileName(const std::string& userFolder) {
  const std::string inUserFolder = JoinPath(userFolder, "quiltora3d.log");
  if (!userFolder.empty() && FileExists(inUserFolder)) return inUserFolder;
  std::error_code error;
  const std::string inTemporary = (std::filesystem::temp_directory_path(error) / "quiltora3d.log").string();
  return !error && FileExists(inTemporary) ? inTemporary : std::string();
}

// OGRE's own plug-in folder, unless the environment names another.
std::string PluginFolder() {
  const char* folder = std::getenv("QUILTORA_OGRE_PLUGIN_DIR");
  return folder != nullptr && *folder != '\0' ? folder : QUILTORA_OGRE_PLUGIN_DIR;
}

// Loads an engine plug-in; false when it is missing or fails. A missing file is not
// handed to the engine, which leaks its library record when the load throws.
bool LoadPlugin(Ogre::Root* root, const std::string& folder, const std::string& name) {
  if (!FileExists(JoinPath(folder, name + ".so"))) return false;
  try {
    root->loadPlugin(JoinPath(folder, name));
  } catch (...) {
    return false;
  }
  return true;
}

// Samples per pixel for anti-aliasing: the digits of the last value the render system
// offers for "Anti aliasing" (else "FSAA"); 0 when there is none.
int AntiAliasSamples(Ogre::RenderSystem* renderSystem) {
  const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
  auto option = options.find("Anti aliasing");
  if (option == options.end()) option = options.find("FSAA");
  if (option == options.end() || option->second.possibleValues.empty()) return 0;
  const std::string digits = FirstDigitRun(option->second.possibleValues.back());
  return digits.empty() ? 0 : std::atoi(digits.c_str());
}

// The four lines of the disabled preview; the blanks are part of the texts.
const char* const kDisabledText[4] = {
    "3D Preview is disabled because your graphics card",
    "    reports it does not support Shader Model 2.0.",
    "  If your card is not very old, this might be fixed",
    "      by installing the latest drivers and DirectX.",
};

}  // namespace

wxBEGIN_EVENT_TABLE(TOgreWindow, wxPanel)
  EVT_PAINT(TOgreWindow::OnPaint)
  EVT_ERASE_BACKGROUND(TOgreWindow::OnEraseBackground)
  EVT_SIZE(TOgreWindow::OnSize)
  EVT_TIMER(TOgreWindow::kAnimationTimerId, TOgreWindow::OnAnimationTimer)
  EVT_MOUSE_EVENTS(TOgreWindow::OnMouse)
  EVT_MOUSE_CAPTURE_LOST(TOgreWindow::OnMouseCaptureLost)
  EVT_ENTER_WINDOW(TOgreWindow::OnEnterWindow)
  EVT_LEAVE_WINDOW(TOgreWindow::OnLeaveWindow)
wxEND_EVENT_TABLE()

TOgreWindow::TOgreWindow(wxWindowID id, TProcessingContext* context, TGenericObserver* listener, wxWindow* parent,
                         unsigned greyLevel, bool relief, bool reliefAgain, bool specular, bool antiAlias)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      context_(context),
      listener_(listener),
      animationTimer_(this, kAnimationTimerId),
      greyLevel_(greyLevel),
      relief_(relief),
      reliefAgain_(reliefAgain),
      specular_(specular),
      antiAlias_(antiAlias) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(wxSize(1, 1));  // the owner's sizer decides the size, also without a canvas
  idleCursor_ = CreateOpenHandCursor();
  rotateCursor_ = CreateClosedHandCursor();
  panCursor_ = std::make_unique<wxCursor>(wxCURSOR_SIZING);
  lightCursor_ = CreateLightBulbCursor();
  SetCursor(*idleCursor_);
  // The engine renders through GLX onto the canvas's X window, and the toolkit's GL canvas
  // knows no other kind of window: on a display other than X11 (a host's GTK on Wayland) the
  // pane says so, and neither the engine nor the canvas is made.
  if (wxGetDisplayInfo().type != wxDisplayX11) ShowNeedsX11Line();
  else if (StartEngine() && ChooseRenderSystem()) CreateCanvas();
  else ReleaseEngine();
}

TOgreWindow::~TOgreWindow() {
  animationTimer_.Stop();
  ready_ = false;
  active_ = false;
  ReleaseEngine();
}

bool TOgreWindow::StartEngine() {
  // One root per process: a second preview while one lives is not ready.
  if (Ogre::Root::getSingletonPtr() != nullptr) return false;
  const std::string userFolder = context_ != nullptr ? WideToUtf8(context_->userDataFolder) : std::string();
  const std::string logName = LogFileName(userFolder);
  try {
    // Made before the root, or the root's own log writes every line to the console.
    logManager_ = new Ogre::LogManager();
    logManager_->createLog(logName, true, false, logName.empty());
    root_ = new Ogre::Root("", "", logName);
  } catch (...) {
    return false;
  }
  return true;
}

bool TOgreWindow::ChooseRenderSystem() {
  const std::string pluginFolder = PluginFolder();
  uint32_t version = 0;
  wchar_t text[10];
  if (ProbeDirectXVersion(&version, text, 10) == S_OK) {
    Ogre::LogManager::getSingleton().logMessage("DirectX version: " + WideToUtf8(text), Ogre::LML_NORMAL);
    if (version >= 0x90000) {
      if (LoadPlugin(root_, pluginFolder, "RenderSystem_Direct3D9")) {
        renderSystem_ = root_->getRenderSystemByName("Direct3D9 Rendering Subsystem");
        if (renderSystem_ != nullptr) renderSystemKind_ = 2;
      }
    }
  }
  if (renderSystem_ == nullptr) {
    if (LoadPlugin(root_, pluginFolder, "RenderSystem_GL"))
      renderSystem_ = root_->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (renderSystem_ == nullptr) return false;
    renderSystemKind_ = 1;
  }
  // There is no Cg program manager on this platform: the programs are GLSL.
  try {
    root_->setRenderSystem(renderSystem_);
    root_->initialise(false, "OGRE Render Window");
  } catch (...) {
    return false;
  }
  return true;
}

void TOgreWindow::ShowNeedsX11Line() {
  needsX11Line_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  needsX11Line_->SetForegroundColour(*wxWHITE);
  // Bold through the label's own markup, so that the toolkit sizes the label for it.
  needsX11Line_->SetLabelMarkup(wxString("<b>") + kNeedsX11Text + "</b>");
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->AddStretchSpacer();
  column->Add(needsX11Line_, 0, wxALIGN_CENTRE_HORIZONTAL);
  column->AddStretchSpacer();
  SetSizer(column);
}

void TOgreWindow::CreateCanvas() {
  // Anti-aliasing is asked of the canvas: OGRE's option does nothing on an outside window.
  wxGLAttributes attributes;
  const int samples = antiAlias_ ? AntiAliasSamples(renderSystem_) : 0;
  if (samples > 0) {
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).SampleBuffers(1).Samplers(samples).EndList();
  }
  if (samples == 0 || !wxGLCanvas::IsDisplaySupported(attributes)) {
    attributes.Reset();
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
  }
  canvas_ = new wxGLCanvas(this, attributes, wxID_ANY, wxPoint(0, 0), GetClientSize(), wxFULL_REPAINT_ON_RESIZE,
                           "GLCanvas");
  canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The rest of the set-up needs the canvas's X window, which exists once it is shown.
  setUpPending_ = true;
  if (canvas_->GetXWindow() != 0) {
    CallAfter(&TOgreWindow::FinishSetUp);
  } else {
    canvas_->Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
      event.Skip();
      if (setUpPending_) CallAfter(&TOgreWindow::FinishSetUp);
    });
  }
  canvas_->Bind(wxEVT_PAINT, &TOgreWindow::OnCanvasPaint, this);
  canvas_->Bind(wxEVT_ERASE_BACKGROUND, &TOgreWindow::OnEraseBackground, this);
  for (const auto& type : std::initializer_list<wxEventTypeTag<wxMouseEvent>>{
           wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
        wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK,
        wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
        wxEVT_MOUSEWHEEL}) {
    canvas_->Bind(type, &TOgreWindow::OnCanvasMouse, this);
  }
  canvas_->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TOgreWindow::OnMouseCaptureLost, this);
  canvas_->SetCursor(*idleCursor_);
}

void TOgreWindow::FinishSetUp() {
  if (!setUpPending_ || canvas_ == nullptr || canvas_->GetXWindow() == 0) return;
  setUpPending_ = false;
  EndSetUp(CreateRenderWindow() && HasShaderSupport() && CreateScene() && CreateLight());
}

bool TOgreWindow::CreateRenderWindow() {
  Ogre::NameValuePairList parameters;
  parameters["externalWindowHandle"] = std::to_string(canvas_->GetXWindow());
  parameters["vsync"] = "false";
  const int samples = antiAlias_ ? AntiAliasSamples(renderSystem_) : 0;
  if (samples > 0) parameters["FSAA"] = std::to_string(samples);
  const std::string name = "wxWindow" + std::to_string(GetId());
  for (int attempt = 0; attempt < 2 && renderWindow_ == nullptr; ++attempt) {
    try {
      renderWindow_ = root_->createRenderWindow(name, 100, 100, false, &parameters);
    } catch (...) {
      renderWindow_ = nullptr;
    }
    parameters.clear();
    parameters["externalWindowHandle"] = std::to_string(canvas_->GetXWindow());
    parameters["vsync"] = "false";
  }
  if (renderWindow_ == nullptr) return false;
  ResizeRenderWindow();
  return true;
}

bool TOgreWindow::HasShaderSupport() const {
  const Ogre::RenderSystemCapabilities* capabilities = renderSystem_->getCapabilities();
  const Ogre::GpuProgramManager& programs = Ogre::GpuProgramManager::getSingleton();
  return capabilities != nullptr && capabilities->hasCapability(Ogre::RSC_VERTEX_PROGRAM) &&
         capabilities->hasCapability(Ogre::RSC_FRAGMENT_PROGRAM) &&
         (programs.isSyntaxSupported("arbfp1") || programs.isSyntaxSupported("ps_2_0")) &&
         (programs.isSyntaxSupported("arbvp1") || programs.isSyntaxSupported("vs_1_1")) &&
         programs.isSyntaxSupported("glsl120");
}

bool TOgreWindow::CreateScene() {
  try {
    sceneManager_ = root_->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                              "SceneManagerInstance");
    camera_ = sceneManager_->createCamera("PreviewCam");
    cameraNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode();
    cameraNode_->attachObject(camera_);
    cameraNode_->setPosition(0, 0, 2);
    cameraNode_->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    camera_->setNearClipDistance(0.01f);
    Ogre::Viewport* viewport = renderWindow_->addViewport(camera_, 0, 0, 0, 1, 1);
    viewport->setBackgroundColour(Ogre::ColourValue(0.05f, 0.05f, 0.06f, 1.0f));
    camera_->setAspectRatio(static_cast<Ogre::Real>(viewport->getActualWidth()) /
                            static_cast<Ogre::Real>(std::max(1, viewport->getActualHeight())));
    camera_->setAutoAspectRatio(true);
    if (renderSystem_->getCapabilities()->hasCapability(Ogre::RSC_ANISOTROPY)) {
      Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(Ogre::TFO_ANISOTROPIC);
      Ogre::MaterialManager::getSingleton().setDefaultAnisotropy(16);
    }
    // Folders reach the engine as UTF-8, so an installation path with "é" works.
    const std::string baseFolder = context_ != nullptr ? WideToUtf8(context_->baseFolder) : std::string();
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    resources.addResourceLocation(JoinPath(baseFolder, ""), "FileSystem", group);
    resources.addResourceLocation(JoinPath(baseFolder, "assets"), "FileSystem", group);
    resources.initialiseAllResourceGroups();
    // The main material must exist and compile: without a supported technique the
    // preview would be "ready" and draw nothing.
    mainMaterial_ = Ogre::MaterialManager::getSingleton().getByName(kMainMaterial,
                                                                    Ogre::RGN_AUTODETECT);
    if (!mainMaterial_) return false;
    mainMaterial_->load();
    return !mainMaterial_->getSupportedTechniques().empty();
  } catch (...) {
    return false;
  }
}

bool TOgreWindow::CreateLight() {
  try {
    sceneManager_->setAmbientLight(Ogre::ColourValue(0.01f, 0.01f, 0.01f, 1.0f));
    light_ = sceneManager_->createLight("Light1");
    light_->setType(Ogre::Light::LT_POINT);
    light_->setDiffuseColour(lightLevel_, lightLevel_, lightLevel_);
    light_->setSpecularColour(lightLevel_, lightLevel_, lightLevel_);
    lightNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode();
    lightNode_->attachObject(light_);
    lightNode_->setPosition(-1, 1, 2);
  } catch (...) {
    light_ = nullptr;
    return false;
  }
  return true;
}

void TOgreWindow::EndSetUp(bool ready) {
  if (ready) {
    ready_ = true;
    loadTexturesThroughImages_ = true;
  } else {
    // A failed set-up gives the engine back at once (so another preview may start one)
    // and hides the canvas, uncovering the disabled picture.
    ReleaseEngine();
    if (canvas_ != nullptr) canvas_->Hide();
  }
  Refresh();
  if (readyCallback_) readyCallback_(ready_);
}

void TOgreWindow::RemoveTexture(const char* name) {
  Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
  if (root_ != nullptr && textures != nullptr && textures->resourceExists(name, Ogre::RGN_DEFAULT))
    textures->remove(name, Ogre::RGN_DEFAULT);
}

void TOgreWindow::ReleaseEngine() {
  // Handles still alive when the root goes crash it, so everything that exists is
  // released first, in this order, also after a set-up that failed part-way. Each step
  // stands alone: an engine exception in one must not keep a handle alive.
  auto quietly = [](const std::function<void()>& step) {
    try {
      step();
    } catch (...) {
    }
  };
  if (sceneManager_ != nullptr) quietly([&] { sceneManager_->clearScene(); });
  entity_ = nullptr;
  pivotNode_ = modelNode_ = nullptr;
  light_ = nullptr;
  lightNode_ = nullptr;
  if (mesh_) quietly([&] { Ogre::MeshManager::getSingleton().remove(mesh_); });
  mesh_.reset();
  for (const char* name : {kTextureNames[0], kTextureNames[1], kTextureNames[2], kTextureNames[3],
                           "Quiltora/CurtainFill"}) {
    quietly([&] { RemoveTexture(name); });
  }
  for (Ogre::TexturePtr& texture : textures_) texture.reset();
  mainMaterial_.reset();
  if (renderWindow_ != nullptr) {
    quietly([&] {
      renderWindow_->removeAllViewports();
      root_->detachRenderTarget(renderWindow_);
    });
    delete renderWindow_;
    renderWindow_ = nullptr;
  }
  if (sceneManager_ != nullptr) quietly([&] { root_->destroySceneManager(sceneManager_); });
  sceneManager_ = nullptr;
  camera_ = nullptr;
  cameraNode_ = nullptr;
  for (Ogre::Image& image : images_) image.freeMemory();
  delete root_;
  root_ = nullptr;
  renderSystem_ = nullptr;
  delete logManager_;
  logManager_ = nullptr;
}

void TOgreWindow::OnPaint(wxPaintEvent&) {
  // Once ready, the canvas covers the panel and renders.
  wxAutoBufferedPaintDC dc(this);
  if (!ready_) PaintPicture(dc, !setUpPending_ && needsX11Line_ == nullptr);
}

void TOgreWindow::OnCanvasPaint(wxPaintEvent&) {
  wxPaintDC dc(canvas_);
  if (ready_) RenderFrame();
}

void TOgreWindow::PaintPicture(wxDC& dc, bool withText) {
  const wxSize client = GetClientSize();
  const int half = client.y / 2;
  dc.GradientFillLinear(wxRect(0, 0, client.x, half), wxColour(46, 46, 46), wxColour(0, 0, 0), wxSOUTH);
  dc.GradientFillLinear(wxRect(0, half, client.x, client.y - half), wxColour(0, 0, 0), wxColour(46, 46, 46),
                        wxSOUTH);
  if (!withText) return;
  dc.SetFont(GetFont().Bold());
  dc.SetTextForeground(*wxWHITE);
  const wxSize first = dc.GetTextExtent(kDisabledText[0]);
  const int step = first.y * 3 / 2;
  const int x = client.x / 2 - first.x / 2;
  int y = client.y / 2 - 2 * step;
  for (const char* line : kDisabledText) {
    dc.DrawText(line, x, y);
    y += step;
  }
}

void TOgreWindow::OnEraseBackground(wxEraseEvent&) {}
