#include "quillmoor/platform/entities/transforms.h"

#include "quillmoor/platform/entities/world.h"

namespace quillmoor::entities {
namespace {

// Ends the climb where parents form a circle.
constexpr int kMaxDepth = 256;

struct LocalMatrixJob {
  void operator()(const LocalTransform& transform, LocalToWorld& matrix) const { matrix.Value = transform.ToMatrix(); }
};

// Reads the ancestors' transforms and not their matrices, so that children need no order among themselves.
struct AncestorsJob {
  static constexpr bool kReadsOtherRows = true;

  void operator()(const Parent& parent, const LocalTransform&, LocalToWorld& matrix) const {
    const Parent* link = &parent;
    for (int depth = 0; link && depth < kMaxDepth; ++depth) {
      const auto* const transform = Entities->Peek<LocalTransform>(link->Value);
      if (!transform) return;
      matrix.Value = transform->ToMatrix() * matrix.Value;
      link = Entities->Peek<Parent>(link->Value);
    }
  }

  const EntityManager* Entities;
};

}  // namespace

LocalToWorldSystem::LocalToWorldSystem() : System(Placement().In<TransformSystemGroup>()) {}

void LocalToWorldSystem::OnUpdate() {
  Dependency = Entities().ScheduleParallel(LocalMatrixJob{}, Dependency);
  Dependency = Entities().ScheduleParallel(AncestorsJob{&Entities()}, Dependency);
}

}  // namespace quillmoor::entities
