#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

#include <boost/sort/pdqsort/pdqsort.hpp>
#include <fmt/core.h>
#include <glm/geometric.hpp>

#include "quillmoor/ecs/vertex_animation/mesh/mesh_tools.h"
#include "quillmoor/platform/base/error.h"

// The operations of MeshSimplifier, which mesh_tools.h declares.

namespace quillmoor::ecs {
namespace {

using Index = std::uint32_t;

constexpr Index kNone = std::numeric_limits<Index>::max();
constexpr float kTolerance2 = 9.9999994e-11f;
// Below about this many bytes of triangles, what a collapse reads mostly stays in the caches near a core, and reading
// ahead for it costs more than it saves: on a core with 1 MiB of its own cache the two break even between 60,000 and
// 80,000 triangles.
constexpr std::size_t kCachedBytes = std::size_t{2} << 20;

float Distance2(const glm::vec3& a, const glm::vec3& b) {
  return glm::dot(a - b, a - b);
}

bool Coincide(const glm::vec3& a, const glm::vec3& b) {
  return Distance2(a, b) < kTolerance2;
}

// Where a position starts its search in a table of `mask` + 1 places. Equal positions, 0 and -0 too, start alike.
std::size_t PlaceOf(const glm::vec3& p, std::size_t mask) {
  const auto bits = [](float f) { return std::uint64_t{std::bit_cast<std::uint32_t>(f + 0.0f)}; };
  const std::uint64_t key = (bits(p.x) * 0x9E3779B97F4A7C15u) ^ (bits(p.y) * 0xC2B2AE3D27D4EB4Fu) ^ bits(p.z);
  return static_cast<std::size_t>((key * 0x165667B19E3779F9u) >> 32) & mask;
}

// For each vertex, the first one at exactly the same position, which stands for that point. A hash sends each vertex
// to a far place in the table, so the place is asked for a few vertices before it is searched.
std::vector<Index> PointsOf(const std::vector<glm::vec3>& positions) {
  struct Entry {
    glm::vec3 Position;
    Index Point = kNone;
  };
  std::vector<Entry> table(std::bit_ceil(2 * positions.size() + 1));
  const std::size_t mask = table.size() - 1;
  std::vector<Index> points(positions.size());
  for (std::size_t vertex = 0; vertex < positions.size(); ++vertex) {
    if (vertex + 16 < positions.size()) __builtin_prefetch(&table[PlaceOf(positions[vertex + 16], mask)]);
    const glm::vec3& p = positions[vertex];
    std::size_t place = PlaceOf(p, mask);
    while (table[place].Point != kNone && table[place].Position != p) place = (place + 1) & mask;
    if (table[place].Point == kNone) table[place] = {p, static_cast<Index>(vertex)};
    points[vertex] = table[place].Point;
  }
  return points;
}

// A list that the source lacks stays empty.
template <class T>
std::vector<T> Pick(const std::vector<T>& list, const std::vector<Index>& vertices) {
  std::vector<T> picked(list.empty() ? 0 : vertices.size());
  for (std::size_t i = 0; i < picked.size(); ++i) picked[i] = list[vertices[i]];
  return picked;
}

// Renumbers the emitted vertices in the order of the source vertices they copy, which is far more local than the
// order of emission. Only the numbers change: optimising the mesh renumbers its vertices by first use.
void NumberInSourceOrder(std::vector<Index>& emitted, std::vector<Index>& indices, std::size_t sourceVertices) {
  std::vector<Index> next(sourceVertices + 1, 0);
  for (const Index vertex : emitted) ++next[vertex + 1];
  std::partial_sum(next.begin(), next.end(), next.begin());
  std::vector<Index> number(emitted.size()), sorted(emitted.size());
  for (std::size_t i = 0; i < emitted.size(); ++i) {
    number[i] = next[emitted[i]]++;
    sorted[number[i]] = emitted[i];
  }
  for (Index& index : indices) index = number[index];
  emitted = std::move(sorted);
}

// A collapse hands position, normal and UVs over together, so a corner is always some vertex of the source mesh.
struct Triangle {
  std::array<Index, 3> Vertices;
  // Links the corners that lie at one point. Corner c of triangle t has the number 3t + c.
  std::array<Index, 3> NextAtPoint{kNone, kNone, kNone};
};

class Collapser {
 public:
  explicit Collapser(const render::Mesh& source)
      : _source(source), _points(PointsOf(source.Positions)), _firstAtPoint(_points.size(), kNone) {
    _triangles.reserve(source.TriangleCount());
    _removed.reserve(source.TriangleCount());
    _order.reserve(source.TriangleCount());
    for (auto index = source.Indices.begin(); index != source.Indices.end(); index += 3) {
      Add({{index[0], index[1], index[2]}});
    }
  }

