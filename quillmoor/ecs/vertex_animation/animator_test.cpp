/*
 * Bakes small libraries and units through the real bakers, runs the job or the playback system
 * over them, and checks the vector that the shader would get. The helpers number clips and slices
 * across the whole library, so an expected value shows directly which clip was picked. A test that
 * bakes needs a run of the app in which no library has been initialised yet.
 */
#include "quillmoor/ecs/vertex_animation/animator.h"

#include <gmock/gmock.h>

#include "quillmoor/ecs/setup.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::ecs {
namespace {

using testing::ElementsAre;

// Thirty frames at 30 fps in a map for 32 make a step of 1/32 = 0.03125, a last frame at 29/32 =
// 0.90625, and 30/32 = 0.9375 of animation time a second. The colour slice is 100 higher, so that
// a mix-up of the two indices would show.
std::shared_ptr<VA_Animation> MakeAnimation(std::string name, int slice = 0, int maxFrames = 32) {
  return std::make_shared<VA_Animation>(VA_Animation{std::move(name), {{}, 30, maxFrames, 30, slice, slice + 100}});
}

std::shared_ptr<render::Material> MakeMaterial(std::string source) {
  return std::make_shared<render::Material>(std::make_shared<render::Shader>("Crowd", std::move(source)));
}

// Each animation's name and slice tell its index in the whole library. A size of 0 stands for a missing book.
std::shared_ptr<VA_AnimationLibrary> MakeLibrary(std::initializer_list<int> bookSizes) {
  auto library = std::make_shared<VA_AnimationLibrary>();
  int index = 0;
  for (const int size : bookSizes) {
    auto& book = library->animationBooks.emplace_back(size > 0 ? std::make_shared<VA_AnimationBook>() : nullptr);
    for (const int end = index + size; index < end; ++index) {
      book->TryAddAnimation(MakeAnimation("Clip" + std::to_string(index), index));
    }
  }
  return library;
}

class Animator : public testing::Test {
 protected:
  void BakeLibrary(std::shared_ptr<VA_AnimationLibrary> library) {
    auto& object = SceneObject::Create("Library");
    object.AddComponent<VALibraryComponentAuthoring>().animationLibrary = std::move(library);
    CreateBakers().Bake(object, _entities);
  }

  entities::Entity BakeUnit(int book) {
    auto& object = SceneObject::Create("Unit");
    object.AddComponent<VA_AnimatorComponentAuthoring>().bookId = book;
    return CreateBakers().Bake(object, _entities);
  }

  glm::vec4 ValueOf(entities::Entity unit) { return _entities.GetComponent<VA_AnimationDataComponent>(unit).Value; }

