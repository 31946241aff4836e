#pragma once

#include <memory>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/ui/painter.h"

namespace quillmoor::host {

// A character in white, and where its lower-left corner lies from the pen.
struct CharacterPicture {
  Bitmap Picture;
  glm::ivec2 Offset{0, 0};
};

// The installed Noto Sans CJK, which also covers Latin and Vietnamese, and Symbola for the emoji and symbols that it
// lacks. Main thread only.
class Fonts final : public ui::FontMetrics {
 public:
  // Characters are drawn this many times too large and scaled down, so sizes and pens count in such parts of a pixel.
  static constexpr int kFineness = 4;

  // One for each run of the app.
  static const std::shared_ptr<Fonts>& Shared();

  Fonts();
  ~Fonts() override;

  float Advance(char32_t character, bool bold) override;

  // `finePen` is how far the pen lies to the right of a whole pixel.
  CharacterPicture Render(char32_t character, bool bold, int fineSize, int finePen);

 private:
  struct Faces;
  std::unique_ptr<Faces> _faces;
};

}  // namespace quillmoor::host
