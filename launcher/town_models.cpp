/*
 * Builds every mesh of the town from coloured boxes, along with the clips that move them. Each box
 * becomes six separate faces, and a list of boxes becomes one mesh. The villager is first put
 * together from limb objects, which are then combined, and the clips find those limbs by name.
 * Renaming a limb means changing its tracks too.
 */
#include "launcher/town_models.h"

#include "quillmoor/ecs/vertex_animation/mesh/mesh_combiner.h"
#include "quillmoor/platform/render/device.h"

namespace quillmoor::launcher {
namespace {

struct Box {
  glm::vec3 Center;
  glm::vec3 Size;
  glm::vec3 Color;
};

constexpr glm::vec3 kSkin(0.96f, 0.78f, 0.62f), kTunic(0.58f, 0.36f, 0.7f), kWood(0.42f, 0.29f, 0.2f);
constexpr glm::vec3 kPlaster(0.96f, 0.91f, 0.8f), kTiles(0.8f, 0.35f, 0.26f), kGlass(0.45f, 0.65f, 0.8f);

// For a normal along an axis, shifting its components gives a perpendicular u, and the cross
// product gives v. With +z, u is +x and v is +y, so the corners run counter-clockwise seen from
// outside. The same holds for negative normals.
void AddFace(render::Mesh& mesh, const Box& box, const glm::vec3& normal) {
  const glm::vec3 u(normal.z, normal.x, normal.y);
  const glm::vec3 v = glm::cross(normal, u);
  // Must come before the vertices are added, as it counts those already there: the first face
  // takes 0 to 3, the second 4 to 7.
  for (const int corner : {0, 1, 2, 0, 2, 3}) mesh.Indices.push_back(mesh.VertexCount() + corner);
  for (const glm::vec3& along : {-u - v, u - v, u + v, v - u}) {
    mesh.Positions.push_back(box.Center + (normal + along) * box.Size / 2.0f);
    mesh.Normals.push_back(normal);
    mesh.Colors.push_back(render::GammaToLinear({box.Color, 1}));
  }
}

render::Mesh MeshOf(std::initializer_list<Box> boxes) {
  render::Mesh mesh;
  for (const Box& box : boxes) {
    // Columns of the unit matrix give +x, +y and +z, those of its negative the opposite sides.
    // Face 4 is column 1 of the negative, so -y.
    for (int face = 0; face < 6; ++face) AddFace(mesh, box, glm::mat3(face < 3 ? 1.0f : -1.0f)[face % 3]);
  }
  return mesh;
}

// The boxes are placed relative to the joint, so that a rotation swings the limb about it. A leg's
// joint is at 0.4 and its box reaches 0.4 down, so the foot stands at 0.
void AddLimb(SceneObject& figure, std::string name, glm::vec3 joint, std::initializer_list<Box> boxes) {
  SceneObject& limb = SceneObject::Create(std::move(name), &figure);
  limb.AddComponent<render::Transform>(joint);
  limb.AddComponent<render::MeshFilter>().SharedMesh = std::make_shared<render::Mesh>(MeshOf(boxes));
  limb.AddComponent<render::MeshRenderer>();
}

// From one set of Euler angles to the other and back, in a second.
render::BoneTrack Swing(std::string limb, glm::vec3 from, glm::vec3 to) {
  return {.Path = std::move(limb), .Rotations = {{0, glm::quat(from)}, {0.5f, glm::quat(to)}, {1, glm::quat(from)}}};
}

}  // namespace

SceneObject& BuildVillager(SceneObject& parent) {
  SceneObject& figure = SceneObject::Create("Villager", &parent);
  AddLimb(figure, "Body", {0, 0.4f, 0},
          {{{0, 0.2f, 0}, {0.34f, 0.4f, 0.2f}, kTunic},
           {{0, 0.52f, 0}, {0.24f, 0.24f, 0.24f}, kSkin},
           {{0, 0.63f, -0.02f}, {0.28f, 0.1f, 0.28f}, kWood}});
  for (const auto& [side, x] : {std::pair<std::string, float>("Left", -1), {"Right", 1}}) {
    AddLimb(figure, side + "Leg", {x * 0.09f, 0.4f, 0}, {{{0, -0.2f, 0}, {0.14f, 0.4f, 0.16f}, kWood}});
    AddLimb(figure, side + "Arm", {x * 0.23f, 0.74f, 0}, {{{0, -0.15f, 0}, {0.11f, 0.38f, 0.12f}, kSkin}});
  }
  // Only after all limbs are in place, since it combines what the figure holds at this moment.
  ecs::MeshCombiner::CombineAndConvertSceneObject(figure, /*includeInactive=*/true);
  return figure;
}

std::vector<render::AnimationClip> VillagerClips() {
  // Angles in radians. Each arm swings against the leg on its own side, and the cheering arms
  // mirror each other by sign.
  const glm::vec3 stride(0.7f, 0, 0), raised(0, 0, 1.7f), high(0, 0, 2.8f);
  return {{"March",
           1,
           {Swing("LeftLeg", stride, -stride), Swing("RightLeg", -stride, stride), Swing("LeftArm", -stride, stride),
            Swing("RightArm", stride, -stride)}},
          {"Cheer", 1, {Swing("LeftArm", -raised, -high), Swing("RightArm", raised, high)}}};
}

render::Mesh HouseMesh() {
  // The walls end at 1.6, where the first of three roof slabs begins, and the last ends at 2.5.
  // Door and window stick out 0.05 from the wall at z = -0.9.
  return MeshOf({{{0, 0.8f, 0}, {2, 1.6f, 1.8f}, kPlaster},
                 {{0, 1.75f, 0}, {2.4f, 0.3f, 2.2f}, kTiles},
                 {{0, 2.05f, 0}, {2.4f, 0.3f, 1.4f}, kTiles},
                 {{0, 2.35f, 0}, {2.4f, 0.3f, 0.6f}, kTiles},
                 {{-0.45f, 0.55f, -0.9f}, {0.5f, 1.1f, 0.1f}, kWood},
                 {{0.45f, 0.9f, -0.9f}, {0.5f, 0.5f, 0.1f}, kGlass}});
}

render::Mesh GroundMesh() {
  // The grass ends at y = -0.02 and the street at 0, so the two tops never share a plane and
  // flicker.
  return MeshOf(
      {{{0, -0.52f, 0}, {200, 1, 200}, {0.52f, 0.72f, 0.4f}}, {{7, -0.5f, 2}, {200, 1, 6.5f}, {0.85f, 0.79f, 0.66f}}});
}

ecs::ProgramAnimationClip PopInClip() {
  using CurveType = ecs::AnimationCurveWithType::CurveType;
  // Width and height move against each other: 0.8 by 1.35 at 0.4 s, 1.15 by 0.85 at 0.7 s. Both
  // end at 1, the house's true size.
  const render::Curve width{{{0, 0}, {0.4f, 0.8f}, {0.7f, 1.15f}, {1, 1}}};
  const render::Curve height{{{0, 0}, {0.4f, 1.35f}, {0.7f, 0.85f}, {1, 1}}};
  return {1,
          ecs::AnimationKey::BORN,
          {{CurveType::SCALE_X, width}, {CurveType::SCALE_Y, height}, {CurveType::SCALE_Z, width}}};
}

}  // namespace quillmoor::launcher
