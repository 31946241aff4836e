/*
 * Measures occlusion into a texture of full or half size, blurs it along x and then y, and draws
 * the result over the camera's picture. The feature owns the settings, the material and one pass,
 * which reads the settings through a reference. For each camera the pass takes sizes and targets
 * in `OnCameraSetup` and descriptors in `Configure`; `Execute` then fills the material and runs
 * the commands. `Create` must come before all this, while `Dispose` frees the textures but keeps
 * the pass, which makes them again when next used.
 */
#include "quillmoor/ecs/render/ambient_occlusion.h"

#include <algorithm>
#include <cmath>

namespace quillmoor::ecs {
namespace {

using render::TextureFormat;
using Pass = URP_HBAO::URP_HBAOPass;

// The values are the pass indices handed to `Blit`, so their order must follow the shader's.
enum ShaderPass { kOcclusionPass, kBlurPass, kCompositePass };

constexpr float kFullHdPixels = 1920 * 1080;
// Marks a switch that is off; the material's keyword list comes out without it.
constexpr std::string_view kNoKeyword = "__";

// Red and green of the noise texture, column by column.
constexpr int kNoiseSize = 4;
constexpr glm::vec2 kNoise[kNoiseSize][kNoiseSize] = {
    {{0.556725f, 0.00552f}, {0.708315f, 0.583199f}, {0.236644f, 0.99238f}, {0.981091f, 0.119804f}},
    {{0.510866f, 0.560499f}, {0.961497f, 0.557862f}, {0.539955f, 0.332871f}, {0.417807f, 0.920779f}},
    {{0.730747f, 0.07669f}, {0.008562f, 0.660104f}, {0.428921f, 0.511342f}, {0.587871f, 0.906406f}},
    {{0.43798f, 0.620309f}, {0.062196f, 0.119485f}, {0.235646f, 0.795892f}, {0.044437f, 0.617311f}},
};

glm::vec2 SizeOf(const render::RenderTextureDescriptor& descriptor) {
  return {descriptor.Width, descriptor.Height};
}

glm::vec4 TexelSizeOf(const render::RenderTextureDescriptor& descriptor) {
  return {1.0f / SizeOf(descriptor), SizeOf(descriptor)};
}

std::string_view KeywordOf(URP_HBAO::BlurType blur) {
  constexpr std::string_view kKeywords[] = {"BLUR_RADIUS_1", "BLUR_RADIUS_2", "BLUR_RADIUS_3", "BLUR_RADIUS_4"};
  // A value of 0 wraps to a huge index and fails the check just as 5 does; Medium, which is 2,
  // gives index 1 and BLUR_RADIUS_2.
  const std::size_t index = static_cast<std::size_t>(blur) - 1;
  return index < std::size(kKeywords) ? kKeywords[index] : kNoKeyword;
}

}  // namespace

void URP_HBAO::Create() {
  intensity = std::clamp(intensity, 0.0f, 2.0f);
  radius = std::clamp(radius, 0.1f, 10.0f);
  maxRadiusPixels = std::clamp(maxRadiusPixels, 16.0f, 256.0f);
  // Staying below 1 keeps 2 / (1 - bias) finite: at most 200.
  bias = std::clamp(bias, 0.0f, 0.99f);
  multiBounceInfluence = std::clamp(multiBounceInfluence, 0.0f, 1.0f);
  blurSharpness = std::clamp(blurSharpness, 0.0f, 16.0f);
  pixelNormals =
      HasAny(renderPassInput, render::PassInput::Normal) ? PixelNormals::CameraDepthNormal : PixelNormals::Reconstruct;
  // A second call keeps the pass, which refers to this feature and so sees the new settings.
  if (!_renderPass) _renderPass.emplace(*this);
}

void URP_HBAO::AddRenderPasses(render::PassQueue& queue, const render::RenderingData& data) {
  if (CanExecute(data.CameraData.Camera)) queue.push_back(&_renderPass.value());
}

void URP_HBAO::SetupRenderPasses(const render::RenderingData& data) {
  if (CanExecute(data.CameraData.Camera)) _renderPass.value().Input = renderPassInput;
}

void URP_HBAO::Dispose() {
  // The material shares ownership of the last blurred texture, so both it and the pass must let go
  // before that is freed.
  _material.reset();
  if (_renderPass) _renderPass->Release();
}

render::Material& URP_HBAO::GetMaterial() {
  if (!_material) _material.emplace(render::Shader::Find("Hidden/Brenmark/URP_HBAO"));
  return *_material;
}

bool URP_HBAO::CanExecute(const render::Camera& camera) const {
  return intensity > 0 && (camera.Type == render::CameraType::Game || camera.Type == render::CameraType::SceneView);
}

void Pass::OnCameraSetup(const render::RenderingData& data) {
  _source = data.ColorTarget;
  _cameraData = data.CameraData;
  _size = _cameraData.RenderScale * glm::vec2(_cameraData.Camera.PixelWidth, _cameraData.Camera.PixelHeight);
  const int divisor = static_cast<int>(_hbao.resolution);
  // Rounds an odd size up: half of 193 is (193 + 1) / 2 = 97.
  _aoSize = divisor >= 2 ? (_size + _size % 2) / divisor : _size;

  for (auto& target : _aoTemp) render::ReallocateIfNeeded(target, {_aoSize.x, _aoSize.y, TextureFormat::RgbaFloat});
  _copyColor.Fit(_cameraData.TargetDescriptor);
}

void Pass::FetchRenderParameters(const render::RenderTextureDescriptor& cameraTarget) {
  // Must come first, as the descriptor below starts as a copy of it. `_aoSize` is already known,
  // because `OnCameraSetup` runs before `Configure`.
  _sourceDesc = cameraTarget;
  _aoDesc = GetStereoCompatibleDescriptor(_aoSize.x, _aoSize.y, TextureFormat::Rgba8, 0, ReadWrite::Linear);
}

void Pass::Execute(render::GraphicsDevice& device, const render::RenderingData&) {
  if (!_source) return;
  UpdateMaterialProperties();
  SetCommand(device);
}

void Pass::Release() {
  _aoTemp = {};
  _copyColor.Release();
  _noiseTex = nullptr;
  _source = nullptr;
}

render::RenderTextureDescriptor Pass::GetStereoCompatibleDescriptor(int width, int height, TextureFormat format,
                                                                    int depthBits, ReadWrite readWrite) const {
  render::RenderTextureDescriptor descriptor = _sourceDesc;
  descriptor.Width = width;
  descriptor.Height = height;
  descriptor.ColorFormat = format;
  descriptor.DepthBits = depthBits;
  descriptor.MsaaSamples = 1;
  descriptor.Srgb = readWrite == ReadWrite::Default ? IsLinearColorSpace() : readWrite == ReadWrite::Srgb;
  return descriptor;
}

void Pass::UpdateMaterialProperties() {
  const glm::vec2 target = SizeOf(_cameraData.TargetDescriptor);
  const float slopeY = std::tan(glm::radians(_cameraData.Camera.FieldOfView * 0.5f));
  // Multiplying before dividing keeps this in floating point; `_size.x / _size.y` alone would cut
  // 480 / 270 to 1.
  const float slopeX = slopeY * _size.x / _size.y;
  const glm::vec2 targetScale = _hbao.resolution == Resolution::Half ? (target + 0.5f) / target : glm::vec2(1);

  render::Material& material = _hbao.GetMaterial();
  // Turns 0 to 1 across the picture into slopes from -slopeX to slopeX, and along the other axis
  // from slopeY to -slopeY.
  material.Set("_UVToView", glm::vec4(2 * slopeX, -2 * slopeY, -slopeX, slopeY));
  // Half the radius in pixels at distance 1, where 2 * slopeY units fill the target's height:
  // radius 2, height 270 and a slope of 1 give 2 * 0.5 * 270 / 2 = 135.
  material.Set("_Radius", _hbao.radius * 0.5f * target.y / (2 * slopeY));
  // The setting holds for full HD and is scaled by the root of the pixel ratio, thus by length and
  // not by area: at 480 x 270 the root is 0.25, and 128 becomes 32.
  material.Set("_MaxRadiusPixels",
               std::max(16.0f, std::sqrt(target.x * target.y / kFullHdPixels) * _hbao.maxRadiusPixels));
  material.Set("_AngleBias", _hbao.bias);
  material.Set("_NegInvRadius2", -1 / (_hbao.radius * _hbao.radius));
  material.Set("_NoiseTex", GetNoiseTex());
  material.Set("_AO_TexelSize", TexelSizeOf(_aoDesc));
  material.Set("_AOmultiplier", 2 / (1 - _hbao.bias));
  material.Set("_Intensity", IsLinearColorSpace() ? _hbao.intensity : _hbao.intensity * 0.45454547f);
  material.Set("_AOColor", _hbao.color);
  material.Set("_BlurSharpness", _hbao.blurSharpness);
  material.Set("_MultiBounceInfluence", _hbao.multiBounceInfluence);
  material.Set("_Input_TexelSize", TexelSizeOf(_cameraData.TargetDescriptor));
  material.Set("_TargetScale", glm::vec4(targetScale, 1, 1));
  UpdateShaderKeywords();
}

void Pass::UpdateShaderKeywords() {
  const std::string_view shaderKeywords[] = {
      _cameraData.Camera.Orthographic ? "ORTHOGRAPHIC_PROJECTION" : kNoKeyword,
      _hbao.useMultiBounce ? "MULTIBOUNCE" : kNoKeyword,
      _hbao.debug == AODebut::AO ? "DEBUG_AO" : kNoKeyword,
      KeywordOf(_hbao.blurType),
      _hbao.pixelNormals == PixelNormals::Reconstruct ? "NORMALS_RECONSTRUCT" : kNoKeyword,
  };
  _hbao.GetMaterial().SetKeywords(shaderKeywords);
}

void Pass::SetCommand(render::GraphicsDevice& device) {
  render::Material& material = _hbao.GetMaterial();
  const glm::vec2 scale = _sourceDesc.UseDynamicScale ? render::Settings().DynamicResolutionScale : glm::vec2(1);
  // One texel in texture coordinates, widened by dynamic scaling: 240 texels at a scale of 0.5
  // give a step of 1/120.
  const glm::vec2 blurStep = 1.0f / (SizeOf(_aoDesc) * scale);

  render::CommandBuffer commands("URP_HBAO");
  commands.Add(render::BeginSample{"HBAO"});
  commands.Add(render::Blit{_source.get(), _aoTemp[0].get(), &material, kOcclusionPass});
  // The step travels in the command list because both blurs share one material and need different
  // values at different times.
  commands.Add(render::SetGlobal{BlurDeltaUV, glm::vec4(blurStep.x, 0, 0, 0)});
  commands.Add(render::Blit{_aoTemp[0].get(), _aoTemp[1].get(), &material, kBlurPass});
  commands.Add(render::SetGlobal{BlurDeltaUV, glm::vec4(0, blurStep.y, 0, 0)});
  commands.Add(render::Blit{_aoTemp[1].get(), _aoTemp[2].get(), &material, kBlurPass});
  material.Set(HBAOTex, _aoTemp[2]);
  _copyColor.Redraw(commands, *_source, material, kCompositePass);
  commands.Add(render::EndSample{});
  device.Execute(commands);
}

const std::shared_ptr<render::Texture2D>& Pass::GetNoiseTex() {
  if (_noiseTex) return _noiseTex;
  const bool precise = render::CurrentDevice().Supports(TextureFormat::RgHalf);
  auto noise = std::make_shared<render::Texture2D>(kNoiseSize, kNoiseSize,
                                                   precise ? TextureFormat::RgHalf : TextureFormat::Rgb8);
  // Unfiltered, so the shader gets the table's values and not blends of neighbours.
  noise->Filter = render::FilterMode::Point;
  for (int x = 0; x < kNoiseSize; ++x) {
    for (int y = 0; y < kNoiseSize; ++y) noise->SetPixel(x, y, {kNoise[x][y], 0, 1});
  }
  noise->Upload();
  return _noiseTex = std::move(noise);
}

}  // namespace quillmoor::ecs
