#pragma once

#include <memory>
#include <span>
#include <vector>

#include "quillmoor/platform/render/model.h"

namespace quillmoor::ecs {

// Merges a model's meshes into the one skinned mesh that baking needs, with its vertices in world space. The merged
// renderers and filters are destroyed at once; a call that throws has destroyed none. Main thread only.
class MeshCombiner {
 public:
  struct StaticMesh {
    render::MeshFilter* mf = nullptr;
    render::MeshRenderer* mr = nullptr;
  };

  using SkinnedMeshes = std::span<render::SkinnedMeshRenderer* const>;
  using StaticMeshes = std::span<const StaticMesh>;

  // Merges everything in the branch into a new renderer on `object`.
  static void CombineAndConvertSceneObject(SceneObject& object, bool includeInactive);

  // Only the members of the first material reach the target; all are destroyed. Throws when there are none.
  static render::SkinnedMeshRenderer& Combine(render::SkinnedMeshRenderer& target, SkinnedMeshes skinnedMeshes,
                                              StaticMeshes meshes);

  // Leaves the members of other materials alone. A static mesh's own object becomes its bone.
  static render::SkinnedMeshRenderer& Combine(render::SkinnedMeshRenderer& target, SkinnedMeshes skinnedMeshes,
                                              StaticMeshes meshes, std::shared_ptr<render::Material> mainMaterial);
};

}  // namespace quillmoor::ecs
