#include "quillmoor/platform/render/material.h"

#include <algorithm>

namespace quillmoor::render {
namespace {

NameSet UniformsOf(std::string_view source) {
  constexpr std::string_view kUniform = "uniform ";
  NameSet names;
  for (auto at = source.find(kUniform); at != source.npos; at = source.find(kUniform, at + 1)) {
    const std::string_view declaration = source.substr(at, source.find_first_of(";\n", at) - at);
    names.emplace(declaration.substr(declaration.rfind(' ') + 1));
  }
  return names;
}

template <class T>
T ValueOr(const PropertyValue* value, T fallback) {
  const T* typed = std::get_if<T>(value);
  return typed ? *typed : fallback;
}

}  // namespace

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

std::shared_ptr<Texture> PropertyBlock::GetTexture(std::string_view name) const {
  return ValueOr(Find(name), std::shared_ptr<Texture>());
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  const auto known = _keywords.find(keyword);
  if (enabled && known == _keywords.end()) _keywords.emplace(keyword);
  if (!enabled && known != _keywords.end()) _keywords.erase(known);
}

void Material::SetKeywords(std::span<const std::string_view> keywords) {
  std::erase_if(_keywords, [&](const std::string& old) { return std::ranges::find(keywords, old) == keywords.end(); });
  for (const std::string_view keyword : keywords) SetKeyword(keyword, keyword.find_first_not_of('_') != keyword.npos);
}

}  // namespace quillmoor::render
