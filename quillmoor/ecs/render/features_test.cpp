/*
 * Draws a floor and a wall through the fixture's pipeline and judges the occlusion and outline
 * features by what reaches the picture. The usual course is a plain picture first, then the same
 * view with a feature at work, compared at points of the room or by the number of differing
 * pixels. The fixture keeps hold of both features, so a test can change their settings between
 * draws. Other tests read the material, count the textures created or trace the order of the
 * hooks.
 */
#include <gmock/gmock.h>

#include "quillmoor/ecs/render/ambient_occlusion.h"
#include "quillmoor/ecs/render/outline.h"
#include "quillmoor/platform/base/error.h"
#include "testing/ecs/render_fixture.h"

namespace quillmoor::ecs {
namespace {

using render::CameraType;
using render::PassInput;
using test::CountDifferences;
using test::Picture;
using test::Sheet;
using testing::UnorderedElementsAre;

// A tenth before the wall, within reach of its occlusion; the second point is 3 away, beyond the
// radius of 1.
constexpr glm::vec3 kCrease(0, 0, 1.9f);
constexpr glm::vec3 kOpenFloor(0, 0, -1);

// A floor that meets a wall at z = 2. Both reach beyond the picture.
class RoomTest : public test::RenderTest {
 protected:
  RoomTest() {
    Room.Append(Sheet({-30, 0, 2}, {60, 0, 0}, {0, 30, 0}), glm::mat4(1));
    Camera.Position = {0, 3, -4};
    Camera.OrthographicSize = 2.5f;
    Camera.LookAt({0, 0, 1});
  }

