/*
 * Keeps pixels in a CPU byte buffer and in storage on the graphics device, and moves them between
 * the two. The buffer holds slice after slice, each row by row without padding, and pixel access
 * goes through OffsetOf, which checks that the buffer exists and the position is in range.
 * SetPixel changes just the buffer, so Upload must follow before the device has the change. Render
 * textures have no such buffer and are remade when their descriptor or real size changes.
 */
#include "quillmoor/platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/core.h>
#include <glm/gtc/packing.hpp>

#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/render/device.h"

namespace quillmoor::render {
namespace {

struct PixelShape {
  int Channels = 0;
  int ChannelBytes = 0;

  std::size_t Bytes() const { return Channels * ChannelBytes; }
};

PixelShape ShapeOf(TextureFormat format) {
  // Indexed by the enum's value, so the rows must follow the order of TextureFormat. RgbaHalf, the
  // fourth, has 4 channels of 2 bytes: 8 bytes a pixel.
  constexpr PixelShape kShapes[] = {{4, 1}, {3, 1}, {2, 2}, {4, 2}, {4, 4}, {1, 4}};
  return kShapes[static_cast<int>(format)];
}

template <class T>
T Load(const std::byte* from) {
  T value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

template <class T>
void Store(std::byte* to, T value) {
  std::memcpy(to, &value, sizeof value);
}

float LoadChannel(const std::byte* from, int bytes) {
  if (bytes == 1) return glm::unpackUnorm1x8(Load<std::uint8_t>(from));
  return bytes == 2 ? glm::unpackHalf1x16(Load<std::uint16_t>(from)) : Load<float>(from);
}

void StoreChannel(std::byte* to, int bytes, float value) {
  // Packing to 8 bits clamps to 0..1, so 1.5 is stored as 255 and reads back as 1.
  if (bytes == 1) return Store(to, glm::packUnorm1x8(value));
  bytes == 2 ? Store(to, glm::packHalf1x16(value)) : Store(to, value);
}

// Only 8-bit colour has an sRGB encoding.
bool IsSrgb(TextureFormat format, bool wanted) {
  return wanted && ShapeOf(format).ChannelBytes == 1;
}

TextureLayout LayoutOf(const RenderTextureDescriptor& descriptor) {
  const glm::vec2 scale = descriptor.UseDynamicScale ? Settings().DynamicResolutionScale : glm::vec2(1);
  // Rounding up keeps a positive size at 1 or more under a small positive factor: 1281 at 0.5
  // becomes 641.
  return {.Width = static_cast<int>(std::ceil(descriptor.Width * scale.x)),
          .Height = static_cast<int>(std::ceil(descriptor.Height * scale.y)),
          .Format = descriptor.ColorFormat,
          .Srgb = IsSrgb(descriptor.ColorFormat, descriptor.Srgb)};
}

void RequireReadable(const PixelTexture& texture) {
  if (texture.IsReadable()) return;
  throw Error(ErrorKind::InvalidOperation, fmt::format("Texture '{}' has released its CPU copy", texture.Name));
}

}  // namespace

Texture::Texture(const TextureLayout& layout) : _layout(layout) {
  if (layout.Width > 0 && layout.Height > 0 && layout.Slices > 0) return;
  throw Error(ErrorKind::InvalidArgument,
              fmt::format("A texture cannot measure {} x {} x {}", layout.Width, layout.Height, layout.Slices));
}

// Defined here because destroying the storage needs the full DeviceObject type, which the header
// only declares.
Texture::~Texture() = default;

DeviceObject& Texture::Storage() const {
  if (!_storage) _storage = CurrentDevice().CreateTexture(_layout);
  return *_storage;
}

PixelTexture::PixelTexture(const TextureLayout& layout) : Texture(layout), _pixels(SliceBytes() * layout.Slices) {}

glm::vec4 PixelTexture::GetPixel(int x, int y, int slice) const {
  const auto [channels, bytes] = ShapeOf(Format());
  const std::byte* pixel = &_pixels[OffsetOf(x, y, slice)];
  // Channels the format lacks read as 0, and a lacking alpha as 1: RgHalf gives (r, g, 0, 1).
  glm::vec4 color(0, 0, 0, 1);
  for (int i = 0; i < channels; ++i) color[i] = LoadChannel(pixel + i * bytes, bytes);
  return color;
}

void PixelTexture::SetPixel(int x, int y, const glm::vec4& color, int slice) {
  const auto [channels, bytes] = ShapeOf(Format());
  std::byte* pixel = &_pixels[OffsetOf(x, y, slice)];
  for (int i = 0; i < channels; ++i) StoreChannel(pixel + i * bytes, bytes, color[i]);
}

void PixelTexture::Upload(bool releaseCpuCopy) {
  RequireReadable(*this);
  CurrentDevice().WritePixels(*this, _pixels);
  // Assigning an empty vector gives the memory back, where clear() would keep the capacity.
  if (releaseCpuCopy) _pixels = std::vector<std::byte>();
}

void PixelTexture::ReadBack() {
  std::vector<std::vector<glm::vec4>> slices;
  for (int slice = 0; slice < Layout().Slices; ++slice) slices.push_back(CurrentDevice().ReadPixels(*this, slice));

  // The resize follows the reads, so a read that throws leaves the old copy alone. It precedes
  // SetPixel, which needs a buffer that is not empty.
  _pixels.resize(SliceBytes() * slices.size());
  for (int slice = 0; slice < Layout().Slices; ++slice) {
    for (int i = 0; i < Width() * Height(); ++i) SetPixel(i % Width(), i / Width(), slices[slice][i], slice);
  }
}

void PixelTexture::CopySliceFrom(const PixelTexture& source, int slice) {
  const bool fits = source.Width() == Width() && source.Height() == Height() && source.Format() == Format();
  if (!fits || slice < 0 || slice >= Layout().Slices) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("Texture '{}' does not fit slice {}", source.Name, slice));
  }
  CurrentDevice().CopyTexture(source, *this, slice);
  // A Texture2D has one slice, so its whole buffer fills exactly one slice here. When the source
  // has no CPU copy, this texture's own keeps its old bytes for the slice.
  if (IsReadable() && source.IsReadable()) std::ranges::copy(source._pixels, &_pixels[OffsetOf(0, 0, slice)]);
}

