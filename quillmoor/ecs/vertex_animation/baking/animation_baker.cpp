/*
 * Poses a clone of the model at evenly spaced times and writes the vertices of each pose into a
 * half-float texture. `AnimationInfo` fixes the layout first, and the UVs, the texels and the map
 * names derive from it, so one layout has to serve a whole bake. The `Bake` for several clips
 * sizes it by the longest clip, then calls the `Bake` for one clip in turn and joins the bounds.
 */
#include "quillmoor/ecs/vertex_animation/baking/animation_baker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "quillmoor/ecs/vertex_animation/baking/position_maps.h"
#include "quillmoor/ecs/vertex_animation/baking/vector_utils.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::ecs {
namespace {

using AnimationInfo = AnimationBaker::AnimationInfo;

constexpr int kPositionUvChannel = 2;
// Far more than any device takes, and little enough to count in an int.
constexpr int kMostRows = 1 << 24;
// Starting the least bound here and the greatest at its negative lets the first vertex replace
// both.
constexpr glm::vec3 kFarthest(std::numeric_limits<float>::max());

// Rounds 11 up to 16 and keeps 16 and 0 as they are; `bit_ceil` alone would turn 0 into 1. The
// limit is checked before the cast narrows the number.
int PowerOfTwoFrom(std::int64_t rows) {
  if (rows > kMostRows) throw Error(ErrorKind::Overflow, fmt::format("A position map cannot have {} rows", rows));
  return rows == 0 ? 0 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(rows)));
}

const render::SkinnedMeshRenderer& RendererOf(const SceneObject& model) {
  const auto* renderer = model.GetComponentInChildren<render::SkinnedMeshRenderer>();
  if (renderer && renderer->SharedMesh && !renderer->SharedMesh->Normals.empty()) return *renderer;
  throw Error(ErrorKind::InvalidArgument, fmt::format("Model '{}' has no skinned mesh with normals", model.Name()));
}

int FramesOf(const render::AnimationClip& clip, int fps) {
  const float frames = std::floor(clip.Length * fps);
  // A NaN length fails both comparisons and so throws as well. The test precedes the cast, which
  // is undefined for a float out of range.
  if (frames >= 0 && frames <= kMostRows) return static_cast<int>(frames);
  throw Error(ErrorKind::InvalidArgument, fmt::format("Clip '{}' would have {} frames", clip.Name, frames));
}

void WriteFrame(AnimationBaker::BakedAnimation& baked, const render::Mesh& pose, int frame, const AnimationInfo& info) {
  for (int vertex = 0; vertex < pose.VertexCount(); ++vertex) {
    const glm::vec3& position = pose.Positions[vertex];
    baked.positionMap->SetPixel(vertex % info.textureWidth, frame * info.frameHeight + vertex / info.textureWidth,
                                {position, VectorUtils::EncodeFloat3ToFloat1(pose.Normals[vertex])});
    baked.minBounds = glm::min(baked.minBounds, position);
    baked.maxBounds = glm::max(baked.maxBounds, position);
  }
}

}  // namespace

AnimationInfo::AnimationInfo(const render::Mesh& mesh, bool applyRootMotion, int frames, int textureWidth, int fps)
    : applyRootMotion(applyRootMotion), frames(frames), textureWidth(textureWidth), fps(fps) {
  if (textureWidth <= 0 || fps <= 0 || frames < 0) {
    throw Error(ErrorKind::InvalidArgument,
                fmt::format("Cannot bake {} frames at {} fps into a width of {}", frames, fps, textureWidth));
  }
  // For 700 vertices in a width of 64, 10.9 rounds up to 11 rows, 16 are given and the spacing is
  // 6. Twenty frames take 320 rows, so the height is 512 and 32 frames would fit.
  rawFrameHeight = static_cast<int>(std::ceil(static_cast<double>(mesh.VertexCount()) / textureWidth));
  frameHeight = PowerOfTwoFrom(rawFrameHeight);
  frameSpacing = frameHeight - rawFrameHeight + 1;
  // The 64-bit product cannot overflow before `PowerOfTwoFrom` has checked it.
  textureHeight = PowerOfTwoFrom(std::int64_t{frameHeight} * frames);
  maxFrames = frameHeight == 0 ? 0 : textureHeight / frameHeight;
}

