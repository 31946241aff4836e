/*
 * Loads shaders from resources and keeps the values and keywords that materials feed them.
 * `Shader::Find` reads a file, puts its includes in place and caches the result, while the
 * constructor lists the uniforms of whatever source it gets and leaves the cache alone. The typed
 * getters of a property block all go through its `Find`.
 */
#include "quillmoor/platform/render/material.h"

#include <algorithm>

#include "quillmoor/platform/base/app_static.h"
#include "quillmoor/platform/base/error.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/engine/resources.h"

namespace quillmoor::render {
namespace {

AppStatic<std::map<std::string, std::shared_ptr<const Shader>, std::less<>>> loadedShaders;

std::string ReadShaderFile(const std::string& file) {
  auto text = Resources::Read("shaders/" + file);
  if (!text) throw Error(ErrorKind::NotFound, "There is no shader file " + file);
  return std::move(*text);
}

std::string WithIncludes(std::string_view source) {
  std::vector<std::string> lines = Split(source, '\n');
  for (std::string& line : lines) {
    // Splitting at the quotes puts the file name at [1]. The file's text goes in as it is, so an
    // include inside it is not followed.
    if (line.starts_with("#include \"")) line = ReadShaderFile(Split(line, '"')[1]);
  }
  return Join(lines, "\n");
}

NameSet UniformsOf(std::string_view source) {
  constexpr std::string_view kUniform = "uniform ";
  NameSet names;
  for (auto at = source.find(kUniform); at != source.npos; at = source.find(kUniform, at + 1)) {
    // From `uniform mat4 _World;` this cuts `uniform mat4 _World`, and the name is what follows
    // the last space.
    const std::string_view declaration = source.substr(at, source.find_first_of(";\n", at) - at);
    names.emplace(declaration.substr(declaration.rfind(' ') + 1));
  }
  return names;
}

template <class T>
T ValueOr(const PropertyValue* value, T fallback) {
  // `get_if` gives null for a null pointer as well as for another type, so an unset property needs
  // no check of its own.
  const T* typed = std::get_if<T>(value);
  return typed ? *typed : fallback;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  if (const auto known = loadedShaders->find(name); known != loadedShaders->end()) return known->second;
  // A missing file throws before anything is cached, so the next call tries again.
  auto shader = std::make_shared<Shader>(std::string(name), WithIncludes(ReadShaderFile(ToLower(name) + ".glsl")));
  loadedShaders->emplace(name, shader);
  return shader;
}

// The uniforms are read from the member `_source`, which is declared before `_properties` and so
// is ready; the parameter has been moved from by then.
Shader::Shader(std::string name, std::string source)
    : _name(std::move(name)), _source(std::move(source)), _properties(UniformsOf(_source)) {}

void PropertyBlock::Set(std::string_view name, PropertyValue value) {
  if (const auto known = _values.find(name); known != _values.end()) {
    known->second = std::move(value);
  } else {
    _values.emplace(name, std::move(value));
  }
}

const PropertyValue* PropertyBlock::Find(std::string_view name) const {
  const auto found = _values.find(name);
  return found == _values.end() ? nullptr : &found->second;
}

float PropertyBlock::GetFloat(std::string_view name) const {
  return ValueOr(Find(name), 0.0f);
}

glm::vec4 PropertyBlock::GetVector(std::string_view name) const {
  return ValueOr(Find(name), glm::vec4(0));
}

glm::mat4 PropertyBlock::GetMatrix(std::string_view name) const {
  return ValueOr(Find(name), glm::mat4(0));
}

std::shared_ptr<Texture> PropertyBlock::GetTexture(std::string_view name) const {
  return ValueOr(Find(name), std::shared_ptr<Texture>());
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  const auto known = _keywords.find(keyword);
  if (enabled && known == _keywords.end()) _keywords.emplace(keyword);
  if (!enabled && known != _keywords.end()) _keywords.erase(known);
}

void Material::SetKeywords(std::span<const std::string_view> keywords) {
  // Keywords that stay are left in the set; only those not in the new list go.
  std::erase_if(_keywords, [&](const std::string& old) { return std::ranges::find(keywords, old) == keywords.end(); });
  // In `__` there is nothing but underscores, so the search gives npos and the keyword is turned
  // off.
  for (const std::string_view keyword : keywords) SetKeyword(keyword, keyword.find_first_not_of('_') != keyword.npos);
}

}  // namespace quillmoor::render
