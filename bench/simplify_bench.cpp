#include <cmath>

#include <glm/geometric.hpp>
#include <malloc.h>

#include "bench/harness.h"
#include "quillmoor/ecs/vertex_animation/mesh/mesh_tools.h"

namespace quillmoor::bench {
namespace {

// Rolling ground with two triangles to a cell.
render::Mesh Hills(int columns, int rows) {
  render::Mesh mesh;
  for (int z = 0; z <= rows; ++z) {
    for (int x = 0; x <= columns; ++x) {
      mesh.Positions.emplace_back(x, std::sin(x * 0.7f) + std::cos(z * 0.9f), z);
      mesh.Normals.push_back(glm::normalize(glm::vec3(-0.7f * std::cos(x * 0.7f), 1, 0.9f * std::sin(z * 0.9f))));
      mesh.Uvs[0].emplace_back(x, z);
      if (x == 0 || z == 0) continue;
      const std::uint32_t far = mesh.VertexCount() - 1;
      const std::uint32_t near = far - columns - 1;
      mesh.Indices.insert(mesh.Indices.end(), {near - 1, far - 1, far, near - 1, far, near});
    }
  }
  return mesh;
}

double SecondsToHalve(render::Mesh mesh) {
  return SecondsOf([&] { ecs::MeshSimplifier::Simplify(mesh, 0.5f); });
}

Measurement SimplifyGrowth() {
  // Left alone, the allocator keeps the small case's memory between rounds but returns the large one's to the system,
  // so that only one side would pay for fresh pages.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  return Ratio({"200,000 triangles", [] { return SecondsToHalve(Hills(400, 250)); }},
               {"20,000 triangles", [] { return SecondsToHalve(Hills(125, 80)); }}, 9);
}

}  // namespace
}  // namespace quillmoor::bench

int main(int argc, char** argv) {
  return quillmoor::bench::RunRows(argc, argv, {{"simplify_growth", 15, quillmoor::bench::SimplifyGrowth}});
}
