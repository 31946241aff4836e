/*
 * Packs a clip's name and frame numbers into a texture name and reads them back, stacks matching
 * textures into one array, and fills in the material that uses such an array. The three classes
 * share no state; a caller passes the result of one to the next. Stacking goes through two checks,
 * which log what they find, before anything is allocated. Both ways of setting up a material with
 * a position map end in Update, so the shader property names stand in one place.
 */
#include "quillmoor/ecs/vertex_animation/baking/position_maps.h"

#include "quillmoor/platform/base/log.h"
#include "quillmoor/platform/base/numbers.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/render/device.h"

namespace quillmoor::ecs {
namespace {

using PositionMapInfo = NamingConventionUtils::PositionMapInfo;

// No prefix is the beginning of another, so a piece matches at most one: "FPS-24" does not start
// with "F-", nor does "MF-64". A new prefix must keep this true.
constexpr std::pair<std::string_view, int PositionMapInfo::*> kNumberPrefixes[] = {
    {"F-", &PositionMapInfo::frames}, {"MF-", &PositionMapInfo::maxFrames}, {"FPS-", &PositionMapInfo::fps}};

// Returns the first problem in slot order, or nothing when the textures can be stacked. Slot 0 is
// the reference that the others are compared with.
std::optional<std::string> ProblemOf(VA_Texture2DArrayUtils::Textures textures) {
  if (textures.empty()) return "No textures assigned!";
  for (std::size_t i = 0; i < textures.size(); ++i) {
    // Has to come before the reads below. Slot 0 passes here in the first round, so `first` never
    // comes from a null pointer.
    if (!textures[i]) return fmt::format("Texture {} not assigned!", i);
    const std::string& name = textures[i]->Name;
    const render::TextureLayout& layout = textures[i]->Layout();
    const render::TextureLayout& first = textures[0]->Layout();
    if (layout.Width != first.Width || layout.Height != first.Height) {
      return fmt::format("Texture {} has a different size!", name);
    }
    if (layout.Format != first.Format || layout.Srgb != first.Srgb) {
      return fmt::format("Texture {} has a different format/graphics format!", name);
    }
    if (!textures[i]->IsReadable()) return fmt::format("Texture {} is not readable!", name);
  }
  return std::nullopt;
}

}  // namespace

std::string NamingConventionUtils::ConvertToValidString(std::string_view text) {
  std::string valid;
  // NextCodePoint moves `position` on past the character it reads, so the loop has no step of its
  // own.
  for (std::size_t position = 0; position < text.size();) {
    const char32_t character = NextCodePoint(text, position);
    // Dropping '_' and '-' is what lets GetTextureInfo split the finished name again: "Run_Fast-2"
    // becomes "RunFast2".
    if (IsLetter(character) || IsDigit(character)) AppendCodePoint(valid, character);
  }
  return valid;
}

// "Run Fast" with 30, 64 and 24 gives "VA_N-RunFast_F-30_MF-64_FPS-24". GetTextureInfo returns the
// same numbers, but the name as "RunFast".
std::string NamingConventionUtils::GetTextureName(std::string_view clipName, int frames, int maxFrames, int fps) {
  return fmt::format("VA_N-{0}_F-{1}_MF-{2}_FPS-{3}", ConvertToValidString(clipName), frames, maxFrames, fps);
}

// Pieces may come in any order, and those without a known prefix, such as "VA", are ignored. A
// bare "N-" gives an empty name, not a missing one.
PositionMapInfo NamingConventionUtils::GetTextureInfo(std::string_view textureName) {
  PositionMapInfo info;
  for (const std::string& piece : Split(textureName, '_')) {
    if (piece.starts_with("N-")) info.name = piece.substr(2);
    for (const auto& [prefix, field] : kNumberPrefixes) {
      if (!piece.starts_with(prefix)) continue;
      // Falls back to the field's present value, so in "F-30_F-x" the second piece leaves 30 in
      // place.
      info.*field = TryParseInteger<int>(piece.substr(prefix.size())).value_or(info.*field);
    }
  }
  return info;
}

std::shared_ptr<render::Texture2DArray> VA_Texture2DArrayUtils::CreateTextureArray(Textures textures, bool useMipChain,
                                                                                   bool isLinear, render::WrapMode wrap,
                                                                                   render::FilterMode filter,
                                                                                   int anisoLevel, std::string name,
                                                                                   bool makeNoLongerReadable) {
  // The textures are checked first, and a failure there skips the platform check, so just one
  // error is logged. Passing also guarantees that front() below exists and is not null.
  if (!IsValidForTextureArray(textures) || !IsValidCopyTexturePlatform()) return nullptr;

  const render::Texture2D& first = *textures.front();
  const int depth = static_cast<int>(textures.size());
  // The first texture can speak for all of them, since the check found the same size and format in
  // each.
  auto array = std::make_shared<render::Texture2DArray>(first.Width(), first.Height(), depth, first.Format(),
                                                        useMipChain, isLinear);
  // A texture's place in the span becomes its slice number, so the caller's order decides which
  // slice holds which map.
  for (int slice = 0; slice < depth; ++slice) array->CopyFrom(*textures[slice], slice);
  array->Wrap = wrap;
  array->Filter = filter;
  array->AnisoLevel = anisoLevel;
  array->Name = std::move(name);
  array->Upload(makeNoLongerReadable);
  return array;
}

bool VA_Texture2DArrayUtils::IsValidForTextureArray(Textures textures) {
  const auto problem = ProblemOf(textures);
  if (problem) LogError(*problem);
  return !problem;
}

bool VA_Texture2DArrayUtils::IsValidCopyTexturePlatform() {
  const bool supported = render::CurrentDevice().CanCopyTextures();
  if (!supported) LogError("No CopyTextureSupport on this platform!");
  return supported;
}

std::shared_ptr<render::Material> AnimationMaterial::Create(std::string name,
                                                            std::shared_ptr<const render::Shader> shader) {
  auto material = std::make_shared<render::Material>(std::move(shader));
  material->Name = std::move(name);
  material->EnableInstancing = true;
  return material;
}

std::shared_ptr<render::Material> AnimationMaterial::Create(std::string name,
                                                            std::shared_ptr<const render::Shader> shader,
                                                            std::shared_ptr<render::Texture2DArray> positionMap,
                                                            bool useNormalA, bool useInterpolation, int maxFrames) {
  // Copies the name and shader, because Update still needs both; moving them here would leave it
  // empty ones.
  auto material = Create(name, shader);
  Update(*material, std::move(name), std::move(shader), std::move(positionMap), useNormalA, useInterpolation,
         maxFrames);
  return material;
}

// Leaves EnableInstancing as it was, so a material that did not come from Create keeps its own
// setting.
void AnimationMaterial::Update(render::Material& material, std::string name,
                               std::shared_ptr<const render::Shader> shader,
                               std::shared_ptr<render::Texture2DArray> positionMap, bool useNormalA,
                               bool useInterpolation, int maxFrames) {
  material.Name = std::move(name);
  material.Shader = std::move(shader);
  material.Set("_PositionMap", std::move(positionMap));
  material.Set("_MaxFrames", static_cast<float>(maxFrames));
  // Both keywords are written whether true or false, so updating a material also turns off what an
  // earlier call turned on.
  material.SetKeyword("USE_NORMALA_ON", useNormalA);
  material.SetKeyword("USE_INTERPOLATION_ON", useInterpolation);
}

}  // namespace quillmoor::ecs
