/*
 * Loads, opens and closes the guide window, which survives scene changes and may lack a close
 * button.
 */
#include "quillmoor/realname/ui/real_name_guide_view.h"

namespace quillmoor::realname {

ui::WindowTemplate RealNameGuideView::GetPrefab() {
  ComponentClasses::Register<RealNameGuideView>("RealNameGuideView");
  return ui::LoadTemplate("Prefabs/RealNameGuideView");
}

void RealNameGuideView::Destroy() {
  // Close acts on the live instance, so a guide that is not that one destroys just its own object.
  Live() == this ? Close() : Object().Destroy();
}

bool RealNameGuideView::OnBack() {
  const SceneObject* close = Object().Find("close");
  return ui::BackOnQuestion({{.Shown = close && close->ActiveSelf(), .OnlyCloses = true}}, [this] { Destroy(); });
}

void RealNameGuideView::OnCreate() {
  Object().KeepAcrossScenes();
  if (Object().Find("close")) Wire("close", [this] { Destroy(); });
}

}  // namespace quillmoor::realname
