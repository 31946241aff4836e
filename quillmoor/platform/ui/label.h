#pragma once

#include <array>
#include <memory>
#include <string>

#include "quillmoor/platform/ui/canvas.h"
#include "quillmoor/platform/ui/layout.h"
#include "quillmoor/platform/ui/text_mesh.h"

namespace quillmoor::ui {

// Rewrites a label's text on its way to the screen.
class TextPreprocessor {
 public:
  virtual ~TextPreprocessor() = default;
  virtual std::string PreprocessText(const std::string& text) = 0;
};

// Shows a text, plain or rich (see text_mesh.h). It is laid out again only when the text, the style or the size
// changes.
class Label : public Graphic, public SizeSource {
 public:
  TextStyle Style;

  const std::string& Text() const { return _text; }
  void SetText(std::string text);

  const std::shared_ptr<TextPreprocessor>& Preprocessor() const { return _preprocessor; }
  void SetPreprocessor(std::shared_ptr<TextPreprocessor> preprocessor);

  // Has the mesh built anew when it is next needed. Called whenever the text changes or the label is enabled.
  virtual void MarkVerticesDirty();

  // In local coordinates. Built on demand, so a subclass asks for it before using what it notes in `OnMeshBuilt`.
  const TextMesh& Mesh();

  // The <link> under a point of the screen, or null.
  const TextLink* LinkAt(glm::vec2 screenPoint);

  float PreferredSize(Axis axis) override;
  void Draw(Painter& painter, const Placement& placement) override;
  void Expose(Properties& properties) override;

 protected:
  // What the mesh is built from.
  virtual std::string DisplayedText();
  virtual void OnMeshBuilt(const TextMesh& /*mesh*/) {}

  void OnEnable() override { MarkVerticesDirty(); }

 private:
  struct CachedMesh {
    TextStyle Style;
    Rect Area;
    TextMesh Mesh;
  };

  // True when the mesh had to be built.
  bool Update(std::optional<CachedMesh>& cached, const TextStyle& style, const Rect& area);

  std::string _text;
  std::optional<std::string> _displayed;
  std::shared_ptr<TextPreprocessor> _preprocessor;
  std::optional<CachedMesh> _shown;
  std::array<std::optional<CachedMesh>, 2> _measured;
};

}  // namespace quillmoor::ui
