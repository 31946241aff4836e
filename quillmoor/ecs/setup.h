#pragma once

#include "quillmoor/platform/entities/baker.h"
#include "quillmoor/platform/entities/world.h"

// What a game calls to get this folder's systems and bakers. Main thread only.

namespace quillmoor::ecs {

// A frame then runs the start sync point, the vertex-animation group, program animation, the transforms, the scale fix
// and the end sync point. The vertex-animation group is left empty, for the game's system or for
// `VertexAnimationPlaybackSystem`.
void CreateSystems(entities::World& world);

// A game may add its own.
entities::Bakers CreateBakers();

}  // namespace quillmoor::ecs
