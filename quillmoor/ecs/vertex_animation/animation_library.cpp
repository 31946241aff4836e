/*
 * Collects the animations of several books into one flat list and looks them up there by name or
 * index. A book also passes its frame count and position map on to its materials. `Init` does both
 * for each book and then sets a flag that all libraries share. Mismatches in the content are
 * logged as warnings and stop nothing, while a bad index or an overlong name throws.
 */
#include "quillmoor/ecs/vertex_animation/animation_library.h"

#include <algorithm>
#include <unordered_set>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/log.h"

namespace quillmoor::ecs {
namespace {

constexpr std::string_view kPositionMap = "_PositionMap";
constexpr std::string_view kMaxFrames = "_MaxFrames";

AppStatic<bool> inited;

const VA_AnimationData& AnimationAt(const VA_AnimationLibraryData& library, int index) {
  if (index < 0 || index >= std::ssize(library.animations)) {
    throw Error(ErrorKind::OutOfRange, fmt::format("The library has no animation {}", index));
  }
  return library.animations[index];
}

}  // namespace

FixedString64::FixedString64(std::string_view text) {
  // The limit counts bytes, so a name with characters outside ASCII may hold fewer of them.
  if (text.size() > kMaxBytes) {
    throw Error(ErrorKind::InvalidArgument, fmt::format("The name {} is longer than {} bytes", text, kMaxBytes));
  }
  _length = text.copy(_text, kMaxBytes);
}

// Both times are fractions of `maxFrames`, which must not be zero. With 64 as the maximum, 33
// frames and 30 fps, `frameTime` is 0.46875 and `duration` is 32 / 64 = 0.5. Dividing 1.f first
// keeps the arithmetic in floats.
VA_AnimationData::VA_AnimationData(FixedString64 name, int frames, int maxFrames, int fps, int positionMapIndex,
                                   int colorMapIndex)
    : name(name),
      frames(frames),
      maxFrames(maxFrames),
      animationMapIndex(positionMapIndex),
      colorMapIndex(colorMapIndex),
      frameTime(1.f / maxFrames * fps),
      duration(1.f / maxFrames * (frames - 1)) {}

VA_AnimationData VA_Animation::GetData() {
  // Taken anew at each call, so a renamed animation is baked under its present name.
  Data.name = GetName();
  return Data;
}

VA_AnimationBook::VA_AnimationBook(std::shared_ptr<render::Texture2DArray> positionMap,
                                   const std::vector<std::shared_ptr<VA_Animation>>& animations)
    : positionMap(std::move(positionMap)) {
  for (const auto& animation : animations) TryAddAnimation(animation);
}

bool VA_AnimationBook::TryAddAnimation(std::shared_ptr<VA_Animation> animation) {
  // Null is accepted once, like any other value, and then holds a place in the book; a second null
  // is a duplicate.
  if (std::ranges::count(animations, animation) > 0) return false;
  animations.push_back(std::move(animation));
  Validate();
  return true;
}

bool VA_AnimationBook::TryAddMaterial(std::shared_ptr<render::Material> material) {
  if (!material || std::ranges::count(materials, material) > 0) return false;
  if (!material->HasProperty(kPositionMap) || !material->HasProperty(kMaxFrames)) return false;
  materials.push_back(std::move(material));
  return true;
}

void VA_AnimationBook::UpdateMaxFrames() {
  // The first animation sets the count for the whole book. If there is none, or it is null, the
  // old count stays.
  if (!animations.empty() && animations.front()) MaxFrames = animations.front()->Data.maxFrames;
}

void VA_AnimationBook::UpdateMaterials() {
  // Has to come first, since it refreshes the `MaxFrames` that the materials receive below.
  Validate();
  for (const auto& material : materials) {
    if (!material) continue;
    if (material->HasProperty(kMaxFrames)) material->Set(kMaxFrames, static_cast<float>(MaxFrames));
    if (material->HasProperty(kPositionMap)) material->Set(kPositionMap, positionMap);
  }
}

void VA_AnimationBook::Validate() {
  UpdateMaxFrames();
  for (const auto& animation : animations) {
    if (animation && animation->Data.maxFrames != MaxFrames) {
      LogWarning("{0} in {1} doesn't match maxFrames!", animation->Name, Name);
    }
  }
  // Three layers for four animations bring the warning; spare layers do not.
  if (positionMap && positionMap->Depth() < std::ssize(animations)) {
    LogWarning("More animations ({0}) than positionMaps in {1}!", animations.size(), Name);
  }
}

bool VA_AnimationLibrary::Inited() {
  return *inited;
}

void VA_AnimationLibrary::Init() {
  // Without this, a second `Init` would append every animation again.
  animationData.clear();
  for (const auto& book : animationBooks) {
    if (!book) continue;
    book->UpdateMaterials();
    for (const auto& animation : book->animations) {
      // A null animation still takes a slot, so later ones keep their index. Indices run on across
      // books: after a book of three, the next book's first animation is 3.
      animationData.push_back(animation ? animation->GetData() : VA_AnimationData());
    }
  }
  // Only now, or a library that failed would keep every later one from being baked.
  *inited = true;
  LogInfo("animation lib 加载完成");
}

void VA_AnimationLibrary::Validate() const {
  // Shared by all the books, because lookup by name searches them as one list. An animation that
  // is in two books is reported too.
  std::unordered_set<std::string_view> seen;
  for (const auto& book : animationBooks) {
    if (!book) continue;
    for (const auto& animation : book->animations) {
      if (!animation) continue;
      if (const auto [first, isNew] = seen.insert(animation->Name); !isNew) {
        LogWarning("Naming conflict found in {0} - Animation {1} and {2} have the same name!", Name, *first,
                   animation->Name);
      }
    }
  }
}

int VA_AnimationLibraryUtils::GetAnimation(const VA_AnimationLibraryData& library, const FixedString64& name) {
  // The first match wins, so a later animation of the same name can be reached only by index. The
  // -1 for an unknown name must not be passed on to the index getters, which throw on it.
  const auto found = std::ranges::find(library.animations, name, &VA_AnimationData::name);
  return found == library.animations.end() ? -1 : static_cast<int>(found - library.animations.begin());
}

int VA_AnimationLibraryUtils::GetAnimationMapIndex(const VA_AnimationLibraryData& library, int animation) {
  return AnimationAt(library, animation).animationMapIndex;
}

int VA_AnimationLibraryUtils::GetColorMapIndex(const VA_AnimationLibraryData& library, int animation) {
  return AnimationAt(library, animation).colorMapIndex;
}

}  // namespace quillmoor::ecs
