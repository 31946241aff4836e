/*
 * Checks the baking from end to end on one small skinned flag: the layout arithmetic, the texels
 * against poses of the same model, the names, the stacked maps as the GPU draws them, and the
 * packing of normals. The fixture's `PoseAt` supplies the reference by posing the model itself,
 * whereas a bake poses a clone. Baked maps lose their CPU copy, so a test calls `ReadBack` before
 * it reads or stacks them.
 */
#include <gmock/gmock.h>

#include "quillmoor/ecs/vertex_animation/baking/animation_baker.h"
#include "quillmoor/ecs/vertex_animation/baking/position_maps.h"
#include "quillmoor/ecs/vertex_animation/baking/vector_utils.h"
#include "quillmoor/platform/base/error.h"
#include "testing/ecs/render_fixture.h"
#include "testing/platform/log_capture.h"

namespace quillmoor::ecs {
namespace {

using render::Texture2D;
using render::TextureFormat;
using test::CountDifferences;
using Textures = std::vector<std::shared_ptr<Texture2D>>;

render::AnimationClip Bend(std::string name, float length, glm::vec3 angles) {
  return {std::move(name), length, {{.Path = "Top", .Rotations = {{0, {1, 0, 0, 0}}, {length, glm::quat(angles)}}}}};
}

std::shared_ptr<render::Texture2DArray> Stack(const Textures& maps) {
  return VA_Texture2DArrayUtils::CreateTextureArray(maps, false, true, render::WrapMode::Clamp,
                                                    render::FilterMode::Point, 1, "Maps", true);
}

// A flag of 700 vertices that faces -z, and follows the bone "Top" more the higher a vertex is.
class BakingTest : public test::RenderTest {
 protected:
  BakingTest() {
    auto mesh = std::make_shared<render::Mesh>(test::Sheet({-1, 0, 0}, {2, 0, 0}, {0, 2, 0}, 28, 25));
    for (const glm::vec2& uv : mesh->Uvs[0]) mesh->BoneWeights.push_back({{0, 1, 0, 0}, {1 - uv.y, uv.y, 0, 0}});
    Top.AddComponent<render::Transform>(glm::vec3(0, 1, 0));
    // Taken before the model moves, so the bind pose undoes only the bone's offset of (0, 1, 0).
    // The later move to (5, 6, 7) would show up if world positions slipped into a bake, whose
    // positions are relative to the model.
    mesh->BindPoses = {glm::mat4(1), render::WorldToLocal(Top)};
    Skin.SharedMesh = mesh;
    Skin.Bones = {&Model, &Top};
    Model.AddComponent<render::Transform>(glm::vec3(5, 6, 7));
    Camera.Position = {0, 1, -3};
  }

  render::Mesh PoseAt(const render::AnimationClip& clip, float time) {
    clip.Sample(Model, time);
    return Skin.BakeMesh();
  }

