/*
 * Bakes skinned meshes in their current pose, clones a model's branch of the scene and poses
 * models from animation clips. Cloning takes two passes, objects first and renderers second,
 * because a renderer's bones may lie anywhere in the branch. `AnimationClip::Sample` only sets
 * transforms, which `BakeMesh` reads, so sample first and bake after.
 */
#include "quillmoor/platform/render/model.h"

#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::render {
namespace {

using Copies = std::map<const SceneObject*, SceneObject*>;

void CopyBranch(const SceneObject& source, SceneObject& parent, Copies& copies) {
  SceneObject& copy = SceneObject::Create(source.Name(), &parent, source.ActiveSelf());
  // Recorded for the second pass, where `CopyRenderer` finds the new owner of each renderer and
  // swaps bones for their copies.
  copies[&source] = &copy;
  if (const auto* transform = source.GetComponent<Transform>()) {
    copy.AddComponent<Transform>(transform->Position, transform->Rotation, transform->Scale);
  }
  if (const auto* animator = source.GetComponent<Animator>()) {
    copy.AddComponent<Animator>().ApplyRootMotion = animator->ApplyRootMotion;
  }
  for (const SceneObject* child : source.Children()) CopyBranch(*child, copy, copies);
}

// A bone outside the branch stays the original one.
void CopyRenderer(const SkinnedMeshRenderer& source, const Copies& copies) {
  auto& copy = copies.at(&source.Object())->AddComponent<SkinnedMeshRenderer>();
  copy.SharedMesh = source.SharedMesh;
  copy.SharedMaterial = source.SharedMaterial;
  for (const Weak<SceneObject>& bone : source.Bones) {
    const auto copied = copies.find(bone.Get());
    copy.Bones.push_back(copied == copies.end() ? bone : Weak(copied->second));
  }
}

glm::vec3 Blend(const glm::vec3& from, const glm::vec3& to, float share) {
  return glm::mix(from, to, share);
}

glm::quat Blend(const glm::quat& from, const glm::quat& to, float share) {
  return glm::slerp(from, to, share);
}

// Expects keys in order of time. Before the first key and after the last, the value of that key
// holds.
template <class T>
T ValueAt(const std::vector<PoseKey<T>>& keys, float time, const T& otherwise) {
  if (keys.empty()) return otherwise;
  // The first key strictly later than the time, so the division below is by more than 0 even when
  // two keys share a time. Between keys at 1 and 3, time 1.5 gives a share of 0.25.
  const auto next = std::ranges::upper_bound(keys, time, {}, &PoseKey<T>::Time);
  if (next == keys.begin()) return next->Value;
  const auto last = std::prev(next);
  if (next == keys.end()) return last->Value;
  return Blend(last->Value, next->Value, (time - last->Time) / (next->Time - last->Time));
}

}  // namespace

Mesh SkinnedMeshRenderer::BakeMesh() const {
  if (!SharedMesh || SharedMesh->BindPoses.size() != Bones.size()) {
    throw Error(ErrorKind::InvalidOperation,
                fmt::format("'{}' needs a mesh with one bind pose for each of its bones", Object().Name()));
  }
  const glm::mat4 worldToLocal = WorldToLocal(Object());
  std::vector<glm::mat4> matrices;
  for (std::size_t bone = 0; bone < Bones.size(); ++bone) {
    // Read from the right: the bind pose takes a vertex into the bone's space, the bone takes it
    // to the world, and the last step brings it into this renderer's space.
    matrices.push_back(worldToLocal * LocalToWorld(*Bones[bone]) * SharedMesh->BindPoses[bone]);
  }
  return Skin(*SharedMesh, matrices);
}

// The holder is created inactive, while the copies below it keep the active flags of their
// sources.
ModelClone::ModelClone(const SceneObject& model)
    : _holder(SceneObject::Create(model.Name() + "(Clone)", model.Parent(), false)) {
  Copies copies;
  CopyBranch(model, _holder, copies);
  for (const auto* renderer : model.GetComponentsInChildren<SkinnedMeshRenderer>()) CopyRenderer(*renderer, copies);
}

void AnimationClip::Sample(SceneObject& model, float time) const {
  const auto* animator = model.GetComponent<Animator>();
  // A track with an empty path moves the model itself, unless an animator has root motion turned
  // off.
  SceneObject* movableRoot = !animator || animator->ApplyRootMotion ? &model : nullptr;
  for (const BoneTrack& track : Tracks) {
    SceneObject* object = track.Path.empty() ? movableRoot : model.Find(track.Path);
    if (!object) continue;
    auto& transform = object->GetOrAddComponent<Transform>();
    // A track without keys for one of the three leaves that part of the transform as it was.
    transform.Position = ValueAt(track.Positions, time, transform.Position);
    transform.Rotation = ValueAt(track.Rotations, time, transform.Rotation);
    transform.Scale = ValueAt(track.Scales, time, transform.Scale);
  }
}

}  // namespace quillmoor::render
