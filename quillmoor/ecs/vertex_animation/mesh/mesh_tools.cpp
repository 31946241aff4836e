/*
 * Copies meshes, reorders them for drawing and builds series of detail levels. `Optimize` sorts
 * the triangles, lets meshoptimizer arrange them for the vertex cache and then renumbers the
 * vertices by first use; `Finalize` runs it ahead of the upload. `GenerateLOD` starts each level
 * from a fresh copy of the full mesh, so no level inherits the losses of the one before.
 */
#include "quillmoor/ecs/vertex_animation/mesh/mesh_tools.h"

#include <algorithm>
#include <numeric>

#include <fmt/core.h>
#include <meshoptimizer.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::ecs {
namespace {

// The vertex-cache pass goes from each triangle to those beside it. In the order of their lowest vertex, triangles that
// share vertices lie near each other in memory, as they do in the order of a mesh built row by row.
void OrderByLowestVertex(std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
  const auto lowest = [&](std::size_t triangle) {
    return std::min({indices[3 * triangle], indices[3 * triangle + 1], indices[3 * triangle + 2]});
  };
  const std::size_t triangles = indices.size() / 3;
  std::vector<std::uint32_t> start(vertexCount + 1, 0);
  // A stable counting sort. Lowest vertices 2, 0, 2 among three vertices give counts 0, 1, 0, 2
  // and sums 0, 1, 1, 3, so the triangles go to places 1, 0 and 2.
  for (std::size_t triangle = 0; triangle < triangles; ++triangle) ++start[lowest(triangle) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::uint32_t> ordered(indices.size());
  for (std::size_t triangle = 0; triangle < triangles; ++triangle) {
    const auto place = 3 * start[lowest(triangle)]++;
    std::copy_n(indices.begin() + 3 * triangle, 3, ordered.begin() + place);
  }
  indices = std::move(ordered);
}

}  // namespace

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
  // Without this, a mesh that has only points would lose them all as unused.
  if (indices.empty()) return;
  OrderByLowestVertex(indices, mesh.Positions.size());
  std::vector<std::uint32_t> remap(mesh.Positions.size());
  meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), remap.size());
  // Must follow the cache pass, since vertices are numbered in the order the final triangles first
  // use them: a first triangle 5, 2, 7 becomes 0, 1, 2.
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), remap.size());
  meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());

  const auto reorder = [&](auto& list) {
    // An absent attribute must stay empty; `resize` would fill it with made-up values.
    if (list.empty()) return;
    meshopt_remapVertexBuffer(list.data(), list.data(), list.size(), sizeof list[0], remap.data());
    list.resize(used);
  };
  // Every per-vertex list needs the same remap, or attributes would end up on other vertices.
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
  // Surplus qualities are ignored, and zero levels give an empty list.
  if (lods < 0 || lods > std::ssize(quality)) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("{} qualities cannot give {} levels", quality.size(), lods));
  }
  std::vector<render::Mesh> levels;
  for (int i = 0; i < lods; ++i) {
    render::Mesh& level = levels.emplace_back(MeshUtils::Copy(mesh));
    // `Simplify` clears its argument, which is this level's own copy and not the caller's mesh.
    if (quality[i] < 1) level = MeshSimplifier::Simplify(level, quality[i]);
    level.Name = fmt::format("{0}_LOD{1}", level.Name, i);
  }
  return levels;
}

std::vector<render::Mesh> MeshLodGenerator::GenerateLOD(const render::Mesh& mesh, int lods,
                                                        const render::Curve& quality) {
  std::vector<float> qualities;
  // The cast avoids integer division. Four levels sample 0, 0.25, 0.5 and 0.75, so the curve's end
  // is not reached. A negative `lods` skips the loop and is refused by the call below.
  for (int i = 0; i < lods; ++i) qualities.push_back(quality.Evaluate(static_cast<float>(i) / lods));
  return GenerateLOD(mesh, lods, qualities);
}

}  // namespace quillmoor::ecs
