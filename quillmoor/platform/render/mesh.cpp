/*
 * Checks, merges, skins and uploads triangle meshes kept as parallel per-vertex lists. `Validate`
 * runs before the loops that read a mesh's lists side by side, since they index without checks.
 * `Append` and `Skin` both move vertices through `MoveVertex`, so that positions, normals and
 * tangents stay in step. `Upload` can drop the lists once the device has them, and a mesh with
 * storage but no positions is refused from then on.
 */
#include "quillmoor/platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/render/device.h"

namespace quillmoor::render {
namespace {

[[noreturn]] void Refuse(const Mesh& mesh, std::string_view reason) {
  throw Error(ErrorKind::InvalidData, fmt::format("Mesh '{}' {}", mesh.Name, reason));
}

glm::vec3 UnitOrZero(const glm::vec3& vector) {
  const float length = glm::length(vector);
  // Dividing a zero vector by its length would give NaN.
  return length > 0 ? vector / length : vector;
}

// Turns normals like the inverse transpose, and stays finite when the matrix flattens an axis.
glm::mat3 NormalMatrixOf(const glm::mat3& m) {
  // Cofactors are the inverse transpose times the determinant, found without a division. The scale
  // this leaves is harmless, as `MoveVertex` normalizes the result.
  const glm::mat3 cofactors(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
  // The dot product is the determinant. Mirroring x makes the cofactors diag(1, -1, -1), which
  // would turn the normals around; negated, they are diag(-1, 1, 1), the true inverse transpose.
  return glm::dot(m[0], cofactors[0]) < 0 ? -cofactors : cofactors;
}

void MoveVertex(Mesh& mesh, std::size_t vertex, const glm::mat4& matrix) {
  const glm::mat3 linear(matrix);
  mesh.Positions[vertex] = matrix * glm::vec4(mesh.Positions[vertex], 1);
  if (!mesh.Normals.empty()) mesh.Normals[vertex] = UnitOrZero(NormalMatrixOf(linear) * mesh.Normals[vertex]);
  if (mesh.Tangents.empty()) return;
  glm::vec4& tangent = mesh.Tangents[vertex];
  tangent = glm::vec4(UnitOrZero(linear * glm::vec3(tangent)), tangent.w);
}

glm::vec4 TangentOf(const glm::vec3& normal, const glm::vec3& alongU, const glm::vec3& alongV) {
  glm::vec3 tangent = UnitOrZero(alongU - normal * glm::dot(normal, alongU));
  // The UVs give no direction across the normal, so one is made from the y axis, or from z when
  // the normal is too close to y.
  if (tangent == glm::vec3(0)) {
    tangent = UnitOrZero(glm::cross(normal, std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1)));
  }
  // The sign in w lets a shader rebuild the bitangent as cross(normal, tangent) * w; it is -1
  // where the UVs are mirrored.
  return {tangent, glm::dot(glm::cross(normal, tangent), alongV) < 0 ? -1 : 1};
}

}  // namespace

IndexFormat IndexFormatFor(std::size_t vertexCount) {
  // 65535 vertices still get 16 bits and 65536 get 32, so index 65535 stays out of 16-bit meshes.
  return vertexCount > std::numeric_limits<std::uint16_t>::max() ? IndexFormat::UInt32 : IndexFormat::UInt16;
}

void Mesh::Validate() const {
  const auto fits = [&](const auto& list) { return list.empty() || list.size() == Positions.size(); };
  if (Storage && Positions.empty()) Refuse(*this, "has released its CPU copy");
  if (!fits(Normals) || !fits(Tangents) || !fits(Colors) || !fits(BoneWeights) || !std::ranges::all_of(Uvs, fits)) {
    Refuse(*this, "has vertex lists of different lengths");
  }
  if (Indices.size() % 3 != 0) Refuse(*this, "has an index list that is not made of whole triangles");
  if (std::ranges::any_of(Indices, [&](std::uint32_t index) { return index >= Positions.size(); })) {
    Refuse(*this, "has an index beyond its last vertex");
  }
}

void Mesh::Clear() {
  *this = Mesh{.Name = std::move(Name)};
}

void Mesh::RecalculateBounds() {
  // Starting from a vertex keeps the origin out of the bounds of a mesh that lies away from it.
  glm::vec3 min = Positions.empty() ? glm::vec3(0) : Positions.front();
  glm::vec3 max = min;
  for (const glm::vec3& position : Positions) {
    min = glm::min(min, position);
    max = glm::max(max, position);
  }
  Bounds = render::Bounds::Between(min, max);
}

void Mesh::RecalculateTangents() {
  Validate();
  const std::vector<glm::vec2>& uvs = Uvs[0];
  std::vector<glm::vec3> alongU(Positions.size(), glm::vec3(0));
  std::vector<glm::vec3> alongV = alongU;
  for (std::size_t i = 0; !uvs.empty() && i < Indices.size(); i += 3) {
    const std::uint32_t a = Indices[i], b = Indices[i + 1], c = Indices[i + 2];
    const glm::vec3 edge1 = Positions[b] - Positions[a], edge2 = Positions[c] - Positions[a];
    const glm::vec2 step1 = uvs[b] - uvs[a], step2 = uvs[c] - uvs[a];
    // The sign of the triangle's area in UV space. Multiplied in below, it turns mirrored
    // triangles the right way and drops those without area. As nothing is divided by the area,
    // triangles that cover more of the UV space weigh more.
    const float side = glm::sign(step1.x * step2.y - step2.x * step1.y);
    for (const std::uint32_t corner : {a, b, c}) {
      alongU[corner] += (edge1 * step2.y - edge2 * step1.y) * side;
      alongV[corner] += (edge2 * step1.x - edge1 * step2.x) * side;
    }
  }
  Tangents.resize(Normals.size());
  for (std::size_t i = 0; i < Normals.size(); ++i) Tangents[i] = TangentOf(Normals[i], alongU[i], alongV[i]);
}

void Mesh::Append(const Mesh& other, const glm::mat4& matrix) {
  other.Validate();
  const std::size_t first = Positions.size();
  const auto append = [&]<class T>(std::vector<T>& list, const std::vector<T>& more, const T& neutral) {
    if (list.empty() && more.empty()) return;
    // Fills up a list that this mesh lacked; the last resize does so for one that the other lacks.
    // With 3 vertices here, 2 there and colors only there, 3 neutral colors come before the 2.
    list.resize(first, neutral);
    list.insert(list.end(), more.begin(), more.end());
    list.resize(first + other.Positions.size(), neutral);
  };
  append(Positions, other.Positions, glm::vec3(0));
  append(Normals, other.Normals, glm::vec3(0, 1, 0));
  append(Tangents, other.Tangents, glm::vec4(1, 0, 0, 1));
  append(Colors, other.Colors, glm::vec4(1));
  for (int channel = 0; channel < kUvChannels; ++channel) append(Uvs[channel], other.Uvs[channel], glm::vec2(0));

  for (std::size_t vertex = first; vertex < Positions.size(); ++vertex) MoveVertex(*this, vertex, matrix);
  for (const std::uint32_t index : other.Indices) Indices.push_back(static_cast<std::uint32_t>(first + index));
  // `max` relies on UInt32 being declared after UInt16, so the format can widen here but not
  // narrow.
  IndexFormat = std::max(IndexFormat, IndexFormatFor(Positions.size()));
}

void Mesh::Upload(bool releaseCpuCopy) {
  Validate();
  if (IndexFormat < IndexFormatFor(Positions.size())) Refuse(*this, "has too many vertices for 16-bit indices");
  // Must come before the release below, as the device reads the lists from this mesh.
  Storage = CurrentDevice().CreateMesh(*this);
  if (!releaseCpuCopy) return;
  *this = Mesh{.Name = std::move(Name), .IndexFormat = IndexFormat, .Bounds = Bounds, .Storage = std::move(Storage)};
}

Mesh Skin(const Mesh& mesh, std::span<const glm::mat4> boneMatrices) {
  mesh.Validate();
  Mesh skinned = mesh;
  skinned.BoneWeights.clear();
  skinned.BindPoses.clear();
  // The copied pointer leads to the vertices before they were moved.
  skinned.Storage = nullptr;
  for (std::size_t vertex = 0; vertex < mesh.BoneWeights.size(); ++vertex) {
    const auto& [bones, weights] = mesh.BoneWeights[vertex];
    glm::mat4 blend(0);
    for (int i = 0; i < 4; ++i) {
      // Unused slots are passed over before the check, so they may hold any bone number.
      if (weights[i] == 0) continue;
      if (bones[i] < 0 || bones[i] >= std::ssize(boneMatrices)) Refuse(mesh, "is bound to a bone that is missing");
      blend += boneMatrices[bones[i]] * weights[i];
    }
    MoveVertex(skinned, vertex, blend);
  }
  skinned.RecalculateBounds();
  return skinned;
}

}  // namespace quillmoor::render
