/*
 * Checks the simplifier against a slow model of its rule, then its welding and refusals, the names
 * and triangle budgets of detail levels, and the merging of child meshes into one skin. `Rough`
 * supplies uneven sheets with repeatable heights, and `TrianglesOf` flattens a mesh to corner
 * values so that vertex numbering drops out of a comparison. The combiner tests hang children
 * under `Model` with the fixture's helpers and merge them through `Combine`. Simplifying clears
 * its input, so whatever a test needs from a mesh must be taken before that call.
 */
#include <random>

#include <gmock/gmock.h>

#include "quillmoor/ecs/vertex_animation/mesh/mesh_combiner.h"
#include "quillmoor/ecs/vertex_animation/mesh/mesh_tools.h"
#include "quillmoor/platform/base/error.h"
#include "testing/ecs/render_fixture.h"

namespace quillmoor::ecs {
namespace {

using render::Mesh;
using render::SkinnedMeshRenderer;
using test::Sheet;

// Position, normal and UV of each corner.
using Corner = std::array<float, 8>;
using Corners = std::array<Corner, 3>;

// `columns` and `rows` count vertices, so there are 2 * (columns - 1) * (rows - 1) triangles: 308
// for 15 by 12. The fixed seed gives the same heights on each run, from 0 to 999 / 700, about
// 1.43.
Mesh Rough(int columns, int rows) {
  Mesh mesh = Sheet({0, 0, 0}, {columns, 0, 0}, {0, 0, rows}, columns, rows);
  mesh.Name = "Rough";
  std::mt19937 random(7);
  for (glm::vec3& position : mesh.Positions) position.y = random() % 1000 / 700.0f;
  return mesh;
}

// Index i becomes corner i % 3 of triangle i / 3, so index 7 is corner 1 of triangle 2. The mesh
// must have normals and a first UV channel.
std::vector<Corners> TrianglesOf(const Mesh& mesh) {
  std::vector<Corners> triangles(mesh.TriangleCount());
  for (std::size_t i = 0; i < mesh.Indices.size(); ++i) {
    const glm::vec3 p = mesh.Positions[mesh.Indices[i]], n = mesh.Normals[mesh.Indices[i]];
    const glm::vec2 uv = mesh.Uvs[0][mesh.Indices[i]];
    triangles[i / 3][i % 3] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
  }
  return triangles;
}

// Looks at positions only: 0 means the same place, even where normals or UVs differ.
float Gap(const Corner& a, const Corner& b) {
  return glm::distance(glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2]));
}

// The rule in its plainest, quadratic form.
std::vector<Corners> CollapseByScanning(std::vector<Corners> triangles, float quality) {
  // Rounds down: 308 triangles at 0.9 give a target of 277.
  const auto target = static_cast<std::size_t>(triangles.size() * quality);
  const auto sortByPerimeter = [&] {
    std::vector<std::pair<float, Corners>> keyed;
    for (const Corners& t : triangles) keyed.emplace_back(Gap(t[0], t[1]) + Gap(t[1], t[2]) + Gap(t[2], t[0]), t);
    std::ranges::sort(keyed, {}, &std::pair<float, Corners>::first);
    std::ranges::transform(keyed, triangles.begin(), &std::pair<float, Corners>::second);
  };
  for (std::size_t step = 0; triangles.size() > target; ++step) {
    // Sorts at step 0, then whenever the step number is a multiple of the triangles left. In
    // between, the order stands although collapses change perimeters. The loop condition keeps the
    // divisor above zero.
    if (step % triangles.size() == 0) sortByPerimeter();
    // This must be a copy, because the loop below overwrites the front triangle too.
    const auto [from, second, third] = triangles.front();
    for (Corners& triangle : triangles) {
      const auto at = std::ranges::find_if(triangle, [&](const Corner& corner) { return Gap(corner, from) == 0; });
      // The corner moves to the nearer of the other two, or to `second` on a tie, and takes over
      // its normal and UV as well.
      if (at != triangle.end()) *at = Gap(from, third) < Gap(from, second) ? third : second;
    }
    // The product is zero once two corners coincide. The front triangle has just become such a
    // one, so each step removes at least one triangle and the loop ends.
    std::erase_if(triangles, [](const Corners& t) { return Gap(t[0], t[1]) * Gap(t[1], t[2]) * Gap(t[2], t[0]) == 0; });
  }
  return triangles;
}

