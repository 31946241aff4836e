#include <gmock/gmock.h>

#include "quillmoor/kit/adaptation/adapt_kinds.h"
#include "quillmoor/kit/adaptation/screen_adapt_component.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::kit {
namespace {

using testing::ElementsAre;

class AdaptationTest : public test::EngineFixture {
 protected:
  AdaptationTest() { AdaptManager::SetUp(); }

  void Resize(int width, int height) {
    Screen::SetSize(width, height);
    Step();
  }

  CallbackAdapt& AddReporter(const std::string& name) {
    const auto report = [this](const std::string& param) { _reports.push_back(param); };
    return SceneObject::Create(name).AddComponent<CallbackAdapt>(CallbackAdaptConfig{name + " wide", report},
                                                                 CallbackAdaptConfig{name + " tall", report});
  }

  std::vector<std::string> _reports;
  SceneObject& _object = SceneObject::Create("Object");
};

TEST_F(AdaptationTest, EachTurnReachesEveryComponentOnceInOrder) {
  auto& first = AddReporter("a");
  _object.AddComponent<CameraAdapt>(std::nullopt, CameraAdaptConfig{});
  auto& second = AddReporter("b");
  AdaptManager::Instance()->Register(first);
  Resize(1920, 1080);
  Resize(1000, 1000);
  Resize(1080, 1920);
  EXPECT_THAT(_reports, ElementsAre("a wide", "b wide", "a tall", "b tall"));
  EXPECT_EQ(Log.Count("has no SceneCamera"), 1);

  _reports.clear();
  first.LandscapeConfig->changeCallback = [&](const std::string&) { second.Object().DestroyNow(); };
  Resize(1920, 1080);
  EXPECT_TRUE(_reports.empty());
}

TEST_F(AdaptationTest, AComponentLeavesTheManagerThatItJoined) {
  auto& reporter = AddReporter("a");
  AdaptManager::SetUp();
  reporter.Object().Destroy();
  Step();
  Resize(720, 1280);
  EXPECT_THAT(_reports, ElementsAre("a wide"));
}

TEST_F(AdaptationTest, AfterTheFirstSceneARecordIsAppliedOnlyAtCreation) {
  Scene::Load();
  Step();
  AddReporter("late");
  Resize(720, 1280);
  Restart();
  AddReporter("early");
  EXPECT_THAT(_reports, ElementsAre("late wide"));
}

TEST_F(AdaptationTest, AnimatorParametersAreSetPastTheBadOnes) {
  auto& animator = _object.AddComponent<render::Animator>();
  _object.AddComponent<AnimatorAdapt>(
      AnimatorAdaptConfig{
          {"Int|Speed|3", "Vector|X|1", "int|Bad|x", "bool", "trigger|Jump", "BOOL|Wet|True", "float|Size|0.5"}, "Run"},
      std::nullopt);
  EXPECT_EQ(animator.Parameters, (decltype(animator.Parameters){{"Speed", 3}, {"Wet", true}, {"Size", 0.5f}}));
  EXPECT_THAT(animator.Triggers, ElementsAre("Jump"));
  EXPECT_EQ(animator.State, "Run");
  EXPECT_THAT(Log.Lines(LogLevel::Error), ElementsAre("不支持的类型：vector"));
}

TEST_F(AdaptationTest, CapturedStatesComeBackWithTheirOrientation) {
  auto& rect = ui::RectOf(_object);
  auto& grid = _object.AddComponent<ui::GridLayout>();
  auto& scaler = _object.AddComponent<ui::CanvasScaler>();
  auto& scroll = _object.AddComponent<ui::ScrollRect>();
  auto& camera = _object.AddComponent<render::SceneCamera>().View;
  const std::tuple adapts{&_object.AddComponent<RectTransformAdapt>(), &_object.AddComponent<GridLayoutGroupAdapt>(),
                          &_object.AddComponent<CanvasAdapt>(), &_object.AddComponent<ScrollRectAdapt>(),
                          &_object.AddComponent<CameraAdapt>()};
  const auto state = [&] {
    return std::tuple(rect.SizeDelta.x, rect.Pivot.y, grid.CellSize.x, grid.Spacing.x, scaler.MatchWidthOrHeight,
                      scroll.Vertical, scroll.Horizontal, camera.OrthographicSize);
  };
  std::apply([](auto*... adapt) { (adapt->Reset(), ...); }, adapts);
  const auto wide = state();

  rect.SizeDelta.x = grid.CellSize.x = camera.OrthographicSize = 7;
  rect.Pivot.y = grid.Spacing.x = scaler.MatchWidthOrHeight = 1;
  std::swap(scroll.Vertical, scroll.Horizontal);
  std::apply([](auto*... adapt) { (adapt->Copy2PortraitConfig(), ...); }, adapts);
  const auto tall = state();
  std::get<0>(adapts)->PortraitConfig->isActive = false;

  Resize(720, 1280);
  EXPECT_TRUE(_object.ActiveSelf());
  Resize(1280, 720);
  EXPECT_EQ(state(), wide);
  Resize(720, 1280);
  EXPECT_EQ(state(), tall);
}

TEST_F(AdaptationTest, ATransformRecordHoldsItsObjectAndSwitchesItOnAndOff) {
  _object.AddComponent<TransformAdapt>(TransformAdaptConfig{.updateApply = true, .localPosition = {1, 2, 3}},
                                       TransformAdaptConfig{.isActive = false});
  auto& position = _object.GetComponent<render::Transform>()->Position;
  position.x = 9;
  Step();
  EXPECT_EQ(position, glm::vec3(1, 2, 3));
  Resize(720, 1280);
  EXPECT_FALSE(_object.ActiveSelf());
  Resize(1280, 720);
  EXPECT_TRUE(_object.ActiveSelf());
}

TEST_F(AdaptationTest, BothLandscapesAndBothPortraitsTakeTheirScale) {
  using enum ScreenOrientation;
  const auto& rect = ui::RectOf(_object);
  Screen::SetOrientation(LandscapeRight);
  auto& adapt = _object.AddComponent<ScreenAdaptComponent>();
  adapt.scaleOfLandScape = glm::vec3(2);
  adapt.scaleOfPortrait = glm::vec3(3);
  std::vector<ScreenOrientation> turns;
  adapt.onOrientationChange.Add([&](ScreenOrientation orientation) { turns.push_back(orientation); });
  for (const auto& [orientation, scale] :
       {std::pair{LandscapeRight, 2}, {PortraitUpsideDown, 3}, {LandscapeLeft, 2}, {Portrait, 3}, {Unknown, 2}}) {
    Screen::SetOrientation(orientation);
    Step();
    EXPECT_EQ(rect.LocalScale, glm::vec3(scale));
  }
  EXPECT_THAT(turns, ElementsAre(PortraitUpsideDown, LandscapeLeft, Portrait, Unknown));
}

}  // namespace
}  // namespace quillmoor::kit
