#include "quillmoor/ecs/vertex_animation/mesh/mesh_tools.h"

#include <fmt/core.h>
#include <meshoptimizer.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::ecs {

render::Mesh MeshUtils::Copy(const render::Mesh& mesh) {
  mesh.Validate();
  return {.Name = mesh.Name,
          .Positions = mesh.Positions,
          .Normals = mesh.Normals,
          .Tangents = mesh.Tangents,
          .Colors = mesh.Colors,
          .Uvs = mesh.Uvs,
          .Indices = mesh.Indices,
          .IndexFormat = mesh.IndexFormat,
          .Bounds = mesh.Bounds};
}

void MeshUtils::Optimize(render::Mesh& mesh) {
  mesh.Validate();
  std::vector<std::uint32_t>& indices = mesh.Indices;
  if (indices.empty()) return;
  std::vector<std::uint32_t> remap(mesh.Positions.size());
  meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), remap.size());
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), remap.size());
  meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());

  const auto reorder = [&](auto& list) {
    if (list.empty()) return;
    meshopt_remapVertexBuffer(list.data(), list.data(), list.size(), sizeof list[0], remap.data());
    list.resize(used);
  };
  reorder(mesh.Positions);
  reorder(mesh.Normals);
  reorder(mesh.Tangents);
  reorder(mesh.Colors);
  reorder(mesh.BoneWeights);
  for (auto& uvs : mesh.Uvs) reorder(uvs);
}

void MeshUtils::Finalize(render::Mesh& mesh) {
  Optimize(mesh);
  mesh.Upload(/*releaseCpuCopy=*/true);
}

std::vector<render::Mesh> MeshLodGenerator::GenerateLOD(const render::Mesh& mesh, int lods,
                                                        std::span<const float> quality) {
  if (lods < 0 || lods > std::ssize(quality)) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("{} qualities cannot give {} levels", quality.size(), lods));
  }
  std::vector<render::Mesh> levels;
  for (int i = 0; i < lods; ++i) {
    render::Mesh& level = levels.emplace_back(MeshUtils::Copy(mesh));
    if (quality[i] < 1) level = MeshSimplifier::Simplify(level, quality[i]);
    level.Name = fmt::format("{0}_LOD{1}", level.Name, i);
  }
  return levels;
}

std::vector<render::Mesh> MeshLodGenerator::GenerateLOD(const render::Mesh& mesh, int lods,
                                                        const render::Curve& quality) {
  std::vector<float> qualities;
  for (int i = 0; i < lods; ++i) qualities.push_back(quality.Evaluate(static_cast<float>(i) / lods));
  return GenerateLOD(mesh, lods, qualities);
}

}  // namespace quillmoor::ecs
