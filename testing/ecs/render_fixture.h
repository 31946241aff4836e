#pragma once

#include <memory>
#include <vector>

#include "quillmoor/platform/render/pipeline.h"
#include "testing/platform/engine_fixture.h"

namespace quillmoor::test {

// The GL device, with a count of what it allocates and with abilities that a test can take away.
class WatchedDevice : public render::GraphicsDevice {
 public:
  WatchedDevice();

  bool Supports(render::TextureFormat format) const override {
    return format != render::TextureFormat::RgHalf || RgHalf;
  }
  bool CanCopyTextures() const override { return Copies; }
  std::unique_ptr<render::DeviceObject> CreateTexture(const render::TextureLayout& layout) override;
  std::unique_ptr<render::DeviceObject> CreateMesh(const render::Mesh& mesh) override;
  void WritePixels(const render::Texture& texture, std::span<const std::byte> pixels) override;
  std::vector<glm::vec4> ReadPixels(const render::Texture& texture, int slice) override;
  Bitmap ReadBitmap(const render::Texture& texture, int slice) override { return _gl->ReadBitmap(texture, slice); }
  void CopyTexture(const render::Texture& source, const render::Texture& target, int targetSlice) override;
  void Execute(const render::CommandBuffer& commands) override { _gl->Execute(commands); }

  int TexturesCreated = 0;
  bool RgHalf = true;
  bool Copies = true;

 private:
  std::shared_ptr<render::GraphicsDevice> _gl;
};

using Picture = std::vector<glm::vec4>;

// An engine that draws for real.
class RenderTest : public EngineFixture {
 protected:
  RenderTest() { render::InstallDevice(Gpu); }

  // Draws one copy of the mesh through `Camera`.
  Picture Draw(render::Mesh& mesh, const render::Material& material, const render::Instance& instance = {});
  Picture Draw(render::Mesh& mesh);

  // The pixel on which a point of the world falls.
  glm::vec4 At(const Picture& picture, const glm::vec3& point) const;

  const std::shared_ptr<WatchedDevice> Gpu = std::make_shared<WatchedDevice>();
  render::RenderPipeline Pipeline;
  render::Camera Camera{.PixelWidth = 160, .PixelHeight = 120, .FarClip = 100};
};

// How many pixels differ by more than `tolerance` in some channel.
int CountDifferences(const Picture& left, const Picture& right, float tolerance = 0);

// A flat sheet of columns x rows vertices with UVs. It faces the side from which `up` lies left of `right`.
render::Mesh Sheet(glm::vec3 corner, glm::vec3 right, glm::vec3 up, int columns = 2, int rows = 2);

}  // namespace quillmoor::test
