/*
 * Drives the animation systems through a whole world: a clip library is saved to a temporary
 * folder, houses are baked from it, commands are given by cell, and frames are stepped with chosen
 * times. The tests then read an entity's key, its clip time, where -1 means that no clip runs, and
 * its matrix. A library must be saved before the first house is placed, because the first bake
 * reads the file and later ones reuse the result.
 */
#include <gmock/gmock.h>

#include "quillmoor/ecs/program_animation/playback.h"
#include "quillmoor/ecs/program_animation/preview.h"
#include "quillmoor/ecs/scale/ecs_scale.h"
#include "quillmoor/ecs/setup.h"
#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/engine.h"
#include "quillmoor/platform/engine/keyboard.h"
#include "quillmoor/platform/entities/transforms.h"
#include "quillmoor/platform/entities/world_runner.h"
#include "quillmoor/platform/render/transform.h"
#include "testing/platform/temp_folder.h"
#include "testing/platform/wait.h"

namespace quillmoor::ecs {
namespace {

using enum AnimationKey;
using enum AnimationCurveWithType::CurveType;
using entities::Entity;
using render::Curve;

constexpr auto PlayAnimationAt = &ProgramAnimationPlaySystem::PlayAnimationAt;

class ProgramAnimation : public testing::Test {
 protected:
  ProgramAnimation() {
    CreateSystems(_world);
    // Three kinds of clip: BORN lasts a second and has curves, SHAKE lasts two without curves and
    // still runs its time, CLICK_RESPONSE has neither length nor curves and ends at once.
    Save({{1, BORN, {{SCALE_Y, Curve::Linear(0, 0, 1, 1)}, {ROTATION_Y, Curve::Linear(0, 0, 1, 1)}}},
          {2, SHAKE, {}},
          {0, CLICK_RESPONSE, {}}});
  }

  static void Save(std::vector<ProgramAnimationClip> clips) {
    SceneObject::Create("Tool").AddComponent<ProgramAnimationMaker>()._animationClips = std::move(clips);
    ProgramAnimationMaker::instance()->Bake();
  }

  Entity Place(glm::vec3 position) {
    auto& object = SceneObject::Create("House");
    object.AddComponent<render::Transform>(position);
    auto& authoring = object.AddComponent<ProgramAnimationComponentAuthoring>();
    authoring.defaultScale = 2;
    authoring.defaultEuler = {0, 10, 0};
    object.AddComponent<EcsScaleAuthoring>();
    object.AddComponent<ProgramAnimationTestAuthoring>().key = SHAKE;
    return CreateBakers().Bake(object, _world.Entities());
  }

  void Frame(float seconds, float timeScale = 1) { _world.Update({seconds * timeScale, seconds}); }

  template <class T = ProgramAnimationComponentData>
  const T& Get(Entity entity) {
    return _world.Entities().GetComponent<const T>(entity);
  }

  float TimeOf(Entity entity) { return Get(entity).currentAnimationTime; }

  void ExpectPose(Entity entity, glm::vec3 scale, float heading) {
    const auto axes = glm::mat3_cast(entities::EulerRotation({0, heading, 0}));
    for (int axis = 0; axis < 3; ++axis) {
      const glm::vec3 shown = Get<entities::LocalToWorld>(entity).Value[axis];
      EXPECT_LT(glm::distance(shown, axes[axis] * scale[axis]), 1e-4) << axis;
    }
  }

