#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "quillmoor/platform/base/bitmap.h"

// Images that shaders read and passes draw into. Row 0 is the bottom row. Main thread only.

namespace quillmoor::render {

class DeviceObject;

enum class TextureFormat { Rgba8, Rgb8, RgHalf, RgbaHalf, RgbaFloat, Depth };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// What is fixed when a texture is made.
struct TextureLayout {
  int Width = 0;
  int Height = 0;
  int Slices = 1;
  TextureFormat Format = TextureFormat::Rgba8;
  bool IsArray = false;
  bool MipChain = false;
  bool Srgb = false;

  bool operator==(const TextureLayout&) const = default;
};

class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

  const TextureLayout& Layout() const { return _layout; }
  int Width() const { return _layout.Width; }
  int Height() const { return _layout.Height; }
  TextureFormat Format() const { return _layout.Format; }

  // The texture's memory on the graphics device, allocated at the first call.
  DeviceObject& Storage() const;

  std::string Name;
  FilterMode Filter = FilterMode::Bilinear;
  WrapMode Wrap = WrapMode::Repeat;
  int AnisoLevel = 1;

 protected:
  // Throws InvalidArgument unless every size is positive.
  explicit Texture(const TextureLayout& layout);

 private:
  TextureLayout _layout;
  mutable std::unique_ptr<DeviceObject> _storage;
};

// A texture that is filled on the CPU and then uploaded. Its pixels start at zero.
class PixelTexture : public Texture {
 public:
  // Whether the CPU copy is there. Reading, writing and uploading throw InvalidOperation without it.
  bool IsReadable() const { return !_pixels.empty(); }

  glm::vec4 GetPixel(int x, int y, int slice = 0) const;
  void SetPixel(int x, int y, const glm::vec4& color, int slice = 0);

  // Sends the CPU copy to the device's first mip level.
  void Upload(bool releaseCpuCopy = false);

  // Makes a new CPU copy from what the device holds.
  void ReadBack();

 protected:
  explicit PixelTexture(const TextureLayout& layout);

  void CopySliceFrom(const PixelTexture& source, int slice);

 private:
  std::size_t SliceBytes() const;
  std::size_t OffsetOf(int x, int y, int slice) const;

  std::vector<std::byte> _pixels;
};

class Texture2D : public PixelTexture {
 public:
  Texture2D(int width, int height, TextureFormat format, bool mipChain = false, bool linear = true);
};

class Texture2DArray : public PixelTexture {
 public:
  Texture2DArray(int width, int height, int depth, TextureFormat format, bool mipChain = false, bool linear = true);

  int Depth() const { return Layout().Slices; }

  // Copies the first mip level on the device, and the CPU copy when both textures have one. Size and format must agree.
  void CopyFrom(const Texture2D& source, int slice) { CopySliceFrom(source, slice); }
};

struct RenderTextureDescriptor {
  int Width = 0;
  int Height = 0;
  TextureFormat ColorFormat = TextureFormat::Rgba8;
  int DepthBits = 0;
  int MsaaSamples = 1;
  bool Srgb = false;
  bool UseDynamicScale = false;  // the real size follows the dynamic-resolution factors

  bool operator==(const RenderTextureDescriptor&) const = default;
};

// A texture that lives on the device alone and is drawn into.
class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);

  const RenderTextureDescriptor& Descriptor() const { return _descriptor; }

  // Row by row, as stored: an sRGB target gives its encoded values.
  std::vector<glm::vec4> ReadPixels() const;
  Bitmap ReadBitmap() const;

 private:
  RenderTextureDescriptor _descriptor;
};

// Keeps `target` if it fits the descriptor; otherwise replaces it with a new one, point-filtered and repeating.
void ReallocateIfNeeded(std::shared_ptr<RenderTexture>& target, const RenderTextureDescriptor& descriptor);

}  // namespace quillmoor::render