AnimationBaker::BakedData AnimationBaker::Bake(SceneObject& model, std::span<const render::AnimationClip> clips,
                                               bool applyRootMotion, int fps, int textureWidth) {
  if (clips.empty()) throw Error(ErrorKind::InvalidArgument, "Baking needs at least one clip");
  BakedData all{.minBounds = kFarthest, .maxBounds = -kFarthest};
  for (const auto& clip : clips) all.maxFrames = std::max(all.maxFrames, FramesOf(clip, fps));

  AnimationInfo info(*RendererOf(model).SharedMesh, applyRootMotion, all.maxFrames, textureWidth, fps);
  for (const auto& clip : clips) {
    // Only the frame count changes from clip to clip. Height and `maxFrames` stay, so the maps can
    // be stacked and one mesh's UVs fit them all.
    info.frames = FramesOf(clip, fps);
    const BakedData one = Bake(model, clip, info);
    all.mesh = one.mesh;
    all.positionMaps.push_back(one.GetPositionMap());
    // A clip without frames has zero bounds, which would stretch the box to the origin. Its map is
    // still kept, so that maps and clips share indices.
    if (info.frames == 0) continue;
    all.minBounds = glm::min(all.minBounds, one.minBounds);
    all.maxBounds = glm::max(all.maxBounds, one.maxBounds);
  }
  all.mesh->Bounds = render::Bounds::Between(all.minBounds, all.maxBounds);
  return all;
}

AnimationBaker::BakedData AnimationBaker::Bake(SceneObject& model, const render::AnimationClip& clip,
                                               const AnimationInfo& info) {
  const auto mesh = std::make_shared<render::Mesh>(RendererOf(model).BakeMesh());
  mesh->Name = model.Name();
  // Set before `BakeAnimation` clones the model, since the clone is what gets sampled. The setting
  // remains on the model.
  if (auto* animator = model.GetComponent<render::Animator>()) animator->ApplyRootMotion = info.applyRootMotion;
  BakePositionUVs(*mesh, info);

  const BakedAnimation baked = BakeAnimation(model, clip, info);
  mesh->Bounds = render::Bounds::Between(baked.minBounds, baked.maxBounds);
  return {mesh, {baked.positionMap}, info.maxFrames, baked.minBounds, baked.maxBounds};
}

AnimationBaker::BakedAnimation AnimationBaker::BakeAnimation(const SceneObject& model,
                                                             const render::AnimationClip& clip,
                                                             const AnimationInfo& info) {
  // `info` may have been made for another mesh; surplus vertices would spill into the next frame's
  // rows.
  if (RendererOf(model).SharedMesh->VertexCount() > std::int64_t{info.frameHeight} * info.textureWidth) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("The frame layout is too small for '{}'", model.Name()));
  }
  const auto map =
      std::make_shared<render::Texture2D>(info.textureWidth, info.textureHeight, render::TextureFormat::RgbaHalf);
  BakedAnimation baked = info.frames > 0 ? BakedAnimation{map, kFarthest, -kFarthest} : BakedAnimation{map};

  const render::ModelClone clone(model);
  for (int frame = 0; frame < info.frames; ++frame) {
    // One second in 20 frames is sampled at 0, 0.05 and so on to 0.95. The clip's end is left out;
    // in a loop it would repeat the start.
    clip.Sample(clone.Root(), clip.Length / info.frames * frame);
    WriteFrame(baked, RendererOf(clone.Root()).BakeMesh(), frame, info);
  }
  map->Name = NamingConventionUtils::GetTextureName(clip.Name, info.frames, info.maxFrames, info.fps);
  // Neighbouring texels are different vertices, so filtering would blend unrelated positions and
  // packed normals.
  map->Filter = render::FilterMode::Point;
  map->Upload(/*releaseCpuCopy=*/true);
  return baked;
}

std::vector<glm::vec2> AnimationBaker::BakePositionUVs(render::Mesh& mesh, const AnimationInfo& info) {
  const glm::vec2 size(info.textureWidth, info.textureHeight);
  std::vector<glm::vec2> uvs;
  for (int vertex = 0; vertex < mesh.VertexCount(); ++vertex) {
    // The half aims at the texel's centre: vertex 65 in a 64 by 512 map is at (1.5/64, 1.5/512).
    uvs.push_back((glm::vec2(vertex % info.textureWidth, vertex / info.textureWidth) + 0.5f) / size);
  }
  mesh.Uvs[kPositionUvChannel] = uvs;
  return uvs;
}

}  // namespace quillmoor::ecs
