/*
 * Ties a renderer feature to its single pass. The feature owns the pass and the material, and the
 * pass refers back to the feature for both the settings and the material. The pass owns the colour
 * copy, which is fitted to the camera's target and released through the feature's `Dispose`.
 */
#pragma once

#include <memory>
#include <optional>

#include "quillmoor/ecs/render/color_copy.h"

namespace quillmoor::ecs {

// Draws lines along the steps in a camera's depth. Main thread only. `Create` brings the settings into their ranges.
class OutlineFeature : public render::RendererFeature {
 public:
  class OutlinePass : public render::RenderPass {
   public:
    // `renderPassEvent` is read here, so a later change to it needs another `Create`.
    explicit OutlinePass(OutlineFeature& feature) : RenderPass(feature.renderPassEvent), _feature(feature) {}

    void Configure(const render::RenderTextureDescriptor& cameraTarget) override { _copyColor.Fit(cameraTarget); }
    void Execute(render::GraphicsDevice& device, const render::RenderingData& data) override;
    void Dispose() { _copyColor.Release(); }

   private:
    // Ties the pass to the feature's address, so the feature must stay in place while the pass
    // lives.
    OutlineFeature& _feature;
    ColorCopy _copyColor;
  };

  std::string_view Name() const override { return "Brenmark/Outline"; }
  void Create() override;
  void AddRenderPasses(render::PassQueue& queue, const render::RenderingData& data) override;
  void SetupRenderPasses(const render::RenderingData& data) override;
  void Dispose() override;

  render::Material& GetMaterial();

  render::PassInput renderPassInput = render::PassInput::Depth;
  render::CameraType cameraType = render::CameraType::Game;
  render::RenderPassEvent renderPassEvent = render::RenderPassEvent::AfterRenderingSkybox;
  float lineThickness = 0.002f;  // 0 to 0.005
  float depthFactor = 1;         // 0 to 16
  glm::vec4 lineColor{0, 0, 0, 1};

 private:
  std::optional<OutlinePass> _outlinePass;
  std::optional<render::Material> _material;
};

}  // namespace quillmoor::ecs
