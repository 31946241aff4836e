/*
 * Draws small scenes on the GL device and reads them back as pixels to compare. WatchedDevice
 * passes its work on to the real device and counts textures on the way. Draw renders one instance,
 * At finds the pixel of a world point, CountDifferences compares two pictures, and Sheet builds
 * simple geometry to draw.
 */
#include "testing/ecs/render_fixture.h"

#include "host/desktop/gl/gl_device.h"

namespace quillmoor::test {

WatchedDevice::WatchedDevice() : _gl(host::MakeGlDevice()) {}

std::unique_ptr<render::DeviceObject> WatchedDevice::CreateTexture(const render::TextureLayout& layout) {
  ++TexturesCreated;
  return _gl->CreateTexture(layout);
}

std::unique_ptr<render::DeviceObject> WatchedDevice::CreateMesh(const render::Mesh& mesh) {
  return _gl->CreateMesh(mesh);
}

void WatchedDevice::WritePixels(const render::Texture& texture, std::span<const std::byte> pixels) {
  _gl->WritePixels(texture, pixels);
}

std::vector<glm::vec4> WatchedDevice::ReadPixels(const render::Texture& texture, int slice) {
  return _gl->ReadPixels(texture, slice);
}

void WatchedDevice::CopyTexture(const render::Texture& source, const render::Texture& target, int targetSlice) {
  _gl->CopyTexture(source, target, targetSlice);
}

Picture RenderTest::Draw(render::Mesh& mesh, const render::Material& material, const render::Instance& instance) {
  const render::DrawMesh draw{&mesh, &material, {&instance, 1}};
  return Pipeline.Render(Camera, {&draw, 1}).ReadPixels();
}

Picture RenderTest::Draw(render::Mesh& mesh) {
  return Draw(mesh, render::Material(render::Shader::Find("Quillmoor/Lit")));
}

glm::vec4 RenderTest::At(const Picture& picture, const glm::vec3& point) const {
  const glm::vec4 clip = Camera.ProjectionMatrix() * Camera.ViewMatrix() * glm::vec4(point, 1);
  // Maps clip space from -1..1 to 0..1 and then to pixels. With 160 x 120, a point in the centre
  // gives (80, 60), which is index 60 * 160 + 80 = 9680.
  const glm::ivec2 pixel = (glm::vec2(clip) / clip.w + 1.0f) / 2.0f * glm::vec2(Camera.PixelWidth, Camera.PixelHeight);
  return picture.at(pixel.y * Camera.PixelWidth + pixel.x);
}

int CountDifferences(const Picture& left, const Picture& right, float tolerance) {
  int count = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    // Adds at most 1 per pixel, however many channels differ. A difference equal to the tolerance
    // does not count, and at() throws if the right picture is shorter.
    count += glm::any(glm::greaterThan(glm::abs(left[i] - right.at(i)), glm::vec4(tolerance)));
  }
  return count;
}

render::Mesh Sheet(glm::vec3 corner, glm::vec3 right, glm::vec3 up, int columns, int rows) {
  render::Mesh mesh;
  for (int vertex = 0; vertex < columns * rows; ++vertex) {
    // Vertices run row by row. Both counts must be at least 2, or this divides by zero.
    const glm::vec2 uv = glm::vec2(vertex % columns, vertex / columns) / glm::vec2(columns - 1, rows - 1);
    mesh.Positions.push_back(corner + right * uv.x + up * uv.y);
    // With right along +x and up along +y, the normal is -z.
    mesh.Normals.push_back(glm::normalize(glm::cross(up, right)));
    mesh.Uvs[0].push_back(uv);
    // The first column and row have no cell behind them; every other vertex closes the cell that
    // ends at it.
    if (uv.x == 0 || uv.y == 0) continue;
    // Two triangles for each cell. In a 2 x 2 sheet, vertex 3 yields 0, 2, 3 and 0, 3, 1.
    for (const int back : {columns + 1, 1, 0, columns + 1, 0, columns}) mesh.Indices.push_back(vertex - back);
  }
  return mesh;
}

}  // namespace quillmoor::test
