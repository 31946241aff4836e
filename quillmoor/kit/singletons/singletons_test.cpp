/*
 * Checks where a singleton comes from and how long it lives. The tests hold a Weak handle across
 * Scene::Load, so a destroyed instance shows as an empty handle and a surviving one still matches
 * the accessor.
 */
#include "quillmoor/kit/singletons/singletons.h"

#include "testing/platform/engine_fixture.h"

namespace quillmoor::kit {
namespace {

using SingletonsTest = test::EngineFixture;

class Passing : public BaseSingleton<Passing> {};
class Lasting : public BaseSingletonDontDestroy<Lasting> {};

TEST_F(SingletonsTest, WhoeverMakesTheSharedHolderDecidesWhetherItSurvivesASceneLoad) {
  const Weak passing(&Passing::Instance());
  // Passing comes first and makes the holder, which Lasting then merely joins.
  EXPECT_EQ(&Lasting::Instance().Object(), &passing->Object());
  Scene::Load();
  EXPECT_FALSE(passing);

  const Weak lasting(&Lasting::Instance());
  Scene::Load();
  EXPECT_EQ(lasting.Get(), &Lasting::Instance());
}

TEST_F(SingletonsTest, ASingletonIsTakenFromTheSceneBeforeOneIsMade) {
  auto& placed = SceneObject::Create("First").AddComponent<InputManager>();
  SceneObject::Create("Second").AddComponent<InputManager>();
  EXPECT_EQ(&InputManager::Inst(), &placed);
  // Two are placed: the first is still returned, but with an error line.
  EXPECT_TRUE(Log.Contains("there should never be more than 1 singleton!", LogLevel::Error));

  Scene::Load();
  const Weak made(&InputManager::Inst());
  EXPECT_EQ(made->Object().Name(), "(singleton) quillmoor::kit::InputManager");
  Scene::Load();
  EXPECT_EQ(made.Get(), &InputManager::Inst());
}

}  // namespace
}  // namespace quillmoor::kit
