#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "quillmoor/platform/render/texture.h"

// Shaders, and the materials that feed them. Main thread only.

namespace quillmoor::render {

using NameSet = std::set<std::string, std::less<>>;

// One GLSL ES 3 text for all stages and passes. The device compiles it with VERTEX or FRAGMENT, PASS and the
// material's keywords defined. Its properties are the uniforms that it declares, one to a declaration.
class Shader {
 public:
  // Loads "A/B" once from the resource shaders/a/b.glsl, where a line `#include "c.glsl"` stands for shaders/c.glsl.
  // Throws NotFound.
  static std::shared_ptr<const Shader> Find(std::string_view name);

  Shader(std::string name, std::string source);

  const std::string& Name() const { return _name; }
  const std::string& Source() const { return _source; }
  bool HasProperty(std::string_view name) const { return _properties.contains(name); }

 private:
  std::string _name;
  std::string _source;
  NameSet _properties;
};

using PropertyValue = std::variant<float, glm::vec4, glm::mat4, std::shared_ptr<Texture>>;

// Values for a shader's uniforms, by name.
class PropertyBlock {
 public:
  void Set(std::string_view name, PropertyValue value);
  const PropertyValue* Find(std::string_view name) const;

  // Zero or null when the property is unset or of another type.
  float GetFloat(std::string_view name) const;
  glm::vec4 GetVector(std::string_view name) const;
  glm::mat4 GetMatrix(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;

 private:
  std::map<std::string, PropertyValue, std::less<>> _values;
};

class Material : public PropertyBlock {
 public:
  explicit Material(std::shared_ptr<const render::Shader> shader) : Shader(std::move(shader)) {}

  // Whether the shader declares it, set or not.
  bool HasProperty(std::string_view name) const { return Shader && Shader->HasProperty(name); }

  const NameSet& Keywords() const { return _keywords; }
  void SetKeyword(std::string_view keyword, bool enabled);

  // Replaces all keywords. One made of underscores alone is a placeholder and enables nothing.
  void SetKeywords(std::span<const std::string_view> keywords);

  std::string Name;
  std::shared_ptr<const render::Shader> Shader;
  bool EnableInstancing = false;

 private:
  NameSet _keywords;
};

}  // namespace quillmoor::render
