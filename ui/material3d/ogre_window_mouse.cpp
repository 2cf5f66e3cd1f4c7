// TOgreWindow: the mouse. The left button turns the model (a quick drag flicks it into
// spinning), the right button or Ctrl with the left moves the light, the middle button
// pans the model, the wheel moves the camera, and a double-click jumps between the near
// and the normal view. Events reach these handlers from the canvas that covers the panel.
#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/glcanvas.h>

#include "ui/material3d/ogre_window.h"
#include "ui/material3d/preview_rules.h"

// The canvas covers the panel, so the mouse events arrive here. OnMouse runs first and
// OnEnterWindow after it, so on entry the cursor that OnEnterWindow picks is the one left showing.
void TOgreWindow::OnCanvasMouse(wxMouseEvent& event) {
  OnMouse(event);
  if (event.GetEventType() == wxEVT_ENTER_WINDOW) OnEnterWindow(event);
}

void TOgreWindow::OnMouse(wxMouseEvent& event) {
  // Skip lets other handlers and the toolkit's default handling still see the event after this
  // one.
  event.Skip();
  const wxSize client = InputWindow()->GetClientSize();
  const int width = client.x;
  const int height = client.y;
  // The light and pan steps divide by half the client size.
  if (!ready_ || width < 2 || height < 2) return;
  wxWindow* input = InputWindow();
  const int x = event.GetX();
  const int y = event.GetY();
  const bool leftRelease = event.LeftUp();
  // A drag under way is marked by a stored last position, and a release resets it to kNoPosition.
  // A motion with a button held but no press seen here therefore turns and pans nothing.
  const bool hasLast = lastX_ != kNoPosition || lastY_ != kNoPosition;

  // Ctrl with the left button is left to the light block below, so a turn starts only without
  // Ctrl.
  if (event.LeftDown() && !event.ControlDown()) {
    // Capture is taken once, so the single ReleaseMouse on a button release balances it. A drag
    // that leaves the canvas still reports here.
    if (!input->HasCapture()) input->CaptureMouse();
    input->SetCursor(*rotateCursor_);
    lastX_ = pressX_ = x;
    lastY_ = pressY_ = y;
    pressTime_ = Now();
    // A press stops the spin, so the model holds still under the pointer; the flick check on
    // release may start it again.
    if (animating_) {
      animationTimer_.Stop();
      lastFrameTime_ = Now();
      animating_ = false;
    }
  } else if ((event.LeftIsDown() || leftRelease) && !event.ControlDown() && hasLast) {
    const float dx = static_cast<float>(x - lastX_);
    const float dy = static_cast<float>(y - lastY_);
    if (modelNode_ != nullptr) {
      // dx is the step since the previous event, not since the press, and a drag across the full
      // width yaws 60 degrees: 5 pixels on a 500-pixel canvas give 0.6 degrees.
      modelNode_->yaw(Ogre::Degree(dx / static_cast<float>(width) * 60.0f), Ogre::Node::TS_LOCAL);
      const float pitch = pivotNode_->getOrientation().getPitch().valueDegrees();
      // The tilt also divides by the width, so both axes turn by the same degrees per pixel.
      // LimitPitchDelta trims the step, and the tests expect the tilt to stop at plus or minus 90
      // degrees.
      const float delta = LimitPitchDelta(pitch, dy / static_cast<float>(width) * 60.0f);
      // A step that the limit has cut to almost nothing is not applied at all.
      if (std::fabs(delta) > 1.1920929e-7f) pivotNode_->pitch(Ogre::Degree(delta), Ogre::Node::TS_LOCAL);
    }
    lastFrameTime_ = Now();
    if (leftRelease) {
      const int ddx = x - pressX_;
      const int ddy = y - pressY_;
      // A flick is a release within 400 ms of the press after more than 10 pixels on either axis
      // since the press. A 5-pixel drag only turns the model, while 50 pixels at once on a
      // 500-wide canvas set a speed of 9.6.
      if (Now() - pressTime_ < 400 && (std::abs(ddx) > 10 || std::abs(ddy) > 10)) {
        spinSpeed_ = FlickSpinSpeed(ddx, width);
        if (!animationTimer_.IsRunning()) animationTimer_.Start(kAnimationPeriodMs);
        lastFrameTime_ = Now();
        animating_ = true;
      }
      lastX_ = lastY_ = kNoPosition;
    } else {
      lastX_ = x;
      lastY_ = y;
    }
    Repaint();
  }

  // This block runs apart from the turn above, which skips Ctrl, so Ctrl with the left button only
  // moves the light.
  if (event.RightIsDown() || event.RightUp() || (event.ControlDown() && (event.LeftIsDown() || leftRelease))) {
    if (event.RightDown() || event.LeftDown()) {
      if (!input->HasCapture()) input->CaptureMouse();
      input->SetCursor(*lightCursor_);
    }
    if ((event.RightIsDown() || event.LeftIsDown()) && lightNode_ != nullptr) {
      // z is kept, and x and y follow the pointer: on 800 by 600 the centre gives 0, the point
      // (600, 150) gives (1, 1), and the corners or anything past them give plus or minus 2.
      lightNode_->setPosition(LightXForPointer(x, width), LightYForPointer(y, height), lightNode_->getPosition().z);
    }
    // While spinning, the animation timer repaints anyway.
    if (!animating_) Repaint();
  }

  if (event.MiddleDown()) {
    if (!input->HasCapture()) input->CaptureMouse();
    input->SetCursor(*panCursor_);
    // The pan shares lastX_ and lastY_ with the turn, so the same sentinel ends either drag.
    lastX_ = pressX_ = x;
    lastY_ = pressY_ = y;
  } else if ((event.MiddleIsDown() || event.MiddleUp()) && (lastX_ != kNoPosition || lastY_ != kNoPosition)) {
    if (pivotNode_ != nullptr) {
      const Ogre::Vector3 position = pivotNode_->getPosition();
      // Half the width dragged moves the model 0.5: 40 pixels on an 800-wide canvas give 40 / 400
      // * 0.5 = 0.05. moveY takes lastY_ - y, so an upward drag raises the model. width / 2 is
      // integer division, and the size check above keeps it nonzero.
      const float moveX = static_cast<float>(x - lastX_) / static_cast<float>(width / 2) * 0.5f;
      const float moveY = static_cast<float>(lastY_ - y) / static_cast<float>(height / 2) * 0.5f;
      // The pivot stays within plus or minus 0.5 on x and y.
      pivotNode_->setPosition(std::clamp(position.x + moveX, -0.5f, 0.5f), std::clamp(position.y + moveY, -0.5f, 0.5f),
                              position.z);
    }
    if (event.MiddleUp()) lastX_ = lastY_ = kNoPosition;
    else {
      lastX_ = x;
      lastY_ = y;
    }
    if (!animating_) Repaint();
  }

  // Any release restores the idle cursor and gives back the capture taken on the press.
  if (event.LeftUp() || event.MiddleUp() || event.RightUp()) {
    input->SetCursor(*idleCursor_);
    if (input->HasCapture()) input->ReleaseMouse();
  }

  // Both wheel values must be nonzero, because one divides the other.
  if (event.GetEventType() == wxEVT_MOUSEWHEEL && event.GetWheelRotation() != 0 && event.GetWheelDelta() != 0 &&
      cameraNode_ != nullptr) {
    // One notch forward gives r = -1 and brings the camera nearer. From z = 2 one notch in gives
    // 1.8153846 and one notch out gives 2.1846154, and the tests find the limits at 0.71 and 5.
    const float r = -(static_cast<float>(event.GetWheelRotation()) / static_cast<float>(event.GetWheelDelta()));
    Ogre::Vector3 position = cameraNode_->getPosition();
    position.z = WheelCameraDistance(position.z, r);
    cameraNode_->setPosition(position);
    Repaint();
  }

  if (event.LeftDClick() && cameraNode_ != nullptr) {
    Ogre::Vector3 position = cameraNode_->getPosition();
    // The tests show a toggle: from 0.71 it jumps to 2, and from 2 back to 0.71.
    position.z = DoubleClickCameraDistance(position.z);
    cameraNode_->setPosition(position);
    Repaint();
  }
}

void TOgreWindow::OnEnterWindow(wxMouseEvent& event) {
  wxWindow* input = InputWindow();
  // The canvas takes the focus only while the application is active.
  if (wxTheApp != nullptr && wxTheApp->IsActive()) input->SetFocus();
  const bool lightDrag = event.RightIsDown() || (event.ControlDown() && event.LeftIsDown());
  // A light drag that comes back into the canvas keeps its cursor; any other entry shows the idle
  // one.
  input->SetCursor(lightDrag ? *lightCursor_ : *idleCursor_);
}

void TOgreWindow::OnLeaveWindow(wxMouseEvent&) {}

// Only the cursor is reset here; the stored drag position stays until a release.
void TOgreWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&) {
  // The toolkit has taken the capture away already.
  InputWindow()->SetCursor(wxNullCursor);
}
