#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "quillmoor/platform/render/texture.h"

// The graphics device, which the host supplies. Main thread only.

namespace quillmoor::render {

class CommandBuffer;
struct Mesh;

// Memory on the device, freed with this object. It may outlive the device that made it, but no other device can use it.
class DeviceObject {
 public:
  virtual ~DeviceObject() = default;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;

  virtual bool Supports(TextureFormat format) const = 0;
  virtual bool CanCopyTextures() const = 0;

  virtual std::unique_ptr<DeviceObject> CreateTexture(const TextureLayout& layout) = 0;
  virtual std::unique_ptr<DeviceObject> CreateMesh(const Mesh& mesh) = 0;

  // `pixels` holds every slice in the texture's format, without padding.
  virtual void WritePixels(const Texture& texture, std::span<const std::byte> pixels) = 0;
  virtual std::vector<glm::vec4> ReadPixels(const Texture& texture, int slice) = 0;
  // Row by row from the bottom, as stored, each channel rounded to a byte. A device that reads 8-bit textures as they
  // are spares a picture shown every frame the trip through floating point.
  virtual Bitmap ReadBitmap(const Texture& texture, int slice);
  virtual void CopyTexture(const Texture& source, const Texture& target, int targetSlice) = 0;

  virtual void Execute(const CommandBuffer& commands) = 0;
};

// Holds until the app shuts down.
void InstallDevice(std::shared_ptr<GraphicsDevice> device);

// Throws InvalidOperation when the host has installed none.
GraphicsDevice& CurrentDevice();

enum class ColorSpace { Gamma, Linear };

// What the game chooses for all rendering.
struct GraphicsSettings {
  render::ColorSpace ColorSpace = render::ColorSpace::Linear;
  glm::vec2 DynamicResolutionScale{1, 1};
};

GraphicsSettings& Settings();

// Converts red, green and blue; alpha stays.
glm::vec4 GammaToLinear(const glm::vec4& color);

}  // namespace quillmoor::render