std::size_t PixelTexture::SliceBytes() const {
  return ShapeOf(Format()).Bytes() * Width() * Height();
}

std::size_t PixelTexture::OffsetOf(int x, int y, int slice) const {
  RequireReadable(*this);
  if (x < 0 || x >= Width() || y < 0 || y >= Height() || slice < 0 || slice >= Layout().Slices) {
    throw Error(ErrorKind::OutOfRange, fmt::format("Texture '{}' has no pixel ({}, {}, {})", Name, x, y, slice));
  }
  // In a 4 x 4 Rgba8 array, pixel (1, 2) of slice 1 lies at 64 + 4 * (2 * 4 + 1) = 100.
  return SliceBytes() * slice + ShapeOf(Format()).Bytes() * (static_cast<std::size_t>(y) * Width() + x);
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : PixelTexture({width, height, 1, format, false, mipChain, IsSrgb(format, !linear)}) {}

Texture2DArray::Texture2DArray(int width, int height, int depth, TextureFormat format, bool mipChain, bool linear)
    : PixelTexture({width, height, depth, format, true, mipChain, IsSrgb(format, !linear)}) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(LayoutOf(descriptor)), _descriptor(descriptor) {}

std::vector<glm::vec4> RenderTexture::ReadPixels() const {
  return CurrentDevice().ReadPixels(*this, 0);
}

Bitmap RenderTexture::ReadBitmap() const {
  return CurrentDevice().ReadBitmap(*this, 0);
}

void ReallocateIfNeeded(std::shared_ptr<RenderTexture>& target, const RenderTextureDescriptor& descriptor) {
  // The layout is compared too, because the dynamic-resolution factors can change the real size
  // while the descriptor stays equal.
  if (target && target->Descriptor() == descriptor && target->Layout() == LayoutOf(descriptor)) return;
  target = std::make_shared<RenderTexture>(descriptor);
  target->Filter = FilterMode::Point;
}

}  // namespace quillmoor::render
