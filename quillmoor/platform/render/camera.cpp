/*
 * Turns a camera's plain fields into left-handed view and projection matrices, with depth running
 * from -1 at the near plane to 1 at the far one.
 */
#include "quillmoor/platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace quillmoor::render {

void Camera::LookAt(const glm::vec3& target) {
  const glm::vec3 forward = glm::normalize(target - Position);
  // Straight up or down, the y axis is parallel to the view and fixes no roll, so z stands in.
  const bool vertical = forward.x == 0 && forward.z == 0;
  Rotation = glm::quatLookAtLH(forward, vertical ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
}

glm::mat4 Camera::ViewMatrix() const {
  return glm::translate(glm::mat4_cast(glm::conjugate(Rotation)), -Position);
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (!Orthographic) return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect(), NearClip, FarClip);
  const float halfWidth = OrthographicSize * Aspect();
  return glm::orthoLH_NO(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, NearClip, FarClip);
}

}  // namespace quillmoor::render
