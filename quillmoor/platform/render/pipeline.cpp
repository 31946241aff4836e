/*
 * Draws one camera's picture for each call of Render. The targets are sized first, then the
 * features queue and set up their passes, and the scene is drawn between the passes that come
 * before AfterRenderingOpaques and the rest. The sorted queue decides both that split and which
 * textures the scene draw fills, so it must be complete before either. Targets stay between calls,
 * while the queue is refilled for each camera.
 */
#include "quillmoor/platform/render/pipeline.h"

#include <algorithm>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::render {
namespace {

RenderTextureDescriptor WithFormat(RenderTextureDescriptor descriptor, TextureFormat format) {
  descriptor.ColorFormat = format;
  return descriptor;
}

void AddCameraGlobals(CommandBuffer& commands, const Camera& camera) {
  const float orthographicSize = camera.Orthographic ? camera.OrthographicSize : 0;
  commands.Add(SetGlobal{"_ViewMatrix", camera.ViewMatrix()});
  commands.Add(SetGlobal{"_ProjectionMatrix", camera.ProjectionMatrix()});
  commands.Add(
      SetGlobal{"_CameraParams", glm::vec4(camera.NearClip, camera.FarClip, orthographicSize, camera.Aspect())});
}

void RunPasses(std::span<RenderPass* const> passes, const RenderingData& data) {
  for (RenderPass* pass : passes) {
    pass->Configure(data.CameraData.TargetDescriptor);
    pass->Execute(CurrentDevice(), data);
  }
}

}  // namespace

RenderPipeline::~RenderPipeline() {
  // Features are shared and may outlive the pipeline, so what they hold on the device is freed
  // here explicitly.
  for (const auto& feature : _features) feature->Dispose();
}

void RenderPipeline::AddFeature(std::shared_ptr<RendererFeature> feature) {
  if (std::ranges::any_of(_features, [&](const auto& other) { return other->Name() == feature->Name(); })) {
    throw Error(ErrorKind::InvalidOperation, fmt::format("The pipeline already has the feature {}", feature->Name()));
  }
  // Create comes before the feature is stored, so one whose Create throws is not kept.
  feature->Create();
  _features.push_back(std::move(feature));
}

const RenderTexture& RenderPipeline::Render(const Camera& camera, std::span<const DrawMesh> draws) {
  const RenderingData data = PrepareTargets(camera);
  CollectPasses(data);
  const auto afterScene = std::ranges::find_if(
      _passes, [](const RenderPass* pass) { return pass->Event >= RenderPassEvent::AfterRenderingOpaques; });

  for (RenderPass* pass : _passes) pass->OnCameraSetup(data);
  RunPasses({_passes.begin(), afterScene}, data);
  DrawScene(data.CameraData, draws);
  RunPasses({afterScene, _passes.end()}, data);
  for (RenderPass* pass : _passes) pass->OnCameraCleanup();
  return *_color;
}

RenderingData RenderPipeline::PrepareTargets(const Camera& camera) {
  // The cast cuts fractions off: a scale of 0.5 on 1281 pixels gives 640. A size that comes to 0
  // makes the texture constructor throw.
  const RenderTextureDescriptor target{.Width = static_cast<int>(RenderScale * camera.PixelWidth),
                                       .Height = static_cast<int>(RenderScale * camera.PixelHeight),
                                       .DepthBits = 32,
                                       .Srgb = Settings().ColorSpace == ColorSpace::Linear,
                                       .UseDynamicScale = camera.AllowDynamicResolution};
  ReallocateIfNeeded(_color, target);
  ReallocateIfNeeded(_depth, WithFormat(target, TextureFormat::Depth));
  return {{camera, RenderScale, target}, _color};
}

void RenderPipeline::CollectPasses(const RenderingData& data) {
  _passes.clear();
  for (const auto& feature : _features) feature->AddRenderPasses(_passes, data);
  for (const auto& feature : _features) feature->SetupRenderPasses(data);
  // Sorting by insertion keeps the order within an event and needs no memory.
  for (auto pass = _passes.begin(); pass != _passes.end(); ++pass) {
    // What lies before `pass` is sorted already, and the rotation moves it in front of the first
    // pass there with a later event. Events 300, 250, 300 become 250, 300, 300.
    std::rotate(std::ranges::upper_bound(_passes.begin(), pass, (*pass)->Event, {}, &RenderPass::Event), pass,
                pass + 1);
  }
}

void RenderPipeline::DrawScene(const CameraData& data, std::span<const DrawMesh> draws) {
  PassInput input = PassInput::None;
  // Inputs are read only now, after setup and the early passes, so those may still change what a
  // pass asks for.
  for (const RenderPass* pass : _passes) input = input | pass->Input;
  const bool withNormals = HasAny(input, PassInput::Normal);
  if (withNormals) ReallocateIfNeeded(_normals, WithFormat(data.TargetDescriptor, TextureFormat::RgbaHalf));
  // The normals texture is kept for later cameras, but null here stops shaders from getting an old
  // picture when no pass asked for normals.
  const auto normals = withNormals ? _normals : nullptr;

  CommandBuffer commands("Scene");
  AddCameraGlobals(commands, data.Camera);
  commands.Add(BeginScene{_color.get(), normals.get(), _depth.get(), data.Camera.Background});
  for (const DrawMesh& draw : draws) commands.Add(draw);
  commands.Add(SetGlobal{"_CameraDepthTexture", withNormals || HasAny(input, PassInput::Depth) ? _depth : nullptr});
  commands.Add(SetGlobal{"_CameraNormalsTexture", normals});
  CurrentDevice().Execute(commands);
}

}  // namespace quillmoor::render
