#include "quillmoor/ecs/scale/ecs_scale.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "quillmoor/platform/entities/transforms.h"
#include "quillmoor/platform/entities/world.h"

namespace quillmoor::ecs {
namespace {

using entities::LocalToWorld;

// Four lanes, of which an axis uses three, so that each step below is one or two instructions on most processors.
// The job runs for every entity in every frame.
using Lanes = float __attribute__((ext_vector_type(4)));
using Mask = int __attribute__((ext_vector_type(4)));

// Whatever the fourth lane holds reaches only the fourth lane of a result, which `Store` clears.
Lanes Load(const glm::vec4& column) {
  Lanes lanes;
  std::memcpy(&lanes, &column, sizeof lanes);
  return lanes;
}

void Store(Lanes lanes, glm::vec4& column) {
  const Mask axis = std::bit_cast<Mask>(lanes) & Mask{-1, -1, -1, 0};
  std::memcpy(&column, &axis, sizeof axis);
}

Lanes Cross(Lanes a, Lanes b) {
  return (a * b.yzxw - a.yzxw * b).yzxw;
}

// The three dot products of the pairs, side by side.
Lanes Dots(Lanes a, Lanes b, Lanes c, Lanes d, Lanes e, Lanes f) {
  const Lanes ab = a * b;
  const Lanes cd = c * d;
  const Lanes ef = e * f;
  return Lanes{ab.x, cd.x, ef.x, 0} + Lanes{ab.y, cd.y, ef.y, 0} + Lanes{ab.z, cd.z, ef.z, 0};
}

// Neither zero, subnormal, infinite nor NaN, in each of the first three lanes.
bool AreNormal(Lanes values) {
  const Lanes size = __builtin_elementwise_abs(values);
  const Mask normal = size >= std::numeric_limits<float>::min() && size <= std::numeric_limits<float>::max();
  return normal.x && normal.y && normal.z;
}

struct Rotation {
  Lanes X{1, 0, 0, 0}, Y{0, 1, 0, 0}, Z{0, 0, 1, 0};
};

Rotation RotationOf(Lanes x, Lanes y, Lanes z) {
  const Lanes normal = Cross(x, y);
  // The length of x and of the normal, squared, and the volume.
  const Lanes measures = Dots(x, x, normal, normal, normal, z);
  if (!AreNormal(measures)) return {};

  // A negative scale mirrors the axes, which is no part of the rotation.
  const Lanes inverse = 1 / __builtin_elementwise_sqrt(measures);
  const Lanes unitX = x * std::copysign(inverse.x, measures.z);
  const Lanes unitZ = normal * inverse.y;
  return {unitX, Cross(unitZ, unitX), unitZ};
}

struct ScaleJob {
  void operator()(const EcsScale& scale, LocalToWorld& matrix) const {
    auto& columns = matrix.Value;
    const auto [x, y, z] = RotationOf(Load(columns[0]), Load(columns[1]), Load(columns[2]));
    Store(x * scale.value.x, columns[0]);
    Store(y * scale.value.y, columns[1]);
    Store(z * scale.value.z, columns[2]);
    columns[3].w = 1;
  }
};

}  // namespace

void EcsScaleBaker::Bake(const EcsScaleAuthoring&, entities::Entity entity, entities::EntityManager& entities) const {
  entities.AddComponent(entity, EcsScale{});
}

EcsScaleFixSystemGroup::EcsScaleFixSystemGroup()
    : SystemGroup(entities::Placement().After<entities::TransformSystemGroup>()) {}

EcsScaleSystem::EcsScaleSystem() : System(entities::Placement().In<EcsScaleFixSystemGroup>()) {}

void EcsScaleSystem::OnCreate() {
  RequireForUpdate<EcsScale, LocalToWorld>();
}

void EcsScaleSystem::OnUpdate() {
  Dependency = Entities().ScheduleParallel(ScaleJob{}, Dependency);
}

}  // namespace quillmoor::ecs