  // The order counts: the engine takes its paths from the folder, and members are destroyed in
  // reverse, so the folder outlasts the engine.
  test::TempFolder _folder;
  Engine _engine{{.App = {.PersistentDataPath = _folder.Path(), .ContentPath = _folder.Path()}}};
  entities::World& _world = SceneObject::Create("World").AddComponent<entities::WorldRunner>().GetWorld();
};

TEST_F(ProgramAnimation, TheToolSavesCompactJson) {
  Save({{1.5f, SHAKE, {{ROTATION_X, Curve{.Keys = {{0.5f, 0.25f, 1.5f, 2.5f}}}}}}});
  EXPECT_EQ(ReadFileText(_folder / "Plugins/ProgramAnimation/Data/library.txt"),
            R"({"_animationClips":[{"length":1.5,"key":2,"animationCurves":[{"type":3,"curve":{"keys":[)"
            R"({"time":0.5,"value":0.25,"inTangent":1.5,"outTangent":2.5}],"preWrap":0,"postWrap":0}}]}]})");
}

TEST_F(ProgramAnimation, TheFirstBakeSamplesTheFileForAll) {
  const AnimationCurveWithType unknown{static_cast<AnimationCurveWithType::CurveType>(7), Curve::Constant(9)};
  // Two clips share a key, and the one saved last is expected at the front. Within it the second
  // ROTATION_Z curve wins, and the curve of unknown type 7 changes nothing.
  Save({{5, BORN, {}},
        {1,
         BORN,
         {{ROTATION_Z, Curve::Constant(3)},
          {ROTATION_Z, Curve::Constant(4)},
          unknown,
          {SCALE_Y, Curve::Linear(0, 0, 1, 1)}}}});
  const auto library = Get(Place({})).reference;
  Save({});
  EXPECT_EQ(Get(Place({})).reference, library);

  const auto& clips = library->programAnimationClipData;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].len, 1);
  // The hundred samples lie a hundredth of the length apart, starting at 0, so number 99 shows
  // 0.99 and not the end value 1. Axes without a curve get 1 for scale and 0 for rotation.
  EXPECT_LT(glm::distance(clips[0].scaleCurveData.at(99), {1, 0.99f, 1}), 1e-6);
  EXPECT_EQ(clips[0].rotationCurveData, std::vector(100, glm::vec3(0, 0, 4)));
  EXPECT_TRUE(clips[1].scaleCurveData.empty());
}

TEST_F(ProgramAnimation, ABadFileFailsTheBakeAndTheNextOneTriesAgain) {
  const auto path = ProgramAnimationMaker::libraryPath();
  const std::pair<const char*, ErrorKind> cases[] = {
      {"{", ErrorKind::JsonSyntax},
      {"", ErrorKind::InvalidData},
      {R"({"_animationClips":[{"key":1}]})", ErrorKind::InvalidData},
      {R"({"_animationClips":[{"key":-1}]})", ErrorKind::InvalidData},
      {R"({"_animationClips":[{"animationCurves":[{"type":0}]}]})", ErrorKind::InvalidData}};
  for (const auto& [text, kind] : cases) {
    ReplaceFile(path, text);
    EXPECT_EQ(test::KindThrownBy([&] { Place({}); }), kind) << text;
  }
  RemoveFile(path);
  EXPECT_EQ(test::KindThrownBy([&] { Place({}); }), ErrorKind::NotFound);
  EXPECT_EQ(_world.Entities().Count<entities::LocalTransform>(), 0u);

  Save({{1, BORN, {}}});
  EXPECT_TRUE(Get(Place({})).reference);
}

TEST_F(ProgramAnimation, AClipBlendsItsSamplesAndEndsInTheRestPose) {
  const auto house = Place({2.4f, 7, 3.6f});
  PlayAnimationAt(BORN, {2, 4}, 0, false);
  // A frame shows the time from before it is advanced: the first shows 0, the second 0.255,
  // halfway between samples 25 and 26. Scale is then 2 * 0.255 = 0.51, and a curve value of 1 is a
  // full turn. The third frame brings the time to 1.095, past the length of 1, so the rest pose
  // returns.
  Frame(0.255f);
  ExpectPose(house, {2, 0, 2}, 10);
  Frame(0.74f);
  ExpectPose(house, {2, 0.51f, 2}, 10 + 0.255f * 360);
  EXPECT_EQ(Get<entities::LocalTransform>(house).Scale, 1);
  Frame(0.1f);
  ExpectPose(house, {2, 2, 2}, 10);
  EXPECT_EQ(Get<entities::LocalTransform>(house).Scale, 2);
  EXPECT_EQ(TimeOf(house), -1);
}

TEST_F(ProgramAnimation, TheLaterCommandStartsEveryEntityOfItsCellOnce) {
  // Raised by a half and cut, -1.4 and 0.4 both give 0. Cell (1000, 0) lies beyond the distinct
  // range and shares its key with (0, 1), while 0.5 already gives 1.
  const Entity onCell[] = {Place({-1.4f, 0, 1}), Place({0.4f, 0, 1}), Place({1000, 0, 0})};
  const Entity elsewhere[] = {Place({0.5f, 0, 1}), Place({1e20f, 0, NAN})};
  PlayAnimationAt(BORN, {0, 1}, 0, false);
  PlayAnimationAt(SHAKE, {0, 1}, 0, false);
  Frame(0.25f);
  Frame(0.25f);
  for (const auto entity : onCell) {
    EXPECT_EQ(Get(entity).animationKey, SHAKE);
    EXPECT_EQ(TimeOf(entity), 0.5f);
  }
  for (const auto entity : elsewhere) EXPECT_EQ(TimeOf(entity), -1);
}

