#pragma once

#include <memory>
#include <string_view>

#include "quillmoor/platform/ui/sprite.h"
#include "quillmoor/platform/ui/widget.h"

// Making widgets from the templates under content/ (see docs/windows.md) and from other widgets. A template that is at
// fault throws an error that names its file and line.

namespace quillmoor::ui {

struct TemplateNode;

// Null stands for no template.
using WindowTemplate = std::shared_ptr<const TemplateNode>;

// The resource `path` + ".ui", read once in a run of the app; null when there is none.
WindowTemplate LoadTemplate(std::string_view path);

// A template from its text; `name` appears in errors.
WindowTemplate ParseTemplate(std::string_view text, std::string_view name = "template");

// The theme's sprite of that name, else the resource `name` + ".sprite", else null.
Sprite LoadSprite(std::string_view name);

// In instantiate.cpp, down to Clone.
// Builds the objects as the last child of `parent`, or as a root. No hook runs before all of them are set up. Throws
// NotFound when there is no template.
SceneObject& Instantiate(const WindowTemplate& windowTemplate, SceneObject* parent = nullptr);
SceneObject& Instantiate(std::string_view path, SceneObject* parent = nullptr);

// Copies a branch with what its widgets expose, but not their event handlers. References into the branch lead into the
// copy. Components from outside this folder must be registered with ComponentClasses under their plain class names.
SceneObject& Clone(const SceneObject& original, SceneObject* parent);

}  // namespace quillmoor::ui