  test::LogCapture _log;
  entities::World _world;
  entities::EntityManager& _entities = _world.Entities();
};

TEST_F(Animator, OnlyTheFirstSoundLibraryIsBakedAndOnlyLaterUnitsGetIt) {
  const auto early = BakeUnit(0);
  const auto broken = MakeLibrary({1});
  // One byte over `FixedString64::kMaxBytes`, so `Init` throws, and the failed bake must not block
  // the next library.
  broken->animationBooks[0]->animations[0]->Name.assign(62, 'x');
  EXPECT_EQ(test::KindThrownBy([&] { BakeLibrary(broken); }), ErrorKind::InvalidArgument);
  BakeLibrary(MakeLibrary({3, 5, 0, 2}));
  BakeLibrary(MakeLibrary({1}));

  const auto& library = *VALibraryBaker::animLibAssetRef();
  EXPECT_THAT(library.bookStartIndexArray, ElementsAre(0, 3, 8, 8));
  EXPECT_EQ(VA_AnimationLibraryUtils::GetAnimation(library, FixedString64("Clip9")), 9);
  // A name that is only the beginning of others must not match.
  EXPECT_EQ(VA_AnimationLibraryUtils::GetAnimation(library, FixedString64("Clip")), -1);
  EXPECT_EQ(VA_AnimationLibraryUtils::GetAnimationMapIndex(library, 4), 4);
  EXPECT_EQ(VA_AnimationLibraryUtils::GetColorMapIndex(library, 4), 104);
  // One line for three bakes: the first threw and the third was skipped.
  EXPECT_THAT(_log.Lines(), ElementsAre("animation lib 加载完成"));
  _entities.ScheduleParallel(VA_AnimatorSystemJob());
  // The early unit holds a null library, so the job leaves its value at the initial zero.
  EXPECT_EQ(ValueOf(early), glm::vec4(0));
}

TEST_F(Animator, TheJobNamesThisFrameAndTheNext) {
  BakeLibrary(MakeLibrary({3, 5, 2}));
  const glm::vec4 unchanged(7);
  // Books start at 0, 3 and 8. The first case picks 3 + 2 = 5, while `animationIndexNext` = 4
  // counts from the library's start and gives slice 4. At 0.90625 the next step is 0.9375, past
  // the end: the loop subtracts 0.90625, the other holds. The rest name no clip: book 2 with index
  // 2 asks for 8 + 2 = 10 where the indices end at 9, and book -1 turns into a huge unsigned
  // number that fails the bounds check.
  const std::pair<VA_AnimatorComponent, glm::vec4> cases[] = {
      {{.bookId = 1, .animationIndex = 2}, {0, 5, 0.03125f, 5}},
      {{.bookId = 1, .animationIndexNext = 4}, {0, 3, 0.03125f, 4}},
      {{.animationTime = 0.90625f}, {0.90625f, 0, 0.03125f, 0}},
      {{.animationTime = 0.90625f, .loop = false}, {0.90625f, 0, 0.90625f, 0}},
      {{.bookId = -1}, unchanged},
      {{.bookId = 3}, unchanged},
      {{.bookId = 2, .animationIndex = 2}, unchanged},
      {{.animationIndex = -1}, unchanged},
      {{.animationIndexNext = 10}, unchanged}};
  for (auto [animator, expected] : cases) {
    animator.animationLibrary = VALibraryBaker::animLibAssetRef();
    const auto unit = _entities.CreateEntity(animator, VA_AnimationDataComponent{unchanged});
    _entities.ScheduleParallel(VA_AnimatorSystemJob());
    EXPECT_EQ(ValueOf(unit), expected) << "case " << unit.Index;
  }
}

TEST_F(Animator, PlaybackWrapsALoopAndHoldsTheRest) {
  CreateSystems(_world);
  _world.GetOrCreate<VertexAnimationPlaybackSystem>();
  BakeLibrary(MakeLibrary({1, 1}));
  const auto looping = BakeUnit(1);
  const auto once = BakeUnit(0);
  _entities.GetComponent<VA_AnimatorComponent>(once).loop = false;
  _world.Update({.DeltaTime = 1});
  // A second adds 0.9375, which is 0.03125 beyond the last frame: the loop restarts there and the
  // other stays at 0.90625.
  EXPECT_EQ(ValueOf(looping), glm::vec4(0.03125f, 1, 0.0625f, 1));
  EXPECT_EQ(ValueOf(once).x, 0.90625f);
}

TEST_F(Animator, BooksFeedTheirMaterialsAndMistakesAreOnlyWarnedOf) {
  const auto maps = std::make_shared<render::Texture2DArray>(1, 1, 1, render::TextureFormat::RgbaHalf);
  const auto walk = MakeAnimation("Walk");
  // The same clip twice counts once, so `Run` makes two clips against a map of one slice.
  const auto book = std::make_shared<VA_AnimationBook>(maps, std::vector{walk, walk});
  book->Name = "Soldier";
  EXPECT_TRUE(book->TryAddAnimation(MakeAnimation("Run", 1, 64)));
  const VA_AnimationLibrary library{
      .Name = "Units",
      .animationBooks = {book, nullptr,
                         std::make_shared<VA_AnimationBook>(nullptr, std::vector{MakeAnimation("Walk")})}};
  library.Validate();
  EXPECT_THAT(
      _log.Lines(LogLevel::Warning),
      ElementsAre("Run in Soldier doesn't match maxFrames!", "More animations (2) than positionMaps in Soldier!",
                  "Naming conflict found in Units - Animation Walk and Walk have the same name!"));

  const auto material = MakeMaterial("uniform sampler2DArray _PositionMap;\nuniform float _MaxFrames;\n");
  EXPECT_TRUE(book->TryAddMaterial(material));
  // Refused in turn: a duplicate, a null, and a shader without `_PositionMap`.
  EXPECT_FALSE(book->TryAddMaterial(material) || book->TryAddMaterial(nullptr) ||
               book->TryAddMaterial(MakeMaterial("uniform float _MaxFrames;\n")));
  book->UpdateMaterials();
  EXPECT_EQ(material->GetFloat("_MaxFrames"), 32);
  EXPECT_EQ(material->GetTexture("_PositionMap"), maps);
}

}  // namespace
}  // namespace quillmoor::ecs
