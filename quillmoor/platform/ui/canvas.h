#pragma once

#include "quillmoor/platform/ui/painter.h"
#include "quillmoor/platform/ui/widget.h"

// Canvases, and what is drawn on them: parents before their children, and siblings in order.

namespace quillmoor::ui {

// A layer of widgets; one of a higher order, or of the same order and enabled later, lies on top. An outermost canvas
// fills the screen and lays its widgets out late in every frame. One inside another lifts its branch above the outer
// one and out of its clipping.
class Canvas final : public Widget {
 public:
  int SortingOrder = 0;

  // Null for an outermost canvas.
  Canvas* Outer() const;
  void Refresh();

  void Expose(Properties& properties) override;

 protected:
  void OnEnable() override;
  void OnLateUpdate() override { Refresh(); }
  void OnDisable() override;

 private:
  void FitScreen();
};

// Scales its canvas so that a layout made for one resolution suits any screen.
class CanvasScaler final : public Widget {
 public:
  glm::vec2 ReferenceResolution{1280, 720};
  float MatchWidthOrHeight = 0.5f;  // 0 keeps the reference width and 1 the reference height

  float ScaleFor(glm::vec2 screen) const;
  void Expose(Properties& properties) override;
};

// Fades or switches off a whole branch.
class CanvasGroup final : public Widget {
 public:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksPointer = true;

  void Expose(Properties& properties) override;
};

// Hides what its branch has outside its rectangle, from the eye and from the pointer.
class Clip final : public Widget {};

// Where and how a graphic appears.
struct Placement {
  Rect Local;
  Mapping ToScreen;
  Rect Visible;  // the part of the screen that clipping leaves
  float Alpha = 1;
  bool BlocksPointer = true;
};

class Graphic : public Widget {
 public:
  quillmoor::Color Color = kWhite;
  quillmoor::Color Tint = kWhite;  // belongs to the control that this graphic shows the state of
  bool BlocksPointer = true;

  virtual void Draw(Painter& painter, const Placement& placement) = 0;
  void Expose(Properties& properties) override;

 protected:
  quillmoor::Color ShownColor(const quillmoor::Color& color, const Placement& placement) const;
};

class Image : public Graphic {
 public:
  ui::Sprite Sprite;  // without one the image is a plain rectangle

  void Draw(Painter& painter, const Placement& placement) override;
  void Expose(Properties& properties) override;
};

// Keeps its object turning, in real time.
class Spinner final : public Widget {
 protected:
  void OnUpdate() override;
};

// Lays out every canvas now, without waiting for the end of the frame. Does nothing during a layout.
void RefreshCanvases();

void DrawCanvases(Painter& painter);

// The topmost graphic that blocks the pointer at a point of the screen, or null.
Graphic* GraphicAt(glm::vec2 point);

// The graphics that are drawn and not faded out, from the lowest to the topmost.
std::vector<Graphic*> ShownGraphics();

}  // namespace quillmoor::ui
