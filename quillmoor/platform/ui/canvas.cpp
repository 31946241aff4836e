/*
 * Lays out the enabled canvases and walks their branches, so that drawing, listing and pointer
 * tests share one order. OnEnable and OnDisable keep the shared list, and Refresh fits an
 * outermost canvas to the screen and lays out its branch. VisitGraphics goes through the canvases
 * from the lowest up and hands each running graphic a Placement gathered from the objects above
 * it. It does no layout itself, so a refresh has to come first.
 */
#include "quillmoor/platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/engine/device.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/ui/layout.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::ui {
namespace {

struct Canvases {
  std::vector<Canvas*> Enabled;
  bool Refreshing = false;
};
AppStatic<Canvases> canvases;

glm::vec2 ScreenSize() {
  // At least 1 x 1, so that FitScreen does not divide by a scale of 0.
  return {std::max(Screen::Width(), 1), std::max(Screen::Height(), 1)};
}

template <class T>
T* Running(const SceneObject& object) {
  T* component = object.GetComponent<T>();
  return component && component->IsRunning() ? component : nullptr;
}

// The sorting order, and then how deep the canvas lies in others.
std::pair<int, int> RankOf(const Canvas& canvas) {
  // An inner canvas takes the highest order among itself and its outer ones: order 2 inside order
  // 5 ranks as {5, 1}, above the outer {5, 0}.
  if (!canvas.Outer()) return {canvas.SortingOrder, 0};
  const auto [order, depth] = RankOf(*canvas.Outer());
  return {std::max(order, canvas.SortingOrder), depth + 1};
}

void ApplyGroup(const SceneObject& object, Placement& placement) {
  if (const auto* group = Running<CanvasGroup>(object)) {
    placement.Alpha *= group->Alpha;
    placement.BlocksPointer &= group->BlocksPointer;
  }
}

template <class F>
void VisitBranch(SceneObject& object, Placement placement, F& visit) {
  ApplyGroup(object, placement);
  if (auto* graphic = Running<Graphic>(object)) visit(*graphic, placement);
  // The clip narrows only what the children get; the object's own graphic has been visited with
  // the wider area.
  if (Running<Clip>(object)) {
    placement.Visible = placement.Visible.Intersection(placement.ToScreen.Bounds(placement.Local));
  }
  for (SceneObject* child : object.Children()) {
    // A running inner canvas is left out, because Layers lists it separately and it would be
    // visited twice.
    if (!child->ActiveSelf() || Running<Canvas>(*child)) continue;
    const RectTransform& rect = RectOf(*child);
    Placement inner = placement;
    inner.Local = rect.LocalRectIn(placement.Local.Size());
    inner.ToScreen = placement.ToScreen * rect.LocalToParent(placement.Local);
    VisitBranch(*child, inner, visit);
  }
}

// From the lowest to the topmost.
std::vector<const Canvas*> Layers() {
  const auto rank = [](const Canvas* canvas) { return RankOf(*canvas); };
  std::vector<const Canvas*> layers;
  for (const Canvas* canvas : canvases->Enabled) {
    // Equal ranks go behind those already there, which puts the canvas enabled later on top.
    layers.insert(std::ranges::upper_bound(layers, rank(canvas), {}, rank), canvas);
  }
  return layers;
}

template <class F>
void VisitGraphics(F visit) {
  for (const Canvas* canvas : Layers()) {
    const RectTransform& rect = canvas->Transform();
    // Starting from the whole screen frees an inner canvas from outer clips. The groups above
    // still count, so they are gathered by climbing the parents.
    Placement placement{rect.LocalRect(), rect.LocalToWorld(), Rect::Between({0, 0}, ScreenSize())};
    for (auto* above = canvas->Object().Parent(); above; above = above->Parent()) ApplyGroup(*above, placement);
    VisitBranch(canvas->Object(), placement, visit);
  }
}

}  // namespace

Canvas* Canvas::Outer() const {
  const SceneObject* parent = Object().Parent();
  return parent ? parent->GetComponentInParents<Canvas>() : nullptr;
}

void Canvas::Refresh() {
  // An inner canvas returns before touching the flag, and a call during a layout returns before
  // the guard exists, so only the call that set the flag clears it.
  if (Outer() || std::exchange(canvases->Refreshing, true)) return;
  const ScopeExit done([] { canvases->Refreshing = false; });
  FitScreen();
  RebuildLayout(Object());
}