  // The order matters: members are initialised as declared, and both `Top` and `Skin` need
  // `Model`.
  SceneObject& Model = SceneObject::Create("Flag");
  SceneObject& Top = SceneObject::Create("Top", &Model);
  render::SkinnedMeshRenderer& Skin = Model.AddComponent<render::SkinnedMeshRenderer>();
  const std::vector<render::AnimationClip> Clips{Bend("Run_01 (fast)", 1, {0, 0, -1}), Bend("走", 2.5f, {1, 0.8f, 0})};
};

TEST(AnimationInfoTest, GivesEachFrameAPowerOfTwoOfRows) {
  // Vertices, frames, rows filled, rows given, spacing, texture height, capacity. In the third
  // case 1025 vertices need 17 rows of 64 and get 32, so the spacing is 32 - 17 + 1 = 16. An empty
  // mesh yields zeros, with a spacing of 1.
  const std::array<int, 7> cases[] = {{1000, 30, 16, 16, 1, 512, 32},
                                      {700, 20, 11, 16, 6, 512, 32},
                                      {1025, 1, 17, 32, 16, 32, 1},
                                      {0, 5, 0, 0, 1, 0, 0}};
  for (const auto& expected : cases) {
    const AnimationBaker::AnimationInfo info({.Positions = std::vector<glm::vec3>(expected[0])}, false, expected[1], 64,
                                             30);
    EXPECT_THAT(expected, testing::ElementsAre(testing::_, info.frames, info.rawFrameHeight, info.frameHeight,
                                               info.frameSpacing, info.textureHeight, info.maxFrames));
  }
}

TEST_F(BakingTest, EveryTexelHoldsTheSkinnedVertex) {
  const auto baked = AnimationBaker::Bake(Model, Clips[0], {*Skin.SharedMesh, false, 20, 64, 20});
  Texture2D& map = *baked.GetPositionMap();
  // The bone is still at rest, and no clone is left among the scene's roots.
  EXPECT_EQ(Top.GetComponent<render::Transform>()->Rotation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(Scene::Roots().size(), 1u);
  EXPECT_EQ(baked.maxFrames, 32);
  EXPECT_EQ(baked.mesh->Uvs[2][65], glm::vec2(1.5f / 64, 1.5f / 512));
  EXPECT_FALSE(map.IsReadable());

  map.ReadBack();
  for (int frame = 0; frame < 20; ++frame) {
    const render::Mesh pose = PoseAt(Clips[0], frame / 20.0f);
    for (int vertex = 0; vertex < 700; ++vertex) {
      const glm::vec4 texel = map.GetPixel(vertex % 64, frame * 16 + vertex / 64);
      // Half floats between 1 and 2 lie 1/1024 apart, so rounding costs up to about 0.0005 on each
      // axis.
      ASSERT_LT(glm::distance(glm::vec3(texel), pose.Positions[vertex]), 0.0015f) << frame << ' ' << vertex;
      ASSERT_LT(VectorUtils::DecodeFloat1ToFloat3(texel.a).z, -0.99f);
    }
  }
  // The top right corner has turned by 0.95 rad about the bone.
  EXPECT_NEAR(map.GetPixel(699 % 64, 19 * 16 + 699 / 64).y, 1 + std::cos(0.95f) - std::sin(0.95f), 0.001f);
  // The 700 vertices end in row 10; row 11 is padding and stays zero.
  EXPECT_EQ(map.GetPixel(0, 11), glm::vec4(0));
}

TEST_F(BakingTest, ClipsShareOneLayoutAndOneBox) {
  const auto baked = AnimationBaker::Bake(Model, Clips, false, 30, 64);
  // Both names carry 128: the longer clip's 75 frames of 16 rows take 1200, rounded up to 2048,
  // and 2048 / 16 = 128. The clip's own underscore is dropped, as underscores part the fields.
  EXPECT_EQ(baked.positionMaps[0]->Name, "VA_N-Run01fast_F-30_MF-128_FPS-30");
  EXPECT_EQ(baked.positionMaps[1]->Name, "VA_N-走_F-75_MF-128_FPS-30");
  EXPECT_EQ(baked.maxFrames, 75);
  EXPECT_EQ(baked.mesh->Name, "Flag");
  // The first clip swings a top corner out to x = 1.414 but stays in the plane z = 0, and only the
  // second leaves that plane, so the box must join both.
  EXPECT_GT(baked.maxBounds.x, 1.4f);
  EXPECT_GT(baked.maxBounds.z, 1);
  EXPECT_EQ(baked.mesh->Bounds, render::Bounds::Between(baked.minBounds, baked.maxBounds));

  using Info = NamingConventionUtils::PositionMapInfo;
  EXPECT_EQ(NamingConventionUtils::GetTextureInfo(baked.positionMaps[0]->Name), (Info{"Run01fast", 30, 128, 30}));
  // A number that cannot be read becomes 0 without spoiling the other fields; a name without the
  // fields gives an empty result.
  EXPECT_EQ(NamingConventionUtils::GetTextureInfo("VA_N-Idle_F-x_MF-64_FPS-30"), (Info{"Idle", 0, 64, 30}));
  EXPECT_EQ(NamingConventionUtils::GetTextureInfo("VA"), Info{});
}

TEST_F(BakingTest, TheGpuDrawsAFrameLikeTheSkinnedMesh) {
  // At 8 fps the clips have 8 and 20 frames. 20 * 16 = 320 rows round up to 512, hence 32 as the
  // capacity and as the divisor below.
  const auto baked = AnimationBaker::Bake(Model, Clips, false, 8, 64);
  for (const auto& map : baked.positionMaps) map->ReadBack();
  const auto material = AnimationMaterial::Create("Flag", render::Shader::Find("Quillmoor/Vertex_Animation"),
                                                  Stack(baked.positionMaps), true, true, 32);
  const auto drawBaked = [&](int clip, float frame) {
    return Draw(*baked.mesh, *material, {.AnimationData = {frame / 32, clip, (frame + 1) / 32, clip}});
  };
  // Covers the last frame of each clip, 7 and 19, and also 3.5, which has no texels of its own and
  // must come out between frames 3 and 4, near the pose sampled at that time.
  for (const auto& [clip, frame] : {std::pair(0, 0.0f), {0, 7}, {0, 3.5f}, {1, 9}, {1, 19}}) {
    render::Mesh pose = PoseAt(Clips[clip], frame / 8);
    EXPECT_LT(CountDifferences(drawBaked(clip, frame), Draw(pose), 0.08f), 20) << clip << ' ' << frame;
  }
  // Shows that the comparison can tell neighbouring frames apart; otherwise the limit of 20 would
  // mean little.
  EXPECT_GT(CountDifferences(drawBaked(0, 3), drawBaked(0, 4), 0.08f), 100);

  material->SetKeyword("USE_INTERPOLATION_ON", false);
  EXPECT_EQ(CountDifferences(drawBaked(0, 3.5f), drawBaked(0, 3)), 0);
}

TEST_F(BakingTest, ClipsMoveTheRootOnlyWithRootMotion) {
  Model.AddComponent<render::Animator>();
  // With a bone left behind in the world, the root's motion shows in the vertices.
  Skin.Bones[1] = &SceneObject::Create("Pole");
  const render::AnimationClip walk{"Walk", 1, {{.Positions = {{0, {100, 6, 7}}}}}};
  // `Pole` stays at the world's origin while the model stands at x = 5 or, with root motion, at
  // 100. Seen from the model, vertices bound to it lie near -5 or -100.
  EXPECT_GT(AnimationBaker::Bake(Model, {&walk, 1}, false, 2, 64).minBounds.x, -10);
  EXPECT_LT(AnimationBaker::Bake(Model, {&walk, 1}, true, 2, 64).minBounds.x, -90);
}

TEST_F(BakingTest, RefusesWhatCannotBeBaked) {
  EXPECT_THROW(AnimationBaker::Bake(Model, {}, false, 30, 64), Error);
  EXPECT_THROW(AnimationBaker::Bake(Top, Clips, false, 30, 64), Error);
  EXPECT_THROW(AnimationBaker::Bake(Model, Clips, false, 30, 0), Error);
  Skin.SharedMesh->BoneWeights[3].Bones[0] = 2;
  EXPECT_THROW(AnimationBaker::Bake(Model, Clips, false, 30, 64), Error);
  // `RendererOf` looks for normals before any posing, so the bad bone index left from above is not
  // what throws here.
  Skin.SharedMesh->Normals.clear();
  EXPECT_THROW(AnimationBaker::Bake(Model, Clips, false, 30, 64), Error);
}

TEST_F(BakingTest, TexturesThatCannotBeStackedAreReported) {
  const auto make = [](int width, TextureFormat format = TextureFormat::Rgba8, bool linear = true) {
    auto texture = std::make_shared<Texture2D>(width, 2, format, false, linear);
    texture->Name = "T";
    return texture;
  };
  const auto released = make(2);
  released->Upload(true);
  // Off for all cases, yet only the last reports it: the other sets must fail an earlier check,
  // and each logs a single error.
  Gpu->Copies = false;
  const std::pair<Textures, const char*> cases[] = {
      {{}, "No textures assigned!"},
      {{make(2), nullptr}, "Texture 1 not assigned!"},
      {{make(2), make(4)}, "Texture T has a different size!"},
      {{make(2), make(2, TextureFormat::RgbaHalf)}, "Texture T has a different format/graphics format!"},
      {{make(2), make(2, TextureFormat::Rgba8, false)}, "Texture T has a different format/graphics format!"},
      {{released}, "Texture T is not readable!"},
      {{make(2)}, "No CopyTextureSupport on this platform!"},
  };
  for (const auto& [textures, message] : cases) {
    const test::LogCapture log;
    EXPECT_EQ(Stack(textures), nullptr);
    EXPECT_THAT(log.Lines(LogLevel::Error), testing::ElementsAre(message));
  }
}

TEST(VectorUtilsTest, PackedNormalsComeBackCloseAndAlwaysFinite) {
  EXPECT_FLOAT_EQ(VectorUtils::EncodeFloat3ToFloat1({0, 0, 1}), 495.5f / 1023);
  EXPECT_EQ(VectorUtils::DecodeFloat1ToFloat3(VectorUtils::EncodeFloat3ToFloat1({0, 0, -1})), glm::vec3(0, 0, -1));
  for (float tilt = 0; tilt < 3.1416f; tilt += 0.0314f) {
    for (float turn = 0; turn < 6.3f; turn += 0.3f) {
      const glm::vec3 normal(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
      const glm::vec3 back = VectorUtils::DecodeFloat1ToFloat3(VectorUtils::EncodeFloat3ToFloat1(normal));
      // A NaN fails this comparison as well. Normals that face +z must come back within about 14
      // degrees, the rest within about 53.
      ASSERT_GT(glm::dot(normal, back), normal.z > 0 ? 0.97f : 0.6f) << tilt << ' ' << turn;
    }
  }
}

TEST(VectorUtilsTest, AnglesPackIntoFourBitsEach) {
  EXPECT_EQ(VectorUtils::Float3ToFloat2({0, 1, 0}), glm::vec2(11, 0));
  EXPECT_EQ(VectorUtils::Float3ToFloat2({0, -0.6f, -0.8f}), glm::vec2(4, 11));
  EXPECT_EQ(VectorUtils::Float3ToFloat2({0.6f, 0.8f, 0}), glm::vec2(10, 3));
  // The first angle takes the low four bits and the second the high four: 4 + 11 * 16 = 180.
  EXPECT_FLOAT_EQ(VectorUtils::Float3ToFloat({0, -0.6f, -0.8f}), 180.0f / 255);
  EXPECT_EQ(VectorUtils::FloatToFloat2(180.0f / 256), glm::vec2(4, 11) / 15.0f);
  EXPECT_LT(glm::distance(VectorUtils::Float2ToFloat3({0.75f, 0.5f}), glm::vec3(1, 0, 0)), 1e-5f);
  EXPECT_LT(glm::distance(VectorUtils::FloatToFloat3(0), glm::vec3(0, 1, 0)), 1e-5f);
}

}  // namespace
}  // namespace quillmoor::ecs
