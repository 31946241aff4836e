#pragma once

#include "quillmoor/ecs/program_animation/library.h"
#include "quillmoor/platform/render/model.h"

// The art of the tour's town, made of boxes. Main thread only.

namespace quillmoor::launcher {

// A figure with one skinned mesh, which faces +z. Its limbs are children of the returned object.
SceneObject& BuildVillager(SceneObject& parent);

// Marching, then cheering.
std::vector<render::AnimationClip> VillagerClips();

render::Mesh HouseMesh();
render::Mesh GroundMesh();

// A house shoots up, squashes and settles.
ecs::ProgramAnimationClip PopInClip();

}  // namespace quillmoor::launcher
