#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "quillmoor/platform/render/material.h"
#include "quillmoor/platform/render/mesh.h"

// Work for the graphics device, recorded first and run later. Main thread only. Names, meshes, materials and instances
// are not copied: they must stay until the buffer has run, and are read then.

namespace quillmoor::render {

// One placed copy of a mesh. Shaders get the two as the attributes `_LocalToWorld` and `_AnimationData`.
struct Instance {
  glm::mat4 LocalToWorld{1};
  glm::vec4 AnimationData{0};
};

// Clears the targets and draws meshes into them from then on. Shader output 1 goes to `Normals`, which may be null.
struct BeginScene {
  const RenderTexture* Color = nullptr;
  const RenderTexture* Normals = nullptr;
  const RenderTexture* Depth = nullptr;
  glm::vec4 Background{0};
};

struct DrawMesh {
  render::Mesh* Mesh = nullptr;
  const render::Material* Material = nullptr;
  std::span<const Instance> Instances;
};

// Covers the target with a pass of the material, which reads the source as `_MainTex`. Without a material it is a plain
// copy, unfiltered.
struct Blit {
  const Texture* Source = nullptr;
  const RenderTexture* Target = nullptr;
  const render::Material* Material = nullptr;
  int Pass = 0;
};

// Serves every shader whose material does not set the property, until it is set again.
struct SetGlobal {
  std::string_view Name;
  PropertyValue Value;
};

// These bracket commands for a GPU profiler.
struct BeginSample {
  std::string_view Name;
};
struct EndSample {};

using Command = std::variant<BeginScene, DrawMesh, Blit, SetGlobal, BeginSample, EndSample>;

// Borrows its memory from a pool and gives it back, so that steady frames allocate none.
class CommandBuffer {
 public:
  explicit CommandBuffer(std::string_view name);
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;
  ~CommandBuffer();

  std::string_view Name() const { return _name; }
  std::span<const Command> Commands() const { return _commands; }
  void Add(Command command) { _commands.push_back(std::move(command)); }

 private:
  std::string_view _name;
  std::vector<Command> _commands;
};

}  // namespace quillmoor::render
