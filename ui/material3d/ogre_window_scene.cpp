// TOgreWindow: the scene operations the 3D tab calls, sizing and the animation.
#include <chrono>
#include <cstring>
#include <vector>

#include <wx/filename.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "imaging/bitmap3.h"
#include "imaging/utilities.h"
#include "platform/utf8_path.h"
#include "ui/material3d/ogre_window.h"
#include "ui/material3d/preview_rules.h"

namespace {

// The tests expect this name on the model's entity while the placeholder shows.
const char* const kPlaceholderMaterial = "Quiltora/CurtainFill";

}  // namespace

// Milliseconds of a steady clock, so frame times never jump when the wall clock is set.
int64_t TOgreWindow::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Cursor, capture, focus and repaints all go to the canvas when there is one, and to the panel
// itself otherwise.
wxWindow* TOgreWindow::InputWindow() { return canvas_ != nullptr ? static_cast<wxWindow*>(canvas_) : this; }

// false asks the toolkit not to erase the background before the paint.
void TOgreWindow::Repaint() { InputWindow()->Refresh(false); }

void TOgreWindow::ResizeRenderWindow() {
  if (renderWindow_ == nullptr || canvas_ == nullptr) return;
  // An outside window's new size is not seen by windowMovedOrResized: it is given, in the
  // display's pixels (the toolkit's sizes are logical: half of them at a scale of 2).
  const wxSize size = canvas_->GetClientSize() * canvas_->GetContentScaleFactor();
  // A hidden or minimised canvas reports zero, and the render window keeps its last size.
  if (size.x <= 0 || size.y <= 0) return;
  renderWindow_->resize(size.x, size.y);
  renderWindow_->windowMovedOrResized();
}

// The first pass of the first technique holds the shader parameters and texture units. Callers
// treat null as failure.
Ogre::Pass* TOgreWindow::MainPass() const {
  if (!mainMaterial_ || mainMaterial_->getNumTechniques() == 0) return nullptr;
  Ogre::Technique* technique = mainMaterial_->getTechnique(0);
  return technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
}

