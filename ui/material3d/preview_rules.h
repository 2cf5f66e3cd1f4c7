// The 3D preview's arithmetic, kept apart from the engine so that it can be checked
// directly: mip-map counts, the anti-aliasing option, and how the mouse moves the
// camera, the model and the light. Angles are in degrees, distances in scene units
// (the model fits a unit cube at the origin).
#pragma once

#include <cstdint>
#include <string>

// Mip-maps for a diffuse map of that many pixels: with M = area / 2^20, 3 for M <= 2,
// 2 for 3, 1 for 4 and none from 5 on.
int MipMapCountForArea(uint64_t area);
// The first run of decimal digits in an option value ("Level 8" -> "8"); empty when none.
std::string FirstDigitRun(const std::string& value);
// Light position for a pointer at (x, y) in a client of width x height: the client's
// centre maps to 0 and its edges to +-2 (up is positive), clamped to -2..2. The
// half-sizes are integers, the divisions floating point; both must be at least 1.
float LightXForPointer(int x, int width);
float LightYForPointer(int y, int height);
// Camera distance after a wheel turn of r notches (r > 0 moves away), within 0.71..5.
float WheelCameraDistance(float z, float r);
// Near view and back: 0.71 when farther than 1.355, else 2.0.
float DoubleClickCameraDistance(float z);
// The part of a pitch change that keeps the pitch within -90..90.
float LimitPitchDelta(float pitch, float delta);
// Spin speed (degrees per second) of a flick of dx pixels across a client width, -32..32.
float FlickSpinSpeed(int dx, int width);
// Frame time smoothed over about five frames; a negative smoothed value means none yet.
float SmoothFrameTime(float smoothed, float dt);
// 0..1; not a number becomes 0.
float ClampLightLevel(float level);
