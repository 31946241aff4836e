/*
 * Sets up a small entity world, moves it on in fixed steps and draws it to a bitmap. Scene objects
 * serve only as templates: they are baked into entities and then destroyed. From then on the
 * systems change the entities, and each picture gathers their matrices afresh. Drawing does not
 * move time, so the same moment can be drawn with and without effects.
 */
#include "launcher/town_scene.h"

#include <numbers>

#include "launcher/town_models.h"
#include "quillmoor/ecs/program_animation/playback.h"
#include "quillmoor/ecs/render/ambient_occlusion.h"
#include "quillmoor/ecs/render/outline.h"
#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/ecs/setup.h"
#include "quillmoor/ecs/vertex_animation/animator.h"
#include "quillmoor/ecs/vertex_animation/baking/animation_baker.h"
#include "quillmoor/ecs/vertex_animation/baking/position_maps.h"
#include "quillmoor/platform/engine/app.h"
#include "quillmoor/platform/entities/transforms.h"

namespace quillmoor::launcher {
namespace {

// Used both for baking and for the step of the world, so at normal speed a clip moves on by one
// baked frame per step.
constexpr int kFps = 30;
constexpr int kHouses = 6;
constexpr int kCrowdColumns = 13;
constexpr int kCrowdRows = 5;
// The place of "Cheer" in VillagerClips. Reordering the clips there means changing this.
constexpr int kCheering = 1;

SceneObject& Place(std::string name, SceneObject& parent, glm::vec3 position, float heading = 0) {
  SceneObject& object = SceneObject::Create(std::move(name), &parent);
  object.AddComponent<render::Transform>(position, glm::quat(glm::vec3(0, heading, 0)));
  return object;
}

// Puts the position maps into one texture array, a slice for each clip, and records for each
// animation which slice is its own.
std::shared_ptr<ecs::VA_AnimationBook> BookOf(const ecs::AnimationBaker::BakedData& baked) {
  for (const auto& map : baked.positionMaps) map->ReadBack();
  auto book = std::make_shared<ecs::VA_AnimationBook>(ecs::VA_Texture2DArrayUtils::CreateTextureArray(
      baked.positionMaps, false, true, render::WrapMode::Clamp, render::FilterMode::Point, 1, baked.mesh->Name, true));
  for (int slice = 0; const auto& map : baked.positionMaps) {
    // Name, frame count and rate are read back out of the texture's name, so the baker's naming is
    // part of the contract here.
    const auto info = ecs::NamingConventionUtils::GetTextureInfo(map->Name);
    const ecs::VA_AnimationData data({}, info.frames, info.maxFrames, info.fps, slice++, 0);
    book->TryAddAnimation(std::make_shared<ecs::VA_Animation>(ecs::VA_Animation{info.name.value(), data}));
  }
  return book;
}

render::Camera StreetCamera(glm::ivec2 size) {
  render::Camera camera{
      .PixelWidth = size.x, .PixelHeight = size.y, .Position = {2, 7.5f, -9}, .FieldOfView = 38, .FarClip = 100};
  camera.LookAt({7.3f, 0.3f, 3.6f});
  return camera;
}

}  // namespace

TownScene::TownScene()
    : _ground(GroundMesh()), _house(HouseMesh()), _rigidMaterial(render::Shader::Find("Quillmoor/Lit")) {
  // Needed because Picture draws all houses with a single instanced call.
  _rigidMaterial.EnableInstancing = true;
  const auto occlusion = std::make_shared<ecs::URP_HBAO>();
  occlusion->intensity = 2;
  occlusion->blurSharpness = 4;
  _withEffects.AddFeature(occlusion);
  _withEffects.AddFeature(std::make_shared<ecs::OutlineFeature>());
  ecs::CreateSystems(_world);
  _world.GetOrCreate<ecs::VertexAnimationPlaybackSystem>();

  SceneObject& authored = SceneObject::Create("Town");
  BakeVillager(authored);
  AddCrowd(authored);
  AddHouses(authored);
  // Last, as the baking above still reads these objects. The entities live on in the world.
  authored.DestroyNow();
}

void TownScene::BakeVillager(SceneObject& authored) {
  const auto baked = ecs::AnimationBaker::Bake(BuildVillager(authored), VillagerClips(), false, kFps, 64);
  _villager = baked.mesh;
  const auto book = BookOf(baked);
  // The book has to be complete by now: the material takes its texture array and its longest frame
  // count.
  _crowdMaterial = ecs::AnimationMaterial::Create("Crowd", render::Shader::Find("Quillmoor/Vertex_Animation"),
                                                  book->positionMap, true, true, book->MaxFrames);
  book->TryAddMaterial(_crowdMaterial);

  SceneObject& holder = SceneObject::Create("Library", &authored);
  auto& library = holder.AddComponent<ecs::VALibraryComponentAuthoring>().animationLibrary;
  library = std::make_shared<ecs::VA_AnimationLibrary>();
  library->animationBooks = {book};
  // Baked into the same world as the crowd, so that the library is there for the animators.
  ecs::CreateBakers().Bake(holder, _world.Entities());
}

// The back row cheers, facing the others, who march along the street out of step.
void TownScene::AddCrowd(SceneObject& authored) {
  const entities::Bakers bakers = ecs::CreateBakers();
  for (int i = 0; i < kCrowdColumns * kCrowdRows; ++i) {
    const int row = i / kCrowdColumns;
    const bool cheers = row == kCrowdRows - 1;
    // Odd rows shift by half a place. Villager 40 is in row 3, column 1, and stands at x = 2.5, z
    // = 3.3.
    const glm::vec3 position(1 + i % kCrowdColumns + row % 2 * 0.5f, 0, row * 1.1f);
    // A figure faces +z, so half a turn points the back row at -z, towards the others, and a
    // quarter turn back points the marchers along -x.
    SceneObject& villager = Place("Villager", authored, position, std::numbers::pi_v<float> * (cheers ? 1 : -0.5f));
    villager.AddComponent<ecs::VA_AnimatorComponentAuthoring>();

    const entities::Entity entity = bakers.Bake(villager, _world.Entities());
    auto& animator = _world.Entities().GetComponent<ecs::VA_AnimatorComponent>(entity);
    animator.animationIndex = cheers ? kCheering : 0;
    // Phases from 0 to 0.75 in eighths. Since 7 does not divide 13, neighbours differ along a row
    // and from one row to the next.
    animator.animationTime = i % 7 / 8.0f;
  }
}

void TownScene::AddHouses(SceneObject& authored) {
  // The path is shared by the whole class and must be set before Bake saves the library.
  ecs::ProgramAnimationMaker::libraryPath() = App::PersistentDataPath() + "/program_animations.txt";
  auto& maker = authored.AddComponent<ecs::ProgramAnimationMaker>();
  maker._animationClips = {PopInClip()};
  maker.Bake();

  const entities::Bakers bakers = ecs::CreateBakers();
  for (int i = 0; i < kHouses; ++i) {
    // Houses stand at x = 1, 4 and so on to 16, with z = 7. The same cell tells the animation
    // system which house to play, so both uses must agree.
    const glm::ivec2 cell(1 + 3 * i, 7);
    SceneObject& house = Place("House", authored, {cell.x, 0, cell.y});
    house.AddComponent<ecs::ProgramAnimationComponentAuthoring>();
    // Unseen until its turn comes.
    _world.Entities().GetComponent<ecs::EcsScale>(bakers.Bake(house, _world.Entities())).value = glm::vec3(0);
    // House i starts 0.25 s after the one before. The sixth begins at 1.25 s and, with a clip of
    // one second, settles at 2.25 s.
    ecs::ProgramAnimationPlaySystem::PlayAnimationAt(ecs::AnimationKey::BORN, cell, 0.25f * i, false);
  }
}

void TownScene::Advance(float seconds) {
  constexpr float kStep = 1.0f / kFps;
  // Time that does not fill a step is carried over: 0.05 s runs one step and leaves about 0.017. A
  // long wait is made up in many equal steps, never in one large one.
  for (_unspent += seconds; _unspent >= kStep; _unspent -= kStep) _world.Update({kStep, kStep, _time += kStep});
}

Bitmap TownScene::Picture(bool withEffects, glm::ivec2 size) {
  const render::Instance origin;
  std::vector<render::Instance> houses;
  std::vector<render::Instance> crowd;
  // Houses are told by their scale component and villagers by their animation data. An entity with
  // both would be drawn twice, once with each mesh.
  _world.Entities().ForEach(
      [&](const entities::LocalToWorld& matrix, const ecs::EcsScale&) { houses.push_back({matrix.Value}); });
  _world.Entities().ForEach([&](const entities::LocalToWorld& matrix, const ecs::VA_AnimationDataComponent& data) {
    crowd.push_back({matrix.Value, data.Value});
  });
  // The entries refer to the lists above, so they are set up only when those are full.
  const render::DrawMesh draws[] = {{_villager.get(), _crowdMaterial.get(), crowd},
                                    {&_house, &_rigidMaterial, houses},
                                    {&_ground, &_rigidMaterial, {&origin, 1}}};
  return (withEffects ? _withEffects : _plain).Render(StreetCamera(size), draws).ReadBitmap();
}

}  // namespace quillmoor::launcher
