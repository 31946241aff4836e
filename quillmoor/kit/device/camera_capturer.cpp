#include "quillmoor/kit/device/camera_capturer.h"

#include <cmath>
#include <deque>

#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/png.h"
#include "quillmoor/platform/render/pipeline.h"

namespace quillmoor::kit {
namespace {

// The draws of every running renderer, with the placements and posed meshes that they point to.
class SceneDraws {
 public:
  SceneDraws() {
    for (const auto* renderer : Scene::FindComponents<render::MeshRenderer>()) {
      const auto* filter = renderer->Object().GetComponent<render::MeshFilter>();
      if (filter && filter->SharedMesh) Add(*renderer, *filter->SharedMesh);
    }
    for (const auto* renderer : Scene::FindComponents<render::SkinnedMeshRenderer>()) {
      if (renderer->SharedMesh) Add(*renderer, _posed.emplace_back(renderer->BakeMesh()));
    }
  }

  std::span<const render::DrawMesh> All() const { return _draws; }

 private:
  void Add(const auto& renderer, render::Mesh& mesh) {
    if (!renderer.IsRunning() || !renderer.SharedMaterial) return;
    const auto& placement = _placements.emplace_back(render::LocalToWorld(renderer.Object()));
    _draws.push_back({&mesh, renderer.SharedMaterial.get(), {&placement, 1}});
  }

  std::deque<render::Mesh> _posed;
  std::deque<render::Instance> _placements;
  std::vector<render::DrawMesh> _draws;
};

int WholePixels(float length) {
  if (std::abs(length) < 0x1p31f) return static_cast<int>(length);
  throw Error(ErrorKind::OutOfRange, "The area to capture cannot be counted in pixels.");
}

std::vector<glm::vec4> DrawInTurn(const CameraCapturer::Cameras& cameras, int width, int height) {
  std::vector<glm::vec4> target(static_cast<std::size_t>(width) * height, glm::vec4(0));
  const SceneDraws draws;
  render::RenderPipeline pipeline;
  for (const auto* camera : cameras) {
    if (!camera) throw Error(ErrorKind::MissingArgument, "A camera to capture is missing.");
    auto view = camera->View;
    view.PixelWidth = width;
    view.PixelHeight = height;
    view.AllowDynamicResolution = false;
    const auto layer = pipeline.Render(view, draws.All()).ReadPixels();
    for (std::size_t index = 0; index < target.size(); ++index) {
      target[index] = glm::mix(target[index], layer[index], camera == cameras.front() ? 1 : layer[index].a);
    }
  }
  return target;
}

}  // namespace

Bitmap CameraCapturer::CaptureCamera(const ScreenArea& rect, const Cameras& cameras) {
  const int width = WholePixels(rect.Width);
  const int height = WholePixels(rect.Height);
  Bitmap picture(width, height, Pixel::From(kBlack));
  if (picture.Pixels().empty()) return picture;

  const auto target = DrawInTurn(cameras, width, height);
  const int left = WholePixels(rect.X);
  const int bottom = WholePixels(rect.Y);
  for (int y = std::max(bottom, 0); y < height + std::min(bottom, 0); ++y) {
    for (int x = std::max(left, 0); x < width + std::min(left, 0); ++x) {
      const auto color = target[static_cast<std::size_t>(y) * width + x];
      picture.At(x - left, y - bottom) = Pixel::From({color.r, color.g, color.b});
    }
  }
  return picture;
}

Bitmap CameraCapturer::CaptureCameraAndSave(const std::string& filePath, const ScreenArea& rect,
                                            const Cameras& cameras) {
  auto picture = CaptureCamera(rect, cameras);
  if (!picture.Pixels().empty()) FileUtil::WriteByte(filePath, EncodePng(picture));
  return picture;
}

}  // namespace quillmoor::kit
