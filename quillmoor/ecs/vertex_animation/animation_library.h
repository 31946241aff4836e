#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quillmoor/platform/render/material.h"

// The assets that describe baked vertex animations: a book for each model, and one library of all books. Main thread
// only, but `VA_AnimationLibraryData` never changes once baked and any thread may read it.
//
// Animation time counts fractions of a position map: frame k of a clip lies at k / `maxFrames`.

namespace quillmoor::ecs {

// A name that lies within its record.
class FixedString64 {
 public:
  static constexpr std::size_t kMaxBytes = 61;

  FixedString64() = default;
  // Throws if the text is too long.
  explicit FixedString64(std::string_view text);

  std::string_view View() const { return {_text, _length}; }
  bool operator==(const FixedString64&) const = default;

 private:
  std::uint16_t _length = 0;
  char _text[kMaxBytes + 1] = {};
};

struct VA_AnimationData {
  VA_AnimationData() = default;
  VA_AnimationData(FixedString64 name, int frames, int maxFrames, int fps, int positionMapIndex, int colorMapIndex);

  FixedString64 name;
  int frames = 0;
  int maxFrames = 0;          // how many frames the position map could hold
  int animationMapIndex = 0;  // the slice of the book's position maps
  int colorMapIndex = 0;
  float frameTime = 0;  // the animation time that passes in a second
  float duration = 0;   // the animation time of the last frame
};

// Where a content tool offers to create an asset.
struct AssetMenuEntry {
  std::string_view Path;
  std::string_view FileName;
  int Order = 0;
};

struct VA_Animation {
  void SetData(const VA_AnimationData& data) { Data = data; }

  // Brings the name in `Data` up to date first. Both throw if the name is too long.
  VA_AnimationData GetData();
  FixedString64 GetName() const { return FixedString64(Name); }

  std::string Name;
  VA_AnimationData Data;
};

// One model's clips, their position maps, and the materials that draw them. The lists may have empty entries.
class VA_AnimationBook {
 public:
  static constexpr AssetMenuEntry kMenu{"Qorvin/VertexAnimationSimulationGroup/AnimationBook", "new AnimationBook",
                                        400};

  explicit VA_AnimationBook(std::shared_ptr<render::Texture2DArray> positionMap = nullptr,
                            const std::vector<std::shared_ptr<VA_Animation>>& animations = {});

  // False if the book has it already.
  bool TryAddAnimation(std::shared_ptr<VA_Animation> animation);

  // False also for a material that takes no position map or no frame count.
  bool TryAddMaterial(std::shared_ptr<render::Material> material);

  void UpdateMaxFrames();

  // Validates, then hands the position maps and `MaxFrames` to the materials.
  void UpdateMaterials();

  // To be called after an edit. Updates `MaxFrames`, and warns of animations that do not fit the position maps.
  void Validate();

  std::string Name{kMenu.FileName};
  int MaxFrames = 0;
  std::shared_ptr<render::Texture2DArray> positionMap;
  std::vector<std::shared_ptr<VA_Animation>> animations;
  std::vector<std::shared_ptr<render::Material>> materials;
};

class VA_AnimationLibrary {
 public:
  static constexpr AssetMenuEntry kMenu{"Qorvin/VertexAnimationSimulationGroup/AnimationLibrary",
                                        "new AnimationLibrary", 400};

  // Whether any library has been initialised in this run of the app.
  static bool Inited();

  // Updates the books' materials and rebuilds `animationData`. An empty entry in a book keeps its place there, with no
  // frames, so that the indices of the others hold.
  void Init();

  // To be called after an edit. Warns of animations that share a name.
  void Validate() const;

  std::string Name{kMenu.FileName};
  std::vector<std::shared_ptr<VA_AnimationBook>> animationBooks;
  std::vector<VA_AnimationData> animationData;
};

// A library as the jobs read it.
struct VA_AnimationLibraryData {
  std::vector<VA_AnimationData> animations;  // book after book
  std::vector<int> bookStartIndexArray;
};

class VA_AnimationLibraryUtils {
 public:
  static constexpr std::string_view AnimationLibraryAssetStoreName = "VA_AnimationLibrary";

  // The index of the first animation of that name, or -1.
  static int GetAnimation(const VA_AnimationLibraryData& library, const FixedString64& name);

  // These throw for an index out of range.
  static int GetAnimationMapIndex(const VA_AnimationLibraryData& library, int animation);
  static int GetColorMapIndex(const VA_AnimationLibraryData& library, int animation);
};

}  // namespace quillmoor::ecs
