#pragma once

#include <memory>
#include <vector>

#include "quillmoor/platform/engine/scene.h"

namespace quillmoor::detail {

// Owns the scene tree and takes its components through their life cycle. For this folder's sources only.
class SceneState {
 public:
  enum class Hook { Start, FixedStep, Update, LateUpdate, FocusGained, FocusLost, Quit };

  static SceneState& Get();
  ~SceneState();

  std::vector<SceneObject*> Roots;

  // Call the hooks that a change of parent, of activity or of `Enabled` has made due.
  void Refresh(SceneObject& object);
  void Refresh(Component& component);

  void Doom(SceneObject& object, Duration delay);
  void Doom(Component& component);
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  // Calls the hook of every running component, in the order in which they began to run.
  void Call(Hook hook);

  // Destroys what is due and frees what was destroyed.
  void EndFrame();

 private:
  struct Doomed {
    Weak<SceneObject> Object;
    Weak<Component> Part;
    double GameTime = 0;
  };

  static void Call(Hook hook, Component& component);
  static void SpreadActivity(SceneObject& object, std::vector<Component*>& affected);
  static void MarkDying(SceneObject& object, std::vector<Component*>& marked);
  static void Expire(SceneObject& object);
  static void Free(SceneObject* object);

  void CreateIfDue(Component& component);
  void RunLastHooks(const std::vector<Component*>& components);
  void CloseGaps();

  std::vector<Component*> _running;  // with gaps until the end of the frame, so that hooks may change it
  bool _hasGaps = false;
  std::vector<Doomed> _doomed;
  std::vector<SceneObject*> _deadObjects;
  std::vector<std::unique_ptr<Component>> _deadComponents;
};

}  // namespace quillmoor::detail
