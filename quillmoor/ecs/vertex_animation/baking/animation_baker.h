#pragma once

#include <memory>
#include <span>
#include <vector>

#include "quillmoor/platform/render/model.h"

namespace quillmoor::ecs {

// Samples a skinned model's clips into position maps, so that a crowd of it can be drawn without skinning. Vertex v of
// frame k is the texel in column v % textureWidth and row k * frameHeight + v / textureWidth: its position, and its
// packed normal in alpha. Main thread only. Baking throws for a model without a skinned mesh that has normals.
class AnimationBaker {
 public:
  struct AnimationInfo {
    // Throws unless the width and the rate are positive.
    AnimationInfo(const render::Mesh& mesh, bool applyRootMotion, int frames, int textureWidth, int fps);

    bool applyRootMotion;
    int rawFrameHeight = 0;  // the rows that a frame fills
    int frameHeight = 0;     // the rows that it is given
    int frameSpacing = 0;    // from a frame's last filled row to the next frame's first
    int frames;
    int maxFrames = 0;  // how many the texture could hold
    int textureWidth;
    int textureHeight = 0;
    int fps;
  };

  struct BakedAnimation {
    std::shared_ptr<render::Texture2D> positionMap;
    glm::vec3 minBounds{0};
    glm::vec3 maxBounds{0};
  };

  struct BakedData {
    const std::shared_ptr<render::Texture2D>& GetPositionMap() const { return positionMaps.at(0); }

    std::shared_ptr<render::Mesh> mesh;
    std::vector<std::shared_ptr<render::Texture2D>> positionMaps;
    int maxFrames = 0;
    glm::vec3 minBounds{0};
    glm::vec3 maxBounds{0};
  };

  // One map for each clip, all of one layout. Here the result's `maxFrames` is the longest clip's frame count; what the
  // maps could hold, which is what a material needs, stands in their names.
  static BakedData Bake(SceneObject& model, std::span<const render::AnimationClip> clips, bool applyRootMotion, int fps,
                        int textureWidth);

  static BakedData Bake(SceneObject& model, const render::AnimationClip& clip, const AnimationInfo& info);

  // Poses a clone, never the model. The map is uploaded and keeps no CPU copy.
  static BakedAnimation BakeAnimation(const SceneObject& model, const render::AnimationClip& clip,
                                      const AnimationInfo& info);

  // Points each vertex at its texel in frame 0, through the mesh's third UV set.
  static std::vector<glm::vec2> BakePositionUVs(render::Mesh& mesh, const AnimationInfo& info);
};

}  // namespace quillmoor::ecs
