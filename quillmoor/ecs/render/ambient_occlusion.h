#pragma once

#include <array>
#include <memory>
#include <optional>

#include "quillmoor/ecs/render/color_copy.h"

namespace quillmoor::ecs {

// Darkens creases and contact areas by horizon-based ambient occlusion: measured off screen, blurred along both axes,
// then laid over the camera's picture. Main thread only. `Create` brings the settings into their ranges.
class URP_HBAO : public render::RendererFeature {
 public:
  enum class PixelNormals { CameraDepthNormal, Reconstruct };
  enum class Resolution { Full = 1, Half = 2 };  // the divisor
  enum class BlurType { Narrow = 1, Medium, Wide, ExtraWide };
  enum class AODebut { None, AO };

  class URP_HBAOPass : public render::RenderPass {
   public:
    enum class ReadWrite { Default, Linear, Srgb };

    static constexpr std::string_view BlurDeltaUV = "_BlurDeltaUV";
    static constexpr std::string_view HBAOTex = "_HBAOTex";

    static bool IsLinearColorSpace() { return render::Settings().ColorSpace == render::ColorSpace::Linear; }

    explicit URP_HBAOPass(URP_HBAO& hbao) : RenderPass(hbao.renderPassEvent), _hbao(hbao) {}

    void OnCameraSetup(const render::RenderingData& data) override;
    void Configure(const render::RenderTextureDescriptor& cameraTarget) override {
      FetchRenderParameters(cameraTarget);
    }
    void Execute(render::GraphicsDevice& device, const render::RenderingData& data) override;
    void Release();

    void FetchRenderParameters(const render::RenderTextureDescriptor& cameraTarget);
    void SetMaterialParam() { UpdateMaterialProperties(); }
    void SetTarget(std::shared_ptr<render::RenderTexture> target) { _cameraColorTarget = std::move(target); }

    // The camera target's descriptor with these values, and without multisampling.
    render::RenderTextureDescriptor GetStereoCompatibleDescriptor(int width, int height, render::TextureFormat format,
                                                                  int depthBits, ReadWrite readWrite) const;

   private:
    void UpdateMaterialProperties();
    void UpdateShaderKeywords();
    void SetCommand(render::GraphicsDevice& device);
    const std::shared_ptr<render::Texture2D>& GetNoiseTex();

    URP_HBAO& _hbao;
    render::CameraData _cameraData;
    glm::ivec2 _size{0};
    glm::ivec2 _aoSize{0};
    render::RenderTextureDescriptor _sourceDesc;
    render::RenderTextureDescriptor _aoDesc;
    std::shared_ptr<render::RenderTexture> _cameraColorTarget;
    std::shared_ptr<render::RenderTexture> _source;
    std::array<std::shared_ptr<render::RenderTexture>, 3> _aoTemp;
    ColorCopy _copyColor;
    std::shared_ptr<render::Texture2D> _noiseTex;
  };

  std::string_view Name() const override { return "Brenmark/HBAO"; }

  // The pass is made once, and keeps the event that it was made with.
  void Create() override;
  void AddRenderPasses(render::PassQueue& queue, const render::RenderingData& data) override;
  void SetupRenderPasses(const render::RenderingData& data) override;
  void Dispose() override;

  render::Material& GetMaterial();

  render::RenderPassEvent renderPassEvent = render::RenderPassEvent::AfterRenderingSkybox;

  // Visual
  float intensity = 1;  // 0 to 2
  glm::vec4 color{0, 0, 0, 1};
  float radius = 1;             // 0.1 to 10
  float maxRadiusPixels = 128;  // 16 to 256, at 1920 x 1080
  float bias = 0;               // 0 to 0.99
  bool useMultiBounce = true;
  float multiBounceInfluence = 1;                               // 0 to 1
  PixelNormals pixelNormals = PixelNormals::CameraDepthNormal;  // `Create` derives it from the input

  // Performance
  render::PassInput renderPassInput = render::PassInput::Depth | render::PassInput::Normal | render::PassInput::Color;
  Resolution resolution = Resolution::Half;
  BlurType blurType = BlurType::Medium;
  float blurSharpness = 0;  // 0 to 16

  AODebut debug = AODebut::None;

 private:
  bool CanExecute(const render::Camera& camera) const;

  std::optional<render::Material> _material;
  std::optional<URP_HBAOPass> _renderPass;
};

}  // namespace quillmoor::ecs
