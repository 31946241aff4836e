/*
 * Merges skinned and static meshes into one skinned mesh on a target renderer, then destroys the
 * components it took them from. The branch version gathers the members and adds the target, the
 * next picks the material, and the last does the merging. Vertices, weights, bones and bind poses
 * pile up in a local Merged, and the target and members are not touched until every append has
 * succeeded.
 */
#include "quillmoor/ecs/vertex_animation/mesh/mesh_combiner.h"

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"

namespace quillmoor::ecs {
namespace {

using render::SkinnedMeshRenderer;

// Pointers to the members that use one material; it owns none of them.
struct MaterialMeshGroup {
  std::vector<SkinnedMeshRenderer*> skinnedMeshes;
  std::vector<MeshCombiner::StaticMesh> meshes;
};

// Bones and BindPoses run in parallel, and between appends there is one bone weight for each
// position. Both Append overloads rely on this to number what they add.
struct Merged {
  render::Mesh Mesh;
  std::vector<Weak<SceneObject>> Bones;
};

// Materials are compared by identity: two separate but identical ones form different groups.
MaterialMeshGroup GroupOf(const std::shared_ptr<render::Material>& material, MeshCombiner::SkinnedMeshes skinnedMeshes,
                          MeshCombiner::StaticMeshes meshes) {
  MaterialMeshGroup group;
  for (SkinnedMeshRenderer* renderer : skinnedMeshes) {
    if (renderer->SharedMaterial == material) group.skinnedMeshes.push_back(renderer);
  }
  for (const auto& pair : meshes) {
    if (pair.mr->SharedMaterial == material) group.meshes.push_back(pair);
  }
  return group;
}

[[noreturn]] void Refuse(const Component& member, std::string_view lack) {
  throw Error(ErrorKind::InvalidArgument,
              fmt::format("Cannot combine '{}', which has no {}", member.Object().Name(), lack));
}

void Append(Merged& merged, const SkinnedMeshRenderer& renderer) {
  const render::Mesh* mesh = renderer.SharedMesh.get();
  // Too few weights would shift those of every mesh appended later. Bind poses beyond the
  // renderer's bones are allowed and not copied.
  if (!mesh || mesh->BoneWeights.size() != mesh->Positions.size() || mesh->BindPoses.size() < renderer.Bones.size()) {
    Refuse(renderer, "mesh with bone weights and bind poses");
  }
  merged.Mesh.Append(*mesh, render::LocalToWorld(renderer.Object()));
  // Bone numbers in the source start at 0, so they move up by the bones already merged: with 3
  // there, this mesh's bone 1 becomes 4.
  const int firstBone = static_cast<int>(merged.Bones.size());
  for (const auto& [bones, weights] : mesh->BoneWeights)
    merged.Mesh.BoneWeights.push_back({bones + firstBone, weights});

  const glm::mat4 worldToLocal = render::WorldToLocal(renderer.Object());
  for (std::size_t bone = 0; bone < renderer.Bones.size(); ++bone) {
    merged.Bones.push_back(renderer.Bones[bone]);
    // The vertices are now in world space, so the new bind pose first takes them back to the
    // renderer's space and then applies the old one. The two transforms cancel out, and skinning
    // gives the same result as before.
    merged.Mesh.BindPoses.push_back(mesh->BindPoses[bone] * worldToLocal);
  }
}

void Append(Merged& merged, const render::MeshFilter& filter) {
  if (!filter.SharedMesh) Refuse(filter, "mesh");
  merged.Mesh.Append(*filter.SharedMesh, render::LocalToWorld(filter.Object()));
  // Read before the object is added to Bones below, so it is the number that bone is about to get.
  const glm::ivec4 ownBone(static_cast<int>(merged.Bones.size()));
  // Earlier vertices already have their weights, so resizing fills in only the new ones, each
  // bound fully to this single bone.
  merged.Mesh.BoneWeights.resize(merged.Mesh.Positions.size(), {ownBone, {1, 0, 0, 0}});
  merged.Bones.emplace_back(&filter.Object());
  merged.Mesh.BindPoses.push_back(render::WorldToLocal(filter.Object()));
}

// A target that is one of the members stays, and so does what is gone already.
void DestroyMembers(MeshCombiner::SkinnedMeshes skinnedMeshes, MeshCombiner::StaticMeshes meshes,
                    const SkinnedMeshRenderer& target) {
  const auto destroy = [&](Component* member) {
    if (member != &target && member->IsAlive()) member->DestroyNow();
  };
  for (SkinnedMeshRenderer* renderer : skinnedMeshes) destroy(renderer);
  for (const auto& [mf, mr] : meshes) {
    destroy(mf);
    destroy(mr);
  }
}

}  // namespace

void MeshCombiner::CombineAndConvertSceneObject(SceneObject& object, bool includeInactive) {
  // Gathered before the target is added, or the new renderer, which has no mesh yet, would be
  // among the members and be refused.
  auto skinnedMeshes = object.GetComponentsInChildren<SkinnedMeshRenderer>();
  std::erase_if(skinnedMeshes,
                [&](const auto* renderer) { return !includeInactive && !renderer->Object().ActiveInTree(); });

  std::vector<StaticMesh> meshes;
  for (auto* mf : object.GetComponentsInChildren<render::MeshFilter>()) {
    auto* mr = mf->Object().GetComponent<render::MeshRenderer>();
    // A filter without a renderer on its own object has no material to group by, so it is passed
    // over and stays in the scene.
    if (mr && (includeInactive || (mr->Enabled() && mr->Object().ActiveInTree()))) meshes.push_back({mf, mr});
  }

  auto& target = object.AddComponent<SkinnedMeshRenderer>();
  try {
    Combine(target, skinnedMeshes, meshes);
  } catch (...) {
    // Members are refused by throwing, and the object should not keep an empty renderer after
    // that.
    target.DestroyNow();
    throw;
  }
}

SkinnedMeshRenderer& MeshCombiner::Combine(SkinnedMeshRenderer& target, SkinnedMeshes skinnedMeshes,
                                           StaticMeshes meshes) {
  // Must precede the choice of material, which takes the front of one of the lists.
  if (skinnedMeshes.empty() && meshes.empty()) throw Error(ErrorKind::InvalidArgument, "There is no mesh to combine");
  // What the other materials would merge into is discarded, so it is not built.
  Combine(target, skinnedMeshes, meshes,
          skinnedMeshes.empty() ? meshes.front().mr->SharedMaterial : skinnedMeshes.front()->SharedMaterial);
  // The call above destroyed the first material's members; this takes the rest. Only components
  // go, so the objects that serve as bones remain.
  DestroyMembers(skinnedMeshes, meshes, target);
  // "Soldier(Clone)" names the mesh "Soldier".
  target.SharedMesh->Name = ReplaceAll(target.Object().Name(), "(Clone)", "");
  return target;
}

SkinnedMeshRenderer& MeshCombiner::Combine(SkinnedMeshRenderer& target, SkinnedMeshes skinnedMeshes,
                                           StaticMeshes meshes, std::shared_ptr<render::Material> mainMaterial) {
  const MaterialMeshGroup group = GroupOf(mainMaterial, skinnedMeshes, meshes);
  Merged merged;
  // Skinned meshes go first and static ones after, which fixes the order of vertices and bones in
  // the result.
  for (const SkinnedMeshRenderer* renderer : group.skinnedMeshes) Append(merged, *renderer);
  for (const auto& pair : group.meshes) Append(merged, *pair.mf);
  merged.Mesh.RecalculateBounds();

  // Has to follow the appends, which read the members' meshes. The material outlives its renderers
  // because `mainMaterial` holds a share of it.
  DestroyMembers(group.skinnedMeshes, group.meshes, target);
  target.SharedMesh = std::make_shared<render::Mesh>(std::move(merged.Mesh));
  target.SharedMaterial = std::move(mainMaterial);
  target.Bones = std::move(merged.Bones);
  return target;
}

}  // namespace quillmoor::ecs