TEST(MeshSimplifierTest, CollapsesTheSameTrianglesAsAPlainScan) {
  // The last mesh is too large for the cache, which the simplifier reads ahead for.
  const struct {
    int Columns, Rows;
    float Quality;
  } cases[] = {{15, 12, 0.9f}, {15, 12, 0.5f}, {15, 12, 0.1f}, {15, 12, 0.0f}, {210, 210, 0.9999f}};
  for (const auto [columns, rows, quality] : cases) {
    Mesh mesh = Rough(columns, rows);
    // Has to come before `Simplify`, which empties `mesh`.
    auto expected = CollapseByScanning(TrianglesOf(mesh), quality);
    const Mesh simplified = MeshSimplifier::Simplify(mesh, quality);
    auto actual = TrianglesOf(simplified);
    // Sorting takes the order of triangles out of the comparison, but the order of corners within
    // each triangle still counts.
    std::ranges::sort(expected);
    std::ranges::sort(actual);
    EXPECT_TRUE(actual == expected) << quality;
    EXPECT_EQ(simplified.Name, "Rough");
    EXPECT_EQ(simplified.Tangents.size(), simplified.Positions.size());
    EXPECT_EQ(mesh.VertexCount(), 0);
  }
}

TEST(MeshSimplifierTest, FullQualityOnlyWeldsCornersWithEqualNormalsAndDropsPoints) {
  Mesh mesh = Sheet({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  // The second sheet starts at -0.0, which equals 0 but has other bits, so a weld that compared
  // bytes would fail here.
  mesh.Append(Sheet({1, -0.0f, 0}, {1, 0, 0}, {0, 0, 1}), glm::mat4(1));
  // A fifth triangle that uses vertex 1 twice. At quality 1 the target is 5, so the fall to 4
  // below comes from dropping this one and not from a collapse.
  mesh.Indices.insert(mesh.Indices.end(), {1, 1, 4});
  Mesh folded = mesh;
  folded.Normals[4] = {1, 0, 0};

  const Mesh welded = MeshSimplifier::Simplify(mesh, 1);
  EXPECT_EQ(welded.TriangleCount(), 4);
  EXPECT_EQ(welded.VertexCount(), 6);
  EXPECT_EQ(welded.Bounds, render::Bounds::Between({0, 0, 0}, {2, 0, 1}));
  EXPECT_EQ(MeshSimplifier::Simplify(folded, 1).VertexCount(), 8);
}

TEST(MeshSimplifierTest, RefusesAMalformedMeshAndLeavesItWhole) {
  // In turn: no normals, an index count that three does not divide, an index one past the nine
  // vertices, a UV channel of the wrong length, and a position that is not a number.
  const std::function<void(Mesh&)> faults[] = {
      [](Mesh& mesh) { mesh.Normals.clear(); }, [](Mesh& mesh) { mesh.Indices.pop_back(); },
      [](Mesh& mesh) { mesh.Indices[0] = 9; }, [](Mesh& mesh) { mesh.Uvs[3].resize(1); },
      [](Mesh& mesh) { mesh.Positions[0].x = NAN; }};
  for (const auto& spoil : faults) {
    Mesh mesh = Rough(3, 3);
    spoil(mesh);
    EXPECT_THROW(MeshSimplifier::Simplify(mesh, 0.5f), Error);
    EXPECT_EQ(mesh.VertexCount(), 9);
  }
}

TEST(MeshLodGeneratorTest, MakesNamedLevelsOfFallingQuality) {
  const Mesh mesh = Rough(26, 21);
  // The curve falls from 1 to 0, so the two levels get qualities 1 and 0.5: a plain copy, then a
  // target of 500 out of 1000 triangles.
  const auto levels = MeshLodGenerator::GenerateLOD(mesh, 2, render::Curve::Linear(0, 1, 1, 0));
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].Indices, mesh.Indices);
  EXPECT_EQ(levels[1].Name, "Rough_LOD1");
  // One collapse can remove several triangles, so the count may end a little below the target.
  EXPECT_THAT(levels[1].TriangleCount(), testing::AllOf(testing::Le(500), testing::Gt(490)));
  EXPECT_THROW(MeshLodGenerator::GenerateLOD(mesh, 2, std::vector{1.0f}), Error);
}

class MeshCombinerTest : public test::RenderTest {
 protected:
  SceneObject& AddChild(glm::vec3 position) {
    SceneObject& child = SceneObject::Create("Child", &Model);
    child.AddComponent<render::Transform>(position);
    return child;
  }

  // Every vertex follows the last bone.
  SceneObject& AddSkinned(int bones, glm::vec3 position) {
    auto& renderer = AddChild(position).AddComponent<SkinnedMeshRenderer>();
    renderer.SharedMaterial = Body;
    renderer.SharedMesh = std::make_shared<Mesh>(Quad);
    renderer.SharedMesh->BoneWeights.assign(4, {{bones - 1, 0, 0, 0}, {1, 0, 0, 0}});
    renderer.SharedMesh->BindPoses.assign(bones, glm::mat4(1));
    renderer.Bones.assign(bones, &renderer.Object());
    return renderer.Object();
  }