TEST_F(ProgramAnimation, ACommandForAnEmptyCellWaitsForTheFirstToArrive) {
  for (int x = 0; x < 500; ++x) PlayAnimationAt(BORN, {x, 5}, 0, false);
  // The waiting commands must outlast a world without animated entities, one with an entity on
  // another cell, and an empty one again.
  Frame(0.25f);
  const auto bystander = Place({});
  Frame(0.25f);
  _world.Entities().DestroyEntity(bystander);
  Frame(0.25f);
  const auto first = Place({499, 0, 5});
  Frame(0.25f);
  const auto second = Place({499, 0, 5});
  Frame(0.25f);
  EXPECT_EQ(TimeOf(first), 0.5f);
  EXPECT_EQ(TimeOf(second), -1);
}

TEST_F(ProgramAnimation, AtTimeScaleZeroOnlyAnIndependentClipGetsThroughItsDelay) {
  const auto scaled = Place({1, 0, 0});
  const auto independent = Place({2, 0, 0});
  PlayAnimationAt(BORN, {1, 0}, 0.5f, false);
  PlayAnimationAt(BORN, {2, 0}, 0.5f, true);
  // Real time passes for 0.75: two frames use up the delay of 0.5 and the third moves the
  // independent clip to 0.25. The scaled one has started, so it reads 0 and not -1, but its delay
  // stands still.
  for (int frame = 0; frame < 3; ++frame) Frame(0.25f, 0);
  EXPECT_EQ(Get(scaled).delayLeft, 0.5f);
  EXPECT_EQ(TimeOf(scaled), 0);
  EXPECT_EQ(TimeOf(independent), 0.25f);
}

TEST_F(ProgramAnimation, AClipWithNothingToShowRestsAndAnUnknownKeyDoesNothing) {
  const auto resting = Place({1, 0, 0});
  const auto untouched = Place({2, 0, 0});
  PlayAnimationAt(CLICK_RESPONSE, {1, 0}, 0, false);
  PlayAnimationAt(END, {2, 0}, 0, false);
  Frame(0.25f);
  // A new house shows heading 0 until a clip touches it. Heading 10 thus proves that the rest pose
  // was applied, and heading 0 that END, which has no clip here, left the house alone.
  ExpectPose(resting, {2, 2, 2}, 10);
  EXPECT_EQ(TimeOf(resting), -1);
  ExpectPose(untouched, {2, 2, 2}, 0);
}

TEST_F(ProgramAnimation, TheWKeyPlaysAHundredTaggedEntitiesInTheEnginesFrames) {
  for (int x = 0; x < 101; ++x) Place({x, 0, 0});
  const auto countStarted = [&] {
    _engine.Step();
    _engine.Step();
    int started = 0;
    _world.Entities().ForEach([&](ProgramAnimationComponentData& animation) {
      // Reading a key also resets it, so a start counts once.
      started += std::exchange(animation.animationKey, BORN) == SHAKE;
    });
    return started;
  };
  EXPECT_EQ(countStarted(), 0);
  Keyboard::Press('W');
  EXPECT_EQ(countStarted(), 100);
  // The key was not released in between, so it does not go down a second time.
  Keyboard::Press('W');
  EXPECT_EQ(countStarted(), 0);
}

TEST(ProgramAnimationCommand, IsIgnoredWithoutAPlaySystemOrItsBuffer) {
  {
    entities::World world;
    CreateSystems(world);
    Entity holder;
    world.Entities().ForEach([&](Entity entity, const ProgramAnimationCommandData&) { holder = entity; });
    world.Entities().RemoveComponent<entities::DynamicBuffer<ProgramAnimationCommandBufferElement>>(holder);
    const auto entity = world.Entities().CreateEntity(entities::LocalTransform{}, ProgramAnimationComponentData{});
    PlayAnimationAt(BORN, {0, 0}, 0, false);
    world.Update({});
    EXPECT_EQ(world.Entities().GetComponent<ProgramAnimationComponentData>(entity).currentAnimationTime, -1);
  }
  // The world has gone out of scope, and its play system with it.
  EXPECT_EQ(ProgramAnimationPlaySystem::instance(), nullptr);
  PlayAnimationAt(BORN, {0, 0}, 0, false);
}

}  // namespace
}  // namespace quillmoor::ecs
