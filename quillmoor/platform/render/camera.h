#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace quillmoor::render {

// Flags, so that a feature can name the cameras it serves.
enum class CameraType { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };

constexpr CameraType operator|(CameraType left, CameraType right) {
  return static_cast<CameraType>(static_cast<int>(left) | static_cast<int>(right));
}

template <class Flags>
constexpr bool HasAny(Flags flags, Flags wanted) {
  return (static_cast<int>(flags) & static_cast<int>(wanted)) != 0;
}

// A point of view, as a plain value. It looks along its own z axis, with x to the right and y up.
struct Camera {
  void LookAt(const glm::vec3& target);

  float Aspect() const { return static_cast<float>(PixelWidth) / PixelHeight; }
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;

  int PixelWidth = 0;
  int PixelHeight = 0;
  glm::vec3 Position{0};
  glm::quat Rotation{1, 0, 0, 0};
  // Vertical, in degrees.
  float FieldOfView = 60;
  bool Orthographic = false;
  // Half the height of an orthographic view.
  float OrthographicSize = 5;
  float NearClip = 0.3f;
  float FarClip = 1000;
  glm::vec4 Background{0, 0, 0, 1};
  CameraType Type = CameraType::Game;
  bool AllowDynamicResolution = false;
};

}  // namespace quillmoor::render
