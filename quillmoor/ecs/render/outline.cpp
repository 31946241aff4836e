/*
 * Queues one render pass for cameras of the chosen type, and at each run hands the current
 * settings to a material and redraws the colour target through it. `Create` must come first, since
 * queueing and setup both unwrap the pass that it makes.
 */
#include "quillmoor/ecs/render/outline.h"

#include <algorithm>

namespace quillmoor::ecs {

void OutlineFeature::Create() {
  lineThickness = std::clamp(lineThickness, 0.0f, 0.005f);
  depthFactor = std::clamp(depthFactor, 0.0f, 16.0f);
  _outlinePass.emplace(*this);
}

// A thickness of zero queues nothing. The queue receives a pointer into `_outlinePass`, so
// `Create` must not replace the pass while a queue still holds it.
void OutlineFeature::AddRenderPasses(render::PassQueue& queue, const render::RenderingData& data) {
  if (lineThickness > 0 && HasAny(data.CameraData.Camera.Type, cameraType)) queue.push_back(&_outlinePass.value());
}

void OutlineFeature::SetupRenderPasses(const render::RenderingData&) {
  _outlinePass.value().Input = renderPassInput;
}

void OutlineFeature::Dispose() {
  if (_outlinePass) _outlinePass->Dispose();
  _material.reset();
}

render::Material& OutlineFeature::GetMaterial() {
  // Made at first use, and again at the first use after `Dispose`.
  if (!_material) _material.emplace(render::Shader::Find("Hidden/Brenmark/Outline"));
  return *_material;
}

void OutlineFeature::OutlinePass::Execute(render::GraphicsDevice& device, const render::RenderingData& data) {
  if (!data.ColorTarget) return;
  render::Material& material = _feature.GetMaterial();
  material.Set("_LineThickness", _feature.lineThickness);
  material.Set("_LineColor", render::GammaToLinear(_feature.lineColor));
  material.Set("_Aspect", data.CameraData.Camera.Aspect());
  material.Set("_DepthFactor", _feature.depthFactor);

  render::CommandBuffer commands("Outline");
  _copyColor.Redraw(commands, *data.ColorTarget, material, 0);
  device.Execute(commands);
}

}  // namespace quillmoor::ecs
