#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/render/camera.h"
#include "quillmoor/platform/render/material.h"
#include "quillmoor/platform/render/mesh.h"
#include "quillmoor/platform/render/transform.h"

// The components that make a branch of the scene a model, and the clips that pose one. Main thread only.

namespace quillmoor::render {

// Puts a camera into the scene.
class SceneCamera : public Component {
 public:
  Camera View;
};

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> SharedMesh;
};

// Shows the mesh of the filter on the same object.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<Material> SharedMaterial;
};

class SkinnedMeshRenderer : public Component {
 public:
  // The mesh in the bones' present pose, in this object's space. Throws when the mesh or one of its bones is missing.
  Mesh BakeMesh() const;

  std::shared_ptr<Mesh> SharedMesh;
  std::shared_ptr<Material> SharedMaterial;
  // One for each of the mesh's bind poses.
  std::vector<Weak<SceneObject>> Bones;
};

// Sits on a model's root, and holds what the game's animation rules read: their parameters and the state to play.
class Animator : public Component {
 public:
  std::map<std::string, std::variant<int, float, bool>> Parameters;
  std::set<std::string> Triggers;
  std::string State;

  // Whether clips may move the root itself.
  bool ApplyRootMotion = false;
};

// An inactive copy of the branch at the same place in the world, with only what posing and skinning need: transforms,
// animators and skinned renderers. The copy goes with this object.
class ModelClone {
 public:
  explicit ModelClone(const SceneObject& model);
  ModelClone(const ModelClone&) = delete;
  ModelClone& operator=(const ModelClone&) = delete;
  ~ModelClone() { _holder.DestroyNow(); }

  SceneObject& Root() const { return *_holder.Children().front(); }

 private:
  SceneObject& _holder;
};

template <class T>
struct PoseKey {
  float Time = 0;
  T Value;
};

// The keys of one object, each list in order of time. An empty list leaves that part of the transform alone.
struct BoneTrack {
  // Below the model's root; empty for the root itself.
  std::string Path;
  std::vector<PoseKey<glm::vec3>> Positions;
  std::vector<PoseKey<glm::quat>> Rotations;
  std::vector<PoseKey<glm::vec3>> Scales;
};

struct AnimationClip {
  // Poses the model as at `time` seconds. A track whose object is missing is skipped.
  void Sample(SceneObject& model, float time) const;

  std::string Name;
  float Length = 0;
  std::vector<BoneTrack> Tracks;
};

}  // namespace quillmoor::render