void Canvas::Expose(Properties& properties) {
  properties.Add("sortingOrder", SortingOrder);
}

void Canvas::OnEnable() {
  canvases->Enabled.push_back(this);
  if (!Outer()) FitScreen();
}

void Canvas::OnDisable() {
  std::erase(canvases->Enabled, this);
}

void Canvas::FitScreen() {
  const glm::vec2 screen = ScreenSize();
  const auto* scaler = Object().GetComponent<CanvasScaler>();
  const float scale = scaler ? scaler->ScaleFor(screen) : 1;
  RectTransform& rect = Transform();
  // Size times scale is the screen again: at 1920 x 1080 and scale 1.5 the size is 1280 x 720, and
  // a pivot of 0.5 lands at (960, 540).
  rect.SizeDelta = screen / scale;
  rect.AnchoredPosition = screen * rect.Pivot;
  rect.LocalScale = {scale, scale, 1};
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
  if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) return 1;
  const glm::vec2 ratio = screen / ReferenceResolution;
  // A weighted geometric mean: 2560 x 720 against 1280 x 720 has the ratios 2 and 1, so a match of
  // 0 gives 2, 0.5 about 1.41, and 1 gives 1.
  return std::pow(ratio.x, 1 - MatchWidthOrHeight) * std::pow(ratio.y, MatchWidthOrHeight);
}

void CanvasScaler::Expose(Properties& properties) {
  properties.Add("referenceResolution", ReferenceResolution).Add("match", MatchWidthOrHeight);
}

void CanvasGroup::Expose(Properties& properties) {
  properties.Add("alpha", Alpha).Add("interactable", Interactable).Add("blocksPointer", BlocksPointer);
}

void Graphic::Expose(Properties& properties) {
  properties.Add("color", Color).Add("tint", Tint).Add("blocksPointer", BlocksPointer);
}

Color Graphic::ShownColor(const quillmoor::Color& color, const Placement& placement) const {
  return color * Tint * quillmoor::Color{1, 1, 1, placement.Alpha};
}

void Image::Draw(Painter& painter, const Placement& placement) {
  const auto color = ShownColor(Color, placement);
  if (color.A > 0) painter.DrawSprite(Sprite, placement.Local, placement.ToScreen, color);
}

void Image::Expose(Properties& properties) {
  Graphic::Expose(properties);
  properties.Add("sprite", Sprite);
}

void Spinner::OnUpdate() {
  constexpr float kDegreesPerSecond = 360;
  float& angle = Transform().LocalEulerAngles.z;
  // The remainder keeps the angle small, and so precise: -300 less 90 for a quarter of a second is
  // -390, stored as -30.
  angle = std::fmod(angle - kDegreesPerSecond * Time::UnscaledDelta(), 360.f);
}

void RefreshCanvases() {
  // By index, because a layout may enable a canvas.
  for (std::size_t index = 0; index < canvases->Enabled.size(); ++index) canvases->Enabled[index]->Refresh();
}

void DrawCanvases(Painter& painter) {
  VisitGraphics([&](Graphic& graphic, const Placement& placement) {
    if (placement.Alpha <= 0 || !placement.ToScreen.Inverse()) return;
    painter.Clip(placement.Visible);
    graphic.Draw(painter, placement);
  });
}

std::vector<Graphic*> ShownGraphics() {
  std::vector<Graphic*> shown;
  VisitGraphics([&](Graphic& graphic, const Placement& placement) {
    // Only the groups' alpha counts; a graphic whose own colour is transparent is still listed.
    if (placement.Alpha > 0 && placement.ToScreen.Inverse()) shown.push_back(&graphic);
  });
  return shown;
}

Graphic* GraphicAt(glm::vec2 point) {
  Graphic* topmost = nullptr;
  VisitGraphics([&](Graphic& graphic, const Placement& placement) {
    if (!graphic.BlocksPointer || !placement.BlocksPointer || !placement.Visible.Contains(point)) return;
    const auto toLocal = placement.ToScreen.Inverse();
    // Later visits lie higher, so the last hit wins. Alpha is not tested: a faded-out graphic
    // still takes the pointer unless blocking is off.
    if (toLocal && placement.Local.Contains(toLocal->Point(point))) topmost = &graphic;
  });
  return topmost;
}

}  // namespace quillmoor::ui
