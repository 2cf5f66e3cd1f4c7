// TOgreWindow: the 3D tab's real-time preview. OGRE renders the four material maps on a
// lit, turning model into a wxGLCanvas child that fills the panel (a plain panel has no
// X window of its own on GTK3).
//
// Set-up runs in two halves: the constructor makes the engine root and chooses the
// render system; the rest (render window, shader test, scene, assets, light) waits for
// the canvas's X window, which exists only once the panel is shown, and then tells the
// callback whether the preview is ready. On a toolkit display other than X11 nothing is
// set up: the pane shows one line saying the preview needs an X11 display, and the preview
// is never ready. While the set-up is pending or after it failed
// the scene operations change nothing and report success; SetActive, EnableAnimation
// and SetLightLevel store their state in any case. Everything runs on the
// user-interface thread. One engine root per process: a second preview made while one
// lives is not ready.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <Ogre.h>
#include <wx/cursor.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "imaging/bitmap1.h"
#include "ui/frame/show_help_overlay.h"

class TBitmap3U8;
class TGenericObserver;
class TProcessingContext;
class wxGLCanvas;
class wxStaticText;

class TOgreWindow : public wxPanel, public THelpPhotograph {
 public:
  static constexpr int kAnimationTimerId = 7718;
  static constexpr int kAnimationPeriodMs = 33;
  // The pane's one line on a display the preview cannot render on.
  static constexpr const char* kNeedsX11Text = "The 3D preview needs an X11 display.";

  // listener is kept for the owner and otherwise unused.
  TOgreWindow(wxWindowID id, TProcessingContext* context, TGenericObserver* listener, wxWindow* parent,
              unsigned greyLevel, bool relief, bool reliefAgain, bool specular, bool antiAlias);
  ~TOgreWindow() override;

  // Called once, when the deferred set-up has run (true: ready). A set-up that failed
  // in the constructor already reports through IsSetUpPending() == false.
  void SetReadyCallback(std::function<void(bool ready)> callback) { readyCallback_ = std::move(callback); }
  bool IsReady() const { return ready_; }
  bool IsSetUpPending() const { return setUpPending_; }
  bool IsAnimating() const { return animating_; }

  // The mesh is found by its file name in the installation folder's "assets".
  bool LoadModel(const wxString& path);
  // Any map may be null. False when the normal and height maps differ in size.
  bool SetMaps(const TBitmap3U8* diffuse, const TBitmap3U8* normal, const TBitmap1Core<unsigned char>* height,
               const TBitmap3U8* specular);
  void ClearTextures();
  void ShowPlaceholderMaterial();
  bool SetRenderParams(unsigned greyLevel, bool relief, bool reliefAgain, bool specular, bool repaint);
  bool SetUVScale(float u, float v, bool repaint);
  void SetActive(bool on);
  // On starts a stopped animation timer, off stops a running one; the animating flag stays.
  void EnableAnimation(bool on);
  void SetLightLevel(float level);
  void RenderFrame();
  // The frame the preview shows, rendered again and read back from the graphics card (a copy of
  // the screen may miss it); false while the preview is not ready or not active.
  bool PhotographForHelp(wxImage& picture) override;
  // Standalone front end: light, camera and model back to their first places.
  void ResetCamera();

  // For the tests and the benchmark.
  Ogre::RenderWindow* GetRenderWindow() const { return renderWindow_; }
  wxGLCanvas* GetCanvas() const { return canvas_; }
  int GetMipMapCount() const { return mipMapCount_; }
  float GetSpinSpeed() const { return spinSpeed_; }
  float GetLightLevel() const { return lightLevel_; }
  bool IsAnimationTimerRunning() const { return animationTimer_.IsRunning(); }
  Ogre::Vector3 GetLightPosition() const;
  Ogre::Vector3 GetCameraPosition() const;
  Ogre::SceneNode* GetPivotNode() const { return pivotNode_; }
  Ogre::SceneNode* GetModelNode() const { return modelNode_; }