  render::Mesh ReduceTo(std::size_t target) {
    const bool walkAhead = _triangles.size() * sizeof(Triangle) > kCachedBytes;
    for (std::size_t step = 0; _count > target; ++step) {
      if (step % _count == 0) SortByPerimeter();
      if (walkAhead) {
        for (FetchCollapseAhead(_front); _removed[_order[_front]];) FetchCollapseAhead(++_front);
      } else {
        while (_removed[_order[_front]]) ++_front;
        FetchAhead(_front, _source.Positions, _firstAtPoint);
      }
      Collapse(_triangles[_order[_front]], /*firstStep=*/step == 0);
      // The source may bring degenerate triangles of its own; later only a moved corner can make one.
      if (step == 0) {
        for (Index triangle = 0; triangle < _triangles.size(); ++triangle) RemoveIfDegenerate(triangle);
      }
    }
    return BuildMesh();
  }

 private:
  // A corner shares the first vertex emitted at its point if their normals agree.
  render::Mesh BuildMesh() const {
    render::Mesh mesh{.Name = _source.Name};
    mesh.Indices.reserve(3 * _count);
    std::vector<Index> emitted;
    // At each point, the first vertex emitted there: its number and the source vertex it copies.
    std::vector<std::pair<Index, Index>> firstEmitted(_points.size(), {kNone, kNone});
    for (std::size_t position = _front; position < _order.size(); ++position) {
      const Index triangle = _order[position];
      if (_removed[triangle]) continue;
      FetchAhead(position, _source.Normals, firstEmitted);
      for (const Index vertex : _triangles[triangle].Vertices) {
        auto& [first, copied] = firstEmitted[_points[vertex]];
        const bool shared = first != kNone && Coincide(_source.Normals[copied], _source.Normals[vertex]);
        mesh.Indices.push_back(shared ? first : emitted.size());
        if (!shared) emitted.push_back(vertex);
        if (first == kNone) std::tie(first, copied) = std::pair(mesh.Indices.back(), vertex);
      }
    }
    NumberInSourceOrder(emitted, mesh.Indices, _source.Positions.size());
    mesh.Positions = Pick(_source.Positions, emitted);
    mesh.Normals = Pick(_source.Normals, emitted);
    std::ranges::transform(_source.Uvs, mesh.Uvs.begin(), [&](const auto& uvs) { return Pick(uvs, emitted); });
    mesh.IndexFormat = render::IndexFormatFor(mesh.Positions.size());
    return mesh;
  }

  // The sorted order says which triangles come next but not where they lie, so each table is asked for a few steps
  // before the one that needs it.
  template <class ByPoint>
  void FetchAhead(std::size_t position, const std::vector<glm::vec3>& attributes,
                  const std::vector<ByPoint>& byPoint) const {
    if (position + 16 < _order.size()) __builtin_prefetch(&_triangles[_order[position + 16]]);
    if (position + 8 < _order.size()) {
      for (const Index vertex : _triangles[_order[position + 8]].Vertices) {
        __builtin_prefetch(&attributes[vertex]);
        __builtin_prefetch(&_points[vertex]);
      }
    }
    if (position + 4 < _order.size()) {
      for (const Index vertex : _triangles[_order[position + 4]].Vertices)
        __builtin_prefetch(&byPoint[_points[vertex]]);
    }
  }

  // The same for a collapse once the triangles outgrow the cache, in stages as the front passes each position: each
  // reads what an earlier one asked for and asks for the next link, ending with a walk along the corners at the point
  // that will collapse. In the cache its cost would outweigh the misses it saves.
  void FetchCollapseAhead(std::size_t position) {
    const auto triangleAt = [&](std::size_t ahead) -> const Triangle* {
      return position + ahead < _order.size() ? &_triangles[_order[position + ahead]] : nullptr;
    };
    if (const Triangle* triangle = triangleAt(kWalk + 12)) __builtin_prefetch(triangle);
    if (const Triangle* triangle = triangleAt(kWalk + 6)) {
      for (const Index vertex : triangle->Vertices) {
        __builtin_prefetch(&_source.Positions[vertex]);
        __builtin_prefetch(&_points[vertex]);
      }
    }
    if (const Triangle* triangle = triangleAt(kWalk + 2)) {
      for (const Index vertex : triangle->Vertices) __builtin_prefetch(&_firstAtPoint[_points[vertex]]);
    }
    if (const Triangle* triangle = triangleAt(kWalk)) {
      Follow(_walks[(position + kWalk) % _walks.size()] = _firstAtPoint[_points[triangle->Vertices[0]]]);
    }
    for (std::size_t ahead = 1; ahead < kWalk; ++ahead) {
      Index& corner = _walks[(position + ahead) % _walks.size()];
      if (corner == kNone) continue;
      const Triangle& owner = _triangles[corner / 3];
      for (const Index vertex : owner.Vertices) __builtin_prefetch(&_source.Positions[vertex]);
      Follow(corner = owner.NextAtPoint[corner % 3]);
    }
  }

  void Follow(Index corner) const {
    if (corner != kNone) __builtin_prefetch(&_triangles[corner / 3]);
  }

  std::array<glm::vec3, 3> CornersOf(const Triangle& triangle) const {
    const auto [a, b, c] = triangle.Vertices;
    return {_source.Positions[a], _source.Positions[b], _source.Positions[c]};
  }