// Without a ready engine this reports success and does nothing, as the disabled preview's tests
// expect. The pivot node carries the pan and the tilt, and its child carries the yaw, the scale
// and the centring.
bool TOgreWindow::LoadModel(const wxString& path) {
  if (!ready_) return true;
  try {
    if (entity_ != nullptr) {
      // The entity is always created with the name "Object", so the old one must go before the new
      // one is made.
      sceneManager_->destroyEntity(entity_);
      entity_ = nullptr;
    }
    if (pivotNode_ != nullptr) {
      sceneManager_->destroySceneNode(modelNode_);
      sceneManager_->destroySceneNode(pivotNode_);
    }
    pivotNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode();
    modelNode_ = pivotNode_->createChildSceneNode();
    // The engine finds meshes by name through the "assets" location, not by full path.
    const std::string name = WideToUtf8(wxFileName(path).GetFullName().wc_str());
    // The vertex buffer is dynamic and the index buffer static, both write-only. The shadow copies
    // let the tangent building below read them.
    mesh_ = Ogre::MeshManager::getSingleton().load(name, Ogre::RGN_DEFAULT,
                                                   Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY,
                                                   Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    const Ogre::AxisAlignedBox& bounds = mesh_->getBounds();
    const Ogre::Vector3 size = bounds.getSize();
    // The longest side is scaled to 1: a mesh of 4 by 2 by 1 gets 0.25.
    const float scale = 1.0f / std::max({size.x, size.y, size.z});
    // Its scaled centre, negated, puts the model's centre on the pivot, so turns and tilts spin it
    // in place.
    const Ogre::Vector3 offset = -(bounds.getCenter() * scale);
    unsigned short sourceSet = 0;
    unsigned short index = 0;
    // This returns true when the mesh already has tangents; otherwise they are built, since the
    // relief lighting needs them.
    if (!mesh_->suggestTangentVectorBuildParams(Ogre::VES_TANGENT, sourceSet, index)) {
      mesh_->buildTangentVectors(Ogre::VES_TANGENT, sourceSet, index, false, false, false);
    }
    entity_ = sceneManager_->createEntity("Object", name, Ogre::RGN_AUTODETECT);
    modelNode_->attachObject(entity_);
    modelNode_->setScale(scale, scale, scale);
    modelNode_->setPosition(offset);
    entity_->getSubEntity(0)->setMaterial(mainMaterial_);
  } catch (...) {
    return false;
  }
  // The stored settings are sent to the material's pass again, and the repaint shows the new
  // model.
  SetRenderParams(greyLevel_, relief_, reliefAgain_, specular_, true);
  SetUVScale(uvScaleU_, uvScaleV_, true);
  lastFrameTime_ = Now();
  // The animation timer restarts after each load. Its handler stops it again at the first tick if
  // the model is not spinning.
  animationTimer_.Start(kAnimationPeriodMs);
  return true;
}

bool TOgreWindow::UploadMap(int unit, void* pixels, uint32_t width, uint32_t height, uint32_t stride,
                            Ogre::PixelFormat format) {
  try {
    // The map is wrapped, not copied; rows with padding are packed first, as the
    // engine's images are tight.
    const uint32_t rowBytes = width * static_cast<uint32_t>(Ogre::PixelUtil::getNumElemBytes(format));
    std::vector<unsigned char> packed;
    auto* data = static_cast<unsigned char*>(pixels);
    if (stride != rowBytes) {
      packed.resize(static_cast<size_t>(rowBytes) * height);
      for (uint32_t y = 0; y < height; ++y)
        std::memcpy(&packed[static_cast<size_t>(y) * rowBytes], data + static_cast<size_t>(y) * stride, rowBytes);
      data = packed.data();
    }
    // Each unit keeps its own image and texture.
    Ogre::Image& image = images_[unit];
    image.loadDynamicImage(data, width, height, 1, format, false);
    Ogre::TexturePtr& texture = textures_[unit];
    // The mip-map count is part of the test, because SetMaps may change it with the map's area.
    if (texture && texture->getWidth() == width && texture->getHeight() == height &&
        texture->getNumMipmaps() == static_cast<uint32_t>(mipMapCount_)) {
      // A map of the same size replaces the texture's pixels (its mip-maps follow):
      // making a new texture costs more than the upload itself.
      texture->getBuffer()->blitFromMemory(image.getPixelBox());
    } else {
      // The old texture is removed so that its name is free for the new one.
      if (texture) RemoveTexture(kTextureNames[unit]);
      texture = Ogre::TextureManager::getSingleton().loadImage(kTextureNames[unit], Ogre::RGN_DEFAULT, image,
                                                               Ogre::TEX_TYPE_2D, mipMapCount_, 1.0f, false, format,
                                                               false);
    }
    image.freeMemory();  // the image must not keep pointing at the map's pixels
    // A pass with fewer texture units leaves this map unbound. Wrapping repeats the map when the
    // UV scale goes past 1.
    if (Ogre::Pass* pass = MainPass(); pass != nullptr && unit < pass->getNumTextureUnitStates()) {
      Ogre::TextureUnitState* state = pass->getTextureUnitState(unit);
      state->setTextureAddressingMode(Ogre::TextureUnitState::TAM_WRAP);
      state->setTextureName(kTextureNames[unit], Ogre::TEX_TYPE_2D);
    }
  } catch (...) {
    // SetMaps ignores this result, so one failed unit does not stop the rest.
    return false;
  }
  return true;
}

// Units are 0 diffuse, 1 normal, 2 height and 3 specular; any map may be null and is then skipped.
// Without a ready engine this reports success. Apart from a normal and height size mismatch, which
// returns false before any upload, this returns true even when an upload fails.
bool TOgreWindow::SetMaps(const TBitmap3U8* diffuse, const TBitmap3U8* normal,
                          const TBitmap1Core<unsigned char>* height, const TBitmap3U8* specular) {
  if (!ready_) return true;
  if (normal != nullptr && height != nullptr &&
      (normal->GetWidth() != height->GetWidth() || normal->GetHeight() != height->GetHeight())) {
    return false;
  }
  if (diffuse != nullptr && normal != nullptr && height != nullptr && specular != nullptr) {
    // The tests show the count falling with the area: 1024 by 1024 gives 3, 2048 by 2048 gives 1,
    // and 4096 by 2048 gives 0. The count changes only when all four maps come together.
    mipMapCount_ = MipMapCountForArea(static_cast<uint64_t>(diffuse->GetWidth()) * diffuse->GetHeight());
    DebugTrace("MipMaps: %u", static_cast<unsigned>(mipMapCount_));
  }
  // The height map has another type and is handled apart, so its slot stays null.
  const TBitmap3U8* colourMaps[4] = {diffuse, normal, nullptr, specular};
  for (int unit = 0; unit < 4; ++unit) {
    // A map that fails to upload leaves the others to be uploaded.
    if (unit == 2) {
      // The height map's single channel goes in as PF_A8.
      if (height != nullptr)
        UploadMap(unit, height->GetPixels(), height->GetWidth(), height->GetHeight(), height->GetStride(),
                  Ogre::PF_A8);
    } else if (const TBitmap3U8* map = colourMaps[unit]; map != nullptr) {
      // PF_BYTE_RGB is R, G, B in memory, as the maps are; PF_R8G8B8 would swap red and blue.
      UploadMap(unit, map->GetPixels(), map->GetWidth(), map->GetHeight(), map->GetStride(), Ogre::PF_BYTE_RGB);
    }
  }
  try {
    // After ShowPlaceholderMaterial the entity carries another material; new maps bring the main
    // one back.
    if (entity_ != nullptr && entity_->getSubEntity(0)->getMaterialName() != kMainMaterial)
      entity_->getSubEntity(0)->setMaterial(mainMaterial_);
  } catch (...) {
  }
  Repaint();
  lastFrameTime_ = Now();
  return true;
}

void TOgreWindow::ClearTextures() {
  // Each unit is removed on its own, so a failure leaves the rest to go. Dropping the pointer
  // makes the next upload create a texture rather than blit into a removed one.
  for (int unit = 0; unit < 4; ++unit) {
    try {
      RemoveTexture(kTextureNames[unit]);
    } catch (...) {
    }
    textures_[unit].reset();
  }
}

void TOgreWindow::ShowPlaceholderMaterial() {
  if (!ready_) return;
  try {
    // Only the entity's material changes; the uploaded textures stay for when the maps return.
    if (entity_ != nullptr) entity_->setMaterialName(kPlaceholderMaterial, Ogre::RGN_AUTODETECT);
  } catch (...) {
  }
  Repaint();
  lastFrameTime_ = Now();
}

bool TOgreWindow::SetRenderParams(unsigned greyLevel, bool relief, bool reliefAgain, bool specular, bool repaint) {
  // The values are stored before the ready check, so LoadModel can send them again later.
  greyLevel_ = greyLevel;
  relief_ = relief;
  reliefAgain_ = reliefAgain;
  specular_ = specular;
  if (!ready_) return true;
  try {
    Ogre::Pass* pass = MainPass();
    if (pass == nullptr || !pass->hasFragmentProgram()) return false;
    // A grey level of 192 becomes 0.753, and 0 becomes -1: the tests show the diffuse colours only
    // at 0. The flags become 1 or 0 for relief, and -1 or 0 for the other two.
    const Ogre::Vector4 values(greyLevel != 0 ? static_cast<float>(greyLevel) / 255.0f : -1.0f, relief ? 1.0f : 0.0f,
                               reliefAgain ? -1.0f : 0.0f, specular ? -1.0f : 0.0f);
    pass->getFragmentProgramParameters()->setNamedConstant("renderParams", values);
  } catch (...) {
    return false;
  }
  if (repaint) Repaint();
  return true;
}

bool TOgreWindow::SetUVScale(float u, float v, bool repaint) {
  // As with the render settings, the scale is kept even when nothing can receive it yet.
  uvScaleU_ = u;
  uvScaleV_ = v;
  if (!ready_) return true;
  try {
    Ogre::Pass* pass = MainPass();
    if (pass == nullptr || !pass->hasVertexProgram()) return false;
    // The vertex program takes u and v in x and y, and z and w stay 0.
    pass->getVertexProgramParameters()->setNamedConstant("uvScale", Ogre::Vector4(u, v, 0.0f, 0.0f));
  } catch (...) {
    return false;
  }
  if (repaint) Repaint();
  return true;
}

void TOgreWindow::SetActive(bool on) {
  if (renderWindow_ != nullptr) {
    // While inactive the render window is switched off and the timer stops, whatever the animation
    // flag says.
    if (!on) {
      renderWindow_->setActive(false);
      if (animationTimer_.IsRunning()) animationTimer_.Stop();
      lastFrameTime_ = Now();
    } else {
      // Only a model that was spinning restarts its timer. The size is sent again because the
      // canvas may have changed size while inactive.
      if (animating_) {
        if (!animationTimer_.IsRunning()) animationTimer_.Start(kAnimationPeriodMs);
        lastFrameTime_ = Now();
      }
      renderWindow_->setActive(true);
      ResizeRenderWindow();
    }
  }
  // active_ is set even without a render window, and RenderFrame and PhotographForHelp check it.
  active_ = on;
}

void TOgreWindow::EnableAnimation(bool on) {
  // Calling this twice with the same value changes nothing. animating_ is left alone, so the timer
  // handler may still stop a timer started here.
  if (on && !animationTimer_.IsRunning()) animationTimer_.Start(kAnimationPeriodMs);
  else if (!on && animationTimer_.IsRunning()) animationTimer_.Stop();
  lastFrameTime_ = Now();
}

void TOgreWindow::SetLightLevel(float level) {
  // The tests show the clamp: 1.5 gives 1, and -0.5 or NaN give 0. The level is stored even
  // without a light.
  lightLevel_ = ClampLightLevel(level);
  if (light_ != nullptr) {
    light_->setDiffuseColour(lightLevel_, lightLevel_, lightLevel_);
    light_->setSpecularColour(lightLevel_, lightLevel_, lightLevel_);
  }
  Repaint();
}

void TOgreWindow::RenderFrame() {
  if (!active_ || !ready_) return;
  try {
    // Render errors are swallowed, so none escapes into the paint event.
    root_->renderOneFrame();
  } catch (...) {
  }
}

bool TOgreWindow::PhotographForHelp(wxImage& picture) {
  if (!active_ || !ready_) return false;
  try {
    // Rendered into the back buffer and read from there before the swap.
    renderWindow_->update(false);
    const uint32_t width = renderWindow_->getWidth(), height = renderWindow_->getHeight();
    // The size is in the display's pixels. PF_BYTE_RGB matches wxImage's layout of three bytes per
    // pixel, and false skips clearing the new image.
    picture = wxImage(static_cast<int>(width), static_cast<int>(height), false);
    Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, picture.GetData());
    renderWindow_->copyContentsToMemory(Ogre::Box(0, 0, width, height), box, Ogre::RenderTarget::FB_BACK);
    renderWindow_->swapBuffers();
    return true;
  } catch (...) {
    return false;
  }
}