  render::Mesh Room = Sheet({-30, 0, -30}, {60, 0, 0}, {0, 0, 32});
  const std::shared_ptr<URP_HBAO> Occlusion = std::make_shared<URP_HBAO>();
  const std::shared_ptr<OutlineFeature> Outline = std::make_shared<OutlineFeature>();
  const render::Material Material{render::Shader::Find("Quillmoor/Lit")};
  const render::Instance Origin;
};

TEST_F(RoomTest, APictureReadAsBytesHoldsTheRoundedColoursInTheSameRows) {
  Pipeline.AddFeature(Occlusion);
  Pipeline.AddFeature(Outline);
  const render::DrawMesh draw{&Room, &Material, {&Origin, 1}};
  const auto& target = Pipeline.Render(Camera, {&draw, 1});
  const Picture colours = target.ReadPixels();
  const Bitmap bytes = target.ReadBitmap();

  ASSERT_EQ(bytes.Width() * bytes.Height(), std::ssize(colours));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const glm::vec4 colour = colours[i];
    ASSERT_EQ(bytes.Pixels()[i], Pixel::From({colour.r, colour.g, colour.b, colour.a})) << "pixel " << i;
  }
  // The two ends of a column differ, so a picture turned upside down would not have passed the
  // loop.
  EXPECT_NE(bytes.At(0, 0), bytes.At(0, bytes.Height() - 1));
}

TEST_F(RoomTest, OcclusionDarkensACreaseAndLeavesAnOpenPlaneAlone) {
  struct Case {
    const char* Name;
    bool Orthographic = false;
    PassInput Input = PassInput::Normal;
    URP_HBAO::Resolution Resolution = URP_HBAO::Resolution::Half;
  };
  Pipeline.AddFeature(Occlusion);
  for (const Case& each : {Case{"default"}, Case{"orthographic", true}, Case{"reconstructed", false, PassInput::Depth},
                           Case{.Name = "full", .Resolution = URP_HBAO::Resolution::Full}}) {
    SCOPED_TRACE(each.Name);
    Camera.Orthographic = each.Orthographic;
    Occlusion->renderPassInput = each.Input;
    Occlusion->resolution = each.Resolution;
    Occlusion->intensity = 0;
    const Picture plain = Draw(Room);
    Occlusion->intensity = 2;
    // Needed after the input has changed: it is `Create` that derives the source of the normals
    // from it.
    Occlusion->Create();
    const Picture shaded = Draw(Room);

    EXPECT_LT(At(shaded, kCrease).g, At(plain, kCrease).g - 0.02f);
    EXPECT_EQ(At(shaded, kOpenFloor), At(plain, kOpenFloor));
    EXPECT_EQ(At(shaded, {0, 2, 2}), At(plain, {0, 2, 2}));
  }
}

TEST_F(RoomTest, OutlinesAppearAtDepthEdgesOnly) {
  render::Mesh withBoard = Room;
  // An upright board 2 wide and 1 high, standing 3 in front of the wall, gives the depth steps
  // that the room lacks.
  withBoard.Append(Sheet({-1, 1, -1}, {2, 0, 0}, {0, 1, 0}), glm::mat4(1));
  const Picture plainRoom = Draw(Room);
  const Picture plainBoard = Draw(withBoard);
  Outline->lineColor = {1, 0.5f, 0, 1};
  Pipeline.AddFeature(Outline);

  EXPECT_EQ(CountDifferences(Draw(Room), plainRoom), 0);
  const Picture outlined = Draw(withBoard);
  // The bounds allow a thin line around the board, not a filled one; its middle stays as it was.
  EXPECT_GT(CountDifferences(outlined, plainBoard), 100);
  EXPECT_LT(CountDifferences(outlined, plainBoard), 250);
  EXPECT_EQ(At(outlined, {0, 1.5f, -1}), At(plainBoard, {0, 1.5f, -1}));
  const auto line = *std::ranges::mismatch(outlined, plainBoard).in1;
  EXPECT_LT(glm::distance(line, Outline->lineColor), 0.01f);
  // The material receives the linear value: 0.5 in sRGB is about 0.214.
  EXPECT_NEAR(Outline->GetMaterial().GetVector("_LineColor").g, 0.214f, 0.001f);
}

TEST_F(RoomTest, FeaturesThatAreTurnedOffOrMeantForOtherCamerasDoNothing) {
  const Picture plain = Draw(Room);
  // Counted after a first picture, so that the textures the plain pipeline makes are not laid to
  // the features.
  const int textures = Gpu->TexturesCreated;
  Pipeline.AddFeature(Occlusion);
  Pipeline.AddFeature(Outline);
  EXPECT_THROW(Pipeline.AddFeature(std::make_shared<OutlineFeature>()), Error);

  for (const CameraType type : {CameraType::Preview, CameraType::Reflection}) {
    Camera.Type = type;
    EXPECT_EQ(CountDifferences(Draw(Room), plain), 0);
  }
  Occlusion->intensity = 0;
  Camera.Type = CameraType::SceneView;
  Draw(Room);
  Outline->cameraType = CameraType::Game | CameraType::SceneView;
  Outline->lineThickness = 0;
  EXPECT_EQ(CountDifferences(Draw(Room), plain), 0);
  EXPECT_EQ(Gpu->TexturesCreated, textures);

  Outline->lineThickness = 0.002f;
  Draw(Room);
  EXPECT_EQ(Gpu->TexturesCreated, textures + 1);
}

TEST_F(RoomTest, TargetsAreKeptUntilTheSizeChangesOrTheFeatureIsDisposed) {
  Pipeline.AddFeature(Occlusion);
  Pipeline.AddFeature(Outline);
  const Picture first = Draw(Room);
  const int textures = Gpu->TexturesCreated;
  EXPECT_EQ(CountDifferences(Draw(Room), first), 0);
  EXPECT_EQ(Gpu->TexturesCreated, textures);

  // A weak pointer, so the test does not itself keep the texture alive. It expires only if both
  // the material and the pass let go.
  const std::weak_ptr target = Occlusion->GetMaterial().GetTexture("_HBAOTex");
  Occlusion->Dispose();
  EXPECT_TRUE(target.expired());
  EXPECT_EQ(CountDifferences(Draw(Room), first), 0);

  Camera.PixelWidth = 193;
  Camera.PixelHeight = 109;
  Draw(Room);
  const auto resized = Occlusion->GetMaterial().GetTexture("_HBAOTex");
  EXPECT_EQ(std::pair(resized->Width(), resized->Height()), std::pair(97, 55));
}

TEST_F(RoomTest, OcclusionHandsItsSettingsToTheShader) {
  render::Settings().ColorSpace = render::ColorSpace::Gamma;
  Gpu->RgHalf = false;
  Camera = {.PixelWidth = 960, .PixelHeight = 540, .FieldOfView = 90};
  Pipeline.RenderScale = 0.5f;
  Occlusion->bias = 0.5f;
  Occlusion->radius = 2;
  Occlusion->debug = URP_HBAO::AODebut::AO;
  // Set before the feature is added, so that the depth-only input is known when `Create` derives
  // the normals; the test does not call it itself.
  Occlusion->renderPassInput = PassInput::Depth;
  Pipeline.AddFeature(Occlusion);
  Draw(Room);

  const render::Material& material = Occlusion->GetMaterial();
  // The target is 960 x 540 at scale 0.5, thus 480 x 270, a quarter of full HD per side: 128
  // becomes 32. The bias gives 2 / (1 - 0.5) = 4, the radius 2 * 0.5 * 270 / 2 = 135 and -1 / (2 *
  // 2) = -0.25.
  const std::pair<const char*, float> numbers[] = {{"_MaxRadiusPixels", 32},
                                                   {"_AOmultiplier", 4},
                                                   {"_Intensity", 0.45454547f},
                                                   {"_Radius", 135},
                                                   {"_NegInvRadius2", -0.25f}};
  for (const auto& [name, value] : numbers) EXPECT_FLOAT_EQ(material.GetFloat(name), value) << name;
  EXPECT_LT(glm::distance(material.GetVector("_UVToView"), glm::vec4(32, -18, -16, 9) / 9.0f), 1e-5f);
  EXPECT_EQ(material.GetVector("_AO_TexelSize"), glm::vec4(1.0f / 240, 1.0f / 135, 240, 135));
  EXPECT_THAT(material.Keywords(),
              UnorderedElementsAre("MULTIBOUNCE", "DEBUG_AO", "BLUR_RADIUS_2", "NORMALS_RECONSTRUCT"));
  const auto& noise = dynamic_cast<render::Texture2D&>(*material.GetTexture("_NoiseTex"));
  EXPECT_EQ(noise.Format(), render::TextureFormat::Rgb8);
  // One byte per channel is off by at most half of 1/255, just under 0.002. With x and y swapped
  // the value would be 0.332871.
  EXPECT_NEAR(noise.GetPixel(2, 1).g, 0.660104f, 0.002f);
}

TEST_F(RoomTest, PassesRunByEventAndThenInTheOrderOfTheirFeatures) {
  using render::RenderPassEvent;
  // Feature and pass in one, noting its hooks. `Trace` refers to a local of the test that dies
  // before the fixture's pipeline, so `Dispose` notes nothing.
  struct Probe : render::RendererFeature, render::RenderPass {
    Probe(std::string_view name, RenderPassEvent event, std::string& trace)
        : RenderPass(event), Id(name), Trace(trace) {}
    std::string_view Name() const override { return Id; }
    void Create() override {}
    void Dispose() override {}
    void AddRenderPasses(render::PassQueue& queue, const render::RenderingData&) override { queue.push_back(this); }
    void SetupRenderPasses(const render::RenderingData&) override { Note("feature"); }
    void OnCameraSetup(const render::RenderingData&) override { Note("setup"); }
    void Configure(const render::RenderTextureDescriptor&) override { Note("configure"); }
    void Execute(render::GraphicsDevice&, const render::RenderingData&) override { Note("execute"); }
    void OnCameraCleanup() override { Note("cleanup"); }
    void Note(const std::string& hook) { Trace += hook + Id + ' '; }

    std::string Id;
    std::string& Trace;
  };
  std::string trace;
  Pipeline.AddFeature(std::make_shared<Probe>("A", RenderPassEvent::AfterRenderingSkybox, trace));
  Pipeline.AddFeature(std::make_shared<Probe>("B", RenderPassEvent::AfterRenderingSkybox, trace));
  Pipeline.AddFeature(std::make_shared<Probe>("C", RenderPassEvent::BeforeRenderingOpaques, trace));
  Draw(Room);
  // Feature hooks come in the order of adding. From then on C leads, as its event is earlier, and
  // A stays before B at the same event. All setups precede the first `configure`, each pass is
  // configured right before it executes, and cleanup waits for the last one.
  EXPECT_EQ(trace,
            "featureA featureB featureC setupC setupA setupB configureC executeC configureA executeA "
            "configureB executeB cleanupC cleanupA cleanupB ");
}

TEST_F(RoomTest, ABrokenOrMissingShaderIsReported) {
  EXPECT_THROW(render::Shader::Find("No/Such"), Error);
  // The source lacks its closing brace and cannot compile. The plain draw that follows must still
  // work.
  EXPECT_THROW(Draw(Room, render::Material(std::make_shared<render::Shader>("Broken", "void main() {"))), Error);
  EXPECT_NO_THROW(Draw(Room));
}

}  // namespace
}  // namespace quillmoor::ecs
