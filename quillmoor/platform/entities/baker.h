#pragma once

#include <vector>

#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/entities/entity_manager.h"

// Baking turns authored scene objects into entities. Main thread only.

namespace quillmoor::entities {

// Gives an object's entity what one kind of authoring component stands for. Of several on one object, the first counts.
template <class T>
class Baker {
 public:
  using Authoring = T;

  virtual ~Baker() = default;
  virtual void Bake(const Authoring& authoring, Entity entity, EntityManager& entities) const = 0;
};

// The bakers in use. Each sees a whole branch before the one added after it begins.
class Bakers {
 public:
  template <class B>
  Bakers& Add() {
    _bakers.push_back([](const SceneObject& object, Entity entity, EntityManager& entities) {
      if (const auto* authoring = object.GetComponent<typename B::Authoring>()) B().Bake(*authoring, entity, entities);
    });
    return *this;
  }

  // Makes an entity of `root`, which it returns, and of each active object below it. They get the objects' poses and
  // parents, with the scale along x as their one scale, and what the bakers add. What a baker throws is passed on, and
  // leaves no entity behind.
  Entity Bake(const SceneObject& root, EntityManager& entities) const;

 private:
  std::vector<void (*)(const SceneObject&, Entity, EntityManager&)> _bakers;
};

}  // namespace quillmoor::entities
