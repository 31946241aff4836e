#pragma once

#include <span>
#include <vector>

#include "quillmoor/platform/render/curve.h"
#include "quillmoor/platform/render/mesh.h"

// Copies and cheaper versions of a mesh, for content tools. Only `Finalize` is tied to the main thread.

namespace quillmoor::ecs {

class MeshUtils {
 public:
  // Everything but the bone weights and bind poses.
  static render::Mesh Copy(const render::Mesh& mesh);

  // Reorders triangles and vertices for the GPU's caches, and drops vertices that no triangle uses.
  static void Optimize(render::Mesh& mesh);

  // Optimises, uploads and releases the CPU copy.
  static void Finalize(render::Mesh& mesh);
};

// Cheaper versions of a mesh. Its operations are in mesh_simplifier.cpp.
class MeshSimplifier {
 public:
  // Collapses the smallest triangles until at most floor(count * quality) are left, and clears `mesh`. The result has
  // positions, normals, UVs and new tangents. Throws, leaving `mesh` as it is, when that is malformed or lacks normals.
  static render::Mesh Simplify(render::Mesh& mesh, float quality);
};

class MeshLodGenerator {
 public:
  // A level whose quality is 1 or more is a plain copy. Throws when there are fewer qualities than levels.
  static std::vector<render::Mesh> GenerateLOD(const render::Mesh& mesh, int lods, std::span<const float> quality);

  // Level i has the curve's value at i / lods.
  static std::vector<render::Mesh> GenerateLOD(const render::Mesh& mesh, int lods, const render::Curve& quality);
};

}  // namespace quillmoor::ecs
