#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Triangle meshes and their skinning on the CPU. Only uploading is tied to the main thread.

namespace quillmoor::render {

class DeviceObject;

constexpr int kUvChannels = 8;

struct Bounds {
  glm::vec3 Center{0};
  glm::vec3 Extents{0};

  static Bounds Between(const glm::vec3& min, const glm::vec3& max) { return {(min + max) / 2.0f, (max - min) / 2.0f}; }
  glm::vec3 Min() const { return Center - Extents; }
  glm::vec3 Max() const { return Center + Extents; }

  bool operator==(const Bounds&) const = default;
};

struct BoneWeight {
  glm::ivec4 Bones{0};
  glm::vec4 Weights{0};

  bool operator==(const BoneWeight&) const = default;
};

enum class IndexFormat { UInt16, UInt32 };

// The narrowest format that reaches that many vertices.
IndexFormat IndexFormatFor(std::size_t vertexCount);

// Each per-vertex list is empty or as long as `Positions`.
struct Mesh {
  std::string Name;
  std::vector<glm::vec3> Positions;
  std::vector<glm::vec3> Normals;
  std::vector<glm::vec4> Tangents;
  std::vector<glm::vec4> Colors;
  std::array<std::vector<glm::vec2>, kUvChannels> Uvs;
  std::vector<BoneWeight> BoneWeights;
  std::vector<glm::mat4> BindPoses;
  std::vector<std::uint32_t> Indices;
  render::IndexFormat IndexFormat = render::IndexFormat::UInt16;
  render::Bounds Bounds;

  // What the last `Upload` sent. A mesh that is drawn without one is uploaded then.
  std::shared_ptr<DeviceObject> Storage;

  int VertexCount() const { return static_cast<int>(Positions.size()); }
  int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }

  // Throws InvalidData unless the lists agree in length and the indices form whole triangles of existing vertices.
  void Validate() const;

  // Leaves only the name.
  void Clear();

  void RecalculateBounds();

  // From the normals and the first UV channel; where they give no direction, any tangent across the normal.
  void RecalculateTangents();

  // Adds the other mesh's triangles, moved by `matrix`. A list that only one of the two has is filled up with neutral
  // values. Bone weights and bind poses are left to the caller.
  void Append(const Mesh& other, const glm::mat4& matrix);

  // Releasing the CPU copy empties every list; the name and the bounds stay.
  void Upload(bool releaseCpuCopy = false);
};

// The mesh without its bones, each vertex moved by the weighted sum of its bones' matrices.
Mesh Skin(const Mesh& mesh, std::span<const glm::mat4> boneMatrices);

}  // namespace quillmoor::render