  SceneObject& AddStatic(const Mesh& mesh, std::shared_ptr<render::Material> material, glm::vec3 position = {}) {
    SceneObject& child = AddChild(position);
    child.AddComponent<render::MeshFilter>().SharedMesh = std::make_shared<Mesh>(mesh);
    child.AddComponent<render::MeshRenderer>().SharedMaterial = std::move(material);
    return child;
  }

  // Relies on the combiner putting the new renderer on `Model` itself; an error passes through to
  // the test.
  SkinnedMeshRenderer& Combine(bool includeInactive) {
    MeshCombiner::CombineAndConvertSceneObject(Model, includeInactive);
    return *Model.GetComponent<SkinnedMeshRenderer>();
  }

  // The marker stands both inside and at the end of the name, and both must go for the result to
  // be "Knight".
  SceneObject& Model = SceneObject::Create("Kni(Clone)ght(Clone)");
  const std::shared_ptr<render::Material> Body = std::make_shared<render::Material>(nullptr);
  const Mesh Quad = Sheet({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
};

TEST_F(MeshCombinerTest, MergesTheFirstMaterialIntoOneSkinThatStillFollowsItsBones) {
  SceneObject& shield = AddStatic(Quad, Body, {0, 0, 3});
  AddSkinned(20, {1, 0, 0});
  AddSkinned(15, {0, 2, 0});
  AddStatic(Quad, std::make_shared<render::Material>(nullptr));
  const SkinnedMeshRenderer& combined = Combine(false);

  const Mesh& mesh = *combined.SharedMesh;
  EXPECT_EQ(mesh.Name, "Knight");
  EXPECT_EQ(combined.SharedMaterial, Body);
  // Three quads of four vertices use `Body`; the fourth child has another material and stays out.
  ASSERT_EQ(mesh.VertexCount(), 12);
  // Skins come first, though the shield was added before them. The second skin's bones start at
  // 20, so its last is 20 + 14 = 34 and its unused zero slots become 20.
  EXPECT_EQ(mesh.BoneWeights[4].Bones, glm::ivec4(34, 20, 20, 20));
  // The shield gets one bone of its own after the 20 + 15 of the skins.
  EXPECT_EQ(mesh.BoneWeights[8], (render::BoneWeight{glm::ivec4(35), {1, 0, 0, 0}}));
  EXPECT_EQ(mesh.Bounds, render::Bounds::Between({0, 0, 0}, {2, 3, 3}));
  EXPECT_EQ(combined.BakeMesh().Positions, mesh.Positions);
  EXPECT_EQ(Model.GetComponentsInChildren<SkinnedMeshRenderer>().size(), 1u);
  EXPECT_EQ(Model.GetComponentInChildren<render::MeshRenderer>(), nullptr);

  // Moving the child after the merge shows that its object still serves as a bone.
  shield.GetComponent<render::Transform>()->Position.x = 10;
  EXPECT_EQ(combined.BakeMesh().Positions[8], glm::vec3(10, 0, 3));
}

TEST_F(MeshCombinerTest, TakesHiddenMeshesOnlyWhenAsked) {
  AddSkinned(1, {}).SetActive(false);
  AddStatic(Quad, Body).GetComponent<render::MeshRenderer>()->SetEnabled(false);
  // One child is inactive and the other has a disabled renderer, so nothing is left to combine.
  // The sources must survive this failure for the second call to find eight vertices.
  EXPECT_THROW(Combine(false), Error);
  EXPECT_EQ(Model.GetComponent<SkinnedMeshRenderer>(), nullptr);
  EXPECT_EQ(Combine(true).SharedMesh->VertexCount(), 8);
}

TEST_F(MeshCombinerTest, AFailureDestroysNothing) {
  SceneObject& body = AddSkinned(1, {});
  AddStatic(Quad, Body).GetComponent<render::MeshFilter>()->SharedMesh = nullptr;
  EXPECT_THROW(Combine(true), Error);
  EXPECT_NE(body.GetComponent<SkinnedMeshRenderer>(), nullptr);
}

TEST_F(MeshCombinerTest, ALargeResultGetsWideIndicesAndDrawsTheSameOnceFinalized) {
  // With the quad this makes 65,539 vertices, more than the 65,536 that 16-bit indices can number.
  // No triangle uses these points.
  AddStatic({.Positions = std::vector(65535, glm::vec3(0))}, Body);
  AddStatic(Quad, Body, {0, 0, 3});
  Mesh& mesh = *Combine(true).SharedMesh;
  EXPECT_EQ(mesh.IndexFormat, render::IndexFormat::UInt32);
  const test::Picture before = Draw(mesh);
  // Proves that the quad is visible, so the later comparison cannot pass on two blank pictures.
  EXPECT_GT(At(before, {0.5f, 0.5f, 3}).r, 0.5f);

  MeshUtils::Finalize(mesh);
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(test::CountDifferences(Draw(mesh), before), 0);
  EXPECT_THROW(MeshUtils::Copy(mesh), Error);
}

}  // namespace
}  // namespace quillmoor::ecs
