#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillmoor/platform/render/material.h"

// What content tools do with baked position maps: name them, stack them, and hand them to a material. Main thread only.

namespace quillmoor::ecs {

class NamingConventionUtils {
 public:
  struct PositionMapInfo {
    std::optional<std::string> name;
    int frames = 0;
    int maxFrames = 0;
    int fps = 0;

    bool operator==(const PositionMapInfo&) const = default;
  };

  // Only the letters and digits, of any script.
  static std::string ConvertToValidString(std::string_view text);

  static std::string GetTextureName(std::string_view clipName, int frames, int maxFrames, int fps);

  // What the name lacks, or gives as something that is no number, keeps its default.
  static PositionMapInfo GetTextureInfo(std::string_view textureName);
};

class VA_Texture2DArrayUtils {
 public:
  using Textures = std::span<const std::shared_ptr<render::Texture2D>>;

  // Null, with the reason logged, when one of the two checks below fails. A freshly baked map has released its CPU copy
  // and needs `ReadBack` first.
  static std::shared_ptr<render::Texture2DArray> CreateTextureArray(Textures textures, bool useMipChain, bool isLinear,
                                                                    render::WrapMode wrap, render::FilterMode filter,
                                                                    int anisoLevel, std::string name,
                                                                    bool makeNoLongerReadable);

  // These log the first thing that is wrong.
  static bool IsValidForTextureArray(Textures textures);
  static bool IsValidCopyTexturePlatform();
};

class AnimationMaterial {
 public:
  static std::shared_ptr<render::Material> Create(std::string name, std::shared_ptr<const render::Shader> shader);
  static std::shared_ptr<render::Material> Create(std::string name, std::shared_ptr<const render::Shader> shader,
                                                  std::shared_ptr<render::Texture2DArray> positionMap, bool useNormalA,
                                                  bool useInterpolation, int maxFrames);

  static void Update(render::Material& material, std::string name, std::shared_ptr<const render::Shader> shader,
                     std::shared_ptr<render::Texture2DArray> positionMap, bool useNormalA, bool useInterpolation,
                     int maxFrames);
};

}  // namespace quillmoor::ecs
