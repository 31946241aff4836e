#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "quillmoor/platform/render/camera.h"
#include "quillmoor/platform/render/command_buffer.h"
#include "quillmoor/platform/render/device.h"

// Draws what a camera sees, and lets features add passes of their own. Main thread only.

namespace quillmoor::render {

// When a pass runs. Passes of one event run in the order in which they were queued.
enum class RenderPassEvent {
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  AfterRenderingSkybox = 400,
  AfterRendering = 1000,
};

// Flags for what a pass reads. Depth arrives as the global `_CameraDepthTexture`, and view-space normals, which bring
// the depth along, as `_CameraNormalsTexture`. The colour is always there; no motion is recorded.
enum class PassInput { None = 0, Depth = 1, Normal = 2, Color = 4, Motion = 8 };

constexpr PassInput operator|(PassInput left, PassInput right) {
  return static_cast<PassInput>(static_cast<int>(left) | static_cast<int>(right));
}

struct CameraData {
  render::Camera Camera;
  float RenderScale = 1;
  RenderTextureDescriptor TargetDescriptor;
};

struct RenderingData {
  render::CameraData CameraData;
  // Null when the camera draws straight to the screen.
  std::shared_ptr<RenderTexture> ColorTarget;
};

// For each camera, all queued passes are set up, then each in its turn is configured and executed, then all clean up.
class RenderPass {
 public:
  explicit RenderPass(RenderPassEvent event) : Event(event) {}
  virtual ~RenderPass() = default;

  virtual void OnCameraSetup(const RenderingData&) {}
  virtual void Configure(const RenderTextureDescriptor& /*cameraTarget*/) {}
  virtual void Execute(GraphicsDevice& device, const RenderingData& data) = 0;
  virtual void OnCameraCleanup() {}

  const RenderPassEvent Event;
  PassInput Input = PassInput::None;
};

using PassQueue = std::vector<RenderPass*>;

class RendererFeature {
 public:
  RendererFeature() = default;
  RendererFeature(const RendererFeature&) = delete;
  RendererFeature& operator=(const RendererFeature&) = delete;
  virtual ~RendererFeature() = default;

  virtual std::string_view Name() const = 0;

  // Called when the feature is added. Call it again after changing the feature's settings.
  virtual void Create() = 0;

  // For each camera, all features queue their passes, and then all set them up.
  virtual void AddRenderPasses(PassQueue& queue, const RenderingData& data) = 0;
  virtual void SetupRenderPasses(const RenderingData& data) = 0;

  // Frees what the feature holds on the device. Whatever is needed later is made anew.
  virtual void Dispose() = 0;
};

class RenderPipeline {
 public:
  RenderPipeline() = default;
  RenderPipeline(const RenderPipeline&) = delete;
  RenderPipeline& operator=(const RenderPipeline&) = delete;
  ~RenderPipeline();

  // Throws InvalidOperation when there is a feature of that name already.
  void AddFeature(std::shared_ptr<RendererFeature> feature);

  // The picture stays until the next call. Shaders get the globals `_ViewMatrix`, `_ProjectionMatrix` and
  // `_CameraParams`: the near and far planes, the orthographic size (0 in perspective) and the aspect.
  const RenderTexture& Render(const Camera& camera, std::span<const DrawMesh> draws);

  // The targets' size as a share of the camera's.
  float RenderScale = 1;

 private:
  RenderingData PrepareTargets(const Camera& camera);
  void CollectPasses(const RenderingData& data);
  void DrawScene(const CameraData& data, std::span<const DrawMesh> draws);

  std::vector<std::shared_ptr<RendererFeature>> _features;
  PassQueue _passes;
  std::shared_ptr<RenderTexture> _color;
  std::shared_ptr<RenderTexture> _depth;
  std::shared_ptr<RenderTexture> _normals;
};

}  // namespace quillmoor::render