  void Add(const Triangle& triangle) {
    const auto [a, b, c] = CornersOf(triangle);
    if (Coincide(a, b) && Coincide(a, c)) return;
    const Index number = _count++;
    _triangles.push_back(triangle);
    _removed.push_back(false);
    _order.push_back(number);
    for (Index corner = 0; corner < 3; ++corner) Place(3 * number + corner, triangle.Vertices[corner]);
  }

  void Place(Index corner, Index vertex) {
    Triangle& triangle = _triangles[corner / 3];
    triangle.Vertices[corner % 3] = vertex;
    triangle.NextAtPoint[corner % 3] = std::exchange(_firstAtPoint[_points[vertex]], corner);
  }

  // Equal perimeters keep the source's order, so that every platform gives the same mesh.
  void SortByPerimeter() {
    // A length's bits order as it does, so one integer holds both parts of the key.
    std::vector<std::uint64_t> keys;
    keys.reserve(_count);
    for (const Index triangle : _order) {
      if (_removed[triangle]) continue;
      const auto [a, b, c] = CornersOf(_triangles[triangle]);
      const float perimeter = glm::distance(a, b) + glm::distance(b, c) + glm::distance(c, a);
      keys.push_back(std::uint64_t{std::bit_cast<std::uint32_t>(perimeter)} << 32 | triangle);
    }
    boost::sort::pdqsort_branchless(keys.begin(), keys.end());
    _order.resize(keys.size());
    std::ranges::transform(keys, _order.begin(), [](std::uint64_t key) { return static_cast<Index>(key); });
    _front = 0;
  }

  // Moves everything at the triangle's corner 0 to the nearer of its other corners.
  void Collapse(const Triangle& triangle, bool firstStep) {
    const auto [a, b, c] = CornersOf(triangle);
    const bool toThird = Coincide(a, b) || (!Coincide(a, c) && Distance2(a, c) < Distance2(a, b));
    const Index from = _points[triangle.Vertices[0]];
    const Index to = triangle.Vertices[toThird ? 2 : 1];

    TakeCornersAt(from, firstStep);
    for (const auto& [corner, moves] : _taken) Place(corner, moves ? to : _triangles[corner / 3].Vertices[corner % 3]);
    for (const auto& [corner, moves] : _taken) RemoveIfDegenerate(corner / 3);
  }

  // Of a triangle with two corners at the point, only the first moves. Only a degenerate triangle of the source can
  // have two, and the first step removes those, so later steps need not look.
  void TakeCornersAt(Index point, bool firstStep) {
    _taken.clear();
    for (Index corner = std::exchange(_firstAtPoint[point], kNone); corner != kNone;) {
      const Triangle& owner = _triangles[corner / 3];
      const auto earlier = std::span(owner.Vertices).first(corner % 3);
      if (!_removed[corner / 3]) {
        const auto atPoint = [&](Index other) { return _points[other] == point; };
        _taken.emplace_back(corner, !firstStep || std::ranges::none_of(earlier, atPoint));
      }
      corner = owner.NextAtPoint[corner % 3];
    }
  }

  void RemoveIfDegenerate(Index triangle) {
    if (_removed[triangle]) return;
    const auto [a, b, c] = CornersOf(_triangles[triangle]);
    if (!(Coincide(a, b) || Coincide(b, c) || Coincide(c, a))) return;
    _removed[triangle] = true;
    --_count;
  }

  const render::Mesh& _source;
  const std::vector<Index> _points;
  std::vector<Index> _firstAtPoint;
  std::vector<Triangle> _triangles;
  // Apart from the triangles, so that skipping the removed ones in sorted order stays within the cache.
  std::vector<bool> _removed;
  std::vector<Index> _order;  // every triangle before `_front` is removed
  std::size_t _front = 0;
  Index _count = 0;
  std::vector<std::pair<Index, bool>> _taken;  // corners, and whether each moves
  // How many positions ahead of the front the walk along a point's corners starts, one corner a position.
  static constexpr std::size_t kWalk = 7;
  std::array<Index, 8> _walks{};  // for the positions ahead, the corner that each walk has reached
};

void RequireSimplifiable(const render::Mesh& mesh, float quality) {
  mesh.Validate();
  const auto isFinite = [](const glm::vec3& p) { return std::isfinite(p.x + p.y + p.z); };
  if (mesh.Normals.size() != mesh.Positions.size() || !std::ranges::all_of(mesh.Positions, isFinite)) {
    throw Error(ErrorKind::InvalidArgument,
                fmt::format("Mesh '{}' needs normals and finite positions to be simplified", mesh.Name));
  }
  if (std::isnan(quality)) throw Error(ErrorKind::InvalidArgument, "The quality is not a number");
}

}  // namespace

render::Mesh MeshSimplifier::Simplify(render::Mesh& mesh, float quality) {
  RequireSimplifiable(mesh, quality);
  const auto target = static_cast<std::size_t>(mesh.TriangleCount() * std::clamp(quality, 0.0f, 1.0f));
  render::Mesh simplified = Collapser(mesh).ReduceTo(target);
  mesh.Clear();

  MeshUtils::Optimize(simplified);
  simplified.RecalculateBounds();
  simplified.RecalculateTangents();
  return simplified;
}

}  // namespace quillmoor::ecs
