#pragma once

#include <memory>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/engine/scene.h"
#include "quillmoor/platform/entities/world.h"
#include "quillmoor/platform/render/pipeline.h"

namespace quillmoor::launcher {

// A street of entities: a crowd drawn from baked vertex animations, and houses that pop in one after another by program
// animation. It needs a running engine and a graphics device, and can be built once in a run of the app, as the
// animation libraries are. Main thread only.
class TownScene {
 public:
  // Bakes everything, and saves the program-animation library in the app's data folder.
  TownScene();

  // Runs the entity systems at 30 frames a second.
  void Advance(float seconds);

  // At `size` pixels, which keep the street's shape best at 16 by 9. The effects are ambient occlusion and outlines.
  Bitmap Picture(bool withEffects, glm::ivec2 size);

 private:
  void BakeVillager(SceneObject& authored);
  void AddCrowd(SceneObject& authored);
  void AddHouses(SceneObject& authored);

  entities::World _world;
  float _time = 0;
  float _unspent = 0;
  render::Mesh _ground;
  render::Mesh _house;
  std::shared_ptr<render::Mesh> _villager;
  render::Material _rigidMaterial;
  std::shared_ptr<render::Material> _crowdMaterial;
  render::RenderPipeline _plain;
  render::RenderPipeline _withEffects;
};

}  // namespace quillmoor::launcher