void TOgreWindow::ResetCamera() {
  // These positions match the defaults that GetLightPosition and GetCameraPosition return when the
  // nodes are missing.
  if (lightNode_ != nullptr) lightNode_->setPosition(-1, 1, 2);
  if (cameraNode_ != nullptr) {
    cameraNode_->setPosition(0, 0, 2);
    cameraNode_->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
  }
  if (pivotNode_ != nullptr) {
    pivotNode_->setPosition(Ogre::Vector3::ZERO);
    pivotNode_->resetOrientation();
    // The model node exists whenever the pivot does, since LoadModel creates both.
    modelNode_->resetOrientation();
  }
  // A model that is spinning goes back to the starting speed of 3 degrees a second.
  if (animating_) spinSpeed_ = 3.0f;
}

Ogre::Vector3 TOgreWindow::GetLightPosition() const {
  return lightNode_ != nullptr ? lightNode_->getPosition() : Ogre::Vector3(-1, 1, 2);
}

Ogre::Vector3 TOgreWindow::GetCameraPosition() const {
  return cameraNode_ != nullptr ? cameraNode_->getPosition() : Ogre::Vector3(0, 0, 2);
}

void TOgreWindow::OnSize(wxSizeEvent&) {
  const wxSize size = GetClientSize();
  // The canvas always follows the panel's client size, and the render window follows only while
  // ready and active.
  if (canvas_ != nullptr) canvas_->SetSize(size);
  if (GetSizer() != nullptr) Layout();
  // At a zero size the render window keeps its last size.
  if (size.x == 0 || size.y == 0) return;
  if (ready_ && active_) {
    try {
      ResizeRenderWindow();
    } catch (...) {
    }
    lastFrameTime_ = Now();
  }
  Refresh();
  Repaint();
}

void TOgreWindow::OnAnimationTimer(wxTimerEvent&) {
  // The timer also runs while EnableAnimation or LoadModel have started it, but it only spins a
  // model that is animating.
  if (!animating_) {
    animationTimer_.Stop();
    return;
  }
  if (!ready_) return;
  const int64_t now = Now();
  // Every pause resets lastFrameTime_, so the first tick after one does not count the whole pause.
  const float dt = static_cast<float>(now - lastFrameTime_);
  lastFrameTime_ = now;
  smoothedFrameTime_ = SmoothFrameTime(smoothedFrameTime_, dt);
  if (modelNode_ != nullptr)
    modelNode_->yaw(Ogre::Degree(smoothedFrameTime_ * spinSpeed_ * 0.001f), Ogre::Node::TS_LOCAL);
  Repaint();
  // Update paints at once instead of waiting for the idle paint.
  InputWindow()->Update();
}