 private:
  static constexpr int kNoPosition = -65537;
  // The material the maps are drawn with, and the names of its textures in map order.
  static constexpr const char* kMainMaterial = "Quiltora/OffsetMapping/Specular";
  static constexpr const char* kTextureNames[4] = {"DiffuseTexture", "NormalTexture", "HeightTexture",
                                                   "SpecularTexture"};

  // Milliseconds of a steady clock.
  static int64_t Now();

  // Set-up steps; each returns false when the set-up ends there.
  bool StartEngine();
  bool ChooseRenderSystem();
  void ShowNeedsX11Line();
  void CreateCanvas();
  void FinishSetUp();
  bool CreateRenderWindow();
  bool HasShaderSupport() const;
  bool CreateScene();
  bool CreateLight();
  void EndSetUp(bool ready);
  void ReleaseEngine();
  // Removes a texture from the engine when it is there.
  void RemoveTexture(const char* name);

  wxWindow* InputWindow();
  void Repaint();
  void ResizeRenderWindow();
  void PaintPicture(wxDC& dc, bool withText);
  bool UploadMap(int unit, void* pixels, uint32_t width, uint32_t height, uint32_t stride, Ogre::PixelFormat format);
  Ogre::Pass* MainPass() const;

  void OnPaint(wxPaintEvent& event);
  void OnCanvasPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnAnimationTimer(wxTimerEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnCanvasMouse(wxMouseEvent& event);
  void OnEnterWindow(wxMouseEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  bool ready_ = false;
  bool animating_ = true;
  bool loadTexturesThroughImages_ = false;
  int renderSystemKind_ = 0;  // 1 OpenGL, 2 Direct3D 9
  TProcessingContext* context_;
  TGenericObserver* listener_;
  Ogre::LogManager* logManager_ = nullptr;
  Ogre::Root* root_ = nullptr;
  Ogre::RenderSystem* renderSystem_ = nullptr;
  Ogre::RenderWindow* renderWindow_ = nullptr;
  Ogre::SceneManager* sceneManager_ = nullptr;
  Ogre::Camera* camera_ = nullptr;
  Ogre::SceneNode* cameraNode_ = nullptr;
  Ogre::Light* light_ = nullptr;
  Ogre::SceneNode* lightNode_ = nullptr;
  Ogre::SceneNode* pivotNode_ = nullptr;
  Ogre::SceneNode* modelNode_ = nullptr;
  Ogre::Image images_[4];
  Ogre::TexturePtr textures_[4];
  bool active_ = false;
  wxTimer animationTimer_;
  int64_t lastFrameTime_ = 0;
  float smoothedFrameTime_ = -1.0f;
  float spinSpeed_ = 3.0f;
  float lightLevel_ = 1.0f;
  unsigned greyLevel_;
  bool relief_;
  bool reliefAgain_;
  bool specular_;
  float uvScaleU_ = 1.0f;
  float uvScaleV_ = 1.0f;
  int mipMapCount_ = 0;
  int lastX_ = kNoPosition;
  int lastY_ = kNoPosition;
  int64_t pressTime_ = 0;
  int pressX_ = 0;
  int pressY_ = 0;
  Ogre::MeshPtr mesh_;
  Ogre::Entity* entity_ = nullptr;
  Ogre::MaterialPtr mainMaterial_;
  std::unique_ptr<wxCursor> idleCursor_;
  std::unique_ptr<wxCursor> rotateCursor_;
  std::unique_ptr<wxCursor> panCursor_;
  std::unique_ptr<wxCursor> lightCursor_;

  bool antiAlias_;
  bool setUpPending_ = false;
  wxGLCanvas* canvas_ = nullptr;
  wxStaticText* needsX11Line_ = nullptr;  // only on a display other than X11
  std::function<void(bool)> readyCallback_;

  wxDECLARE_EVENT_TABLE();
};
