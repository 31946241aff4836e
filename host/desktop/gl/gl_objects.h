#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
// The extensions need the core declarations before them.
#include <GLES2/gl2ext.h>

#include "host/desktop/gl/gl_context.h"
#include "quillmoor/platform/render/command_buffer.h"
#include "quillmoor/platform/render/device.h"

// What the GL device keeps on the GPU. The context must be current for everything but destruction.

namespace quillmoor::host {

// Keeps its context alive, so that it can be freed after the device.
class GlObject : public render::DeviceObject {
 public:
  explicit GlObject(std::shared_ptr<const GlContext> context) : Context(std::move(context)) {}
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  const std::shared_ptr<const GlContext> Context;
};

class GlTexture : public GlObject {
 public:
  GlTexture(std::shared_ptr<const GlContext> context, const render::TextureLayout& layout);
  ~GlTexture() override;

  void Write(std::span<const std::byte> pixels) const;

  // Binds it to the active unit, to be sampled as `settings` says.
  void Bind(const render::Texture& settings) const;
  void Attach(GLenum framebuffer, GLenum attachment, int slice) const;

 private:
  GLenum Target() const { return _layout.IsArray ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D; }

  render::TextureLayout _layout;
  GLuint _name = 0;
};

// Shaders get the attributes `_Position`, `_Normal`, `_VertexColor` and `_Uv2` (the third UV set).
class GlMesh : public GlObject {
 public:
  GlMesh(std::shared_ptr<const GlContext> context, const render::Mesh& mesh);
  ~GlMesh() override;

  void Draw(std::span<const render::Instance> instances) const;

 private:
  template <class T>
  GLuint AddBuffer(GLenum target, const std::vector<T>& values);
  template <class Vector>
  void AddAttribute(GLuint location, const std::vector<Vector>& values);
  void AddInstanceAttributes();

  GLuint _vertexArray = 0;
  std::vector<GLuint> _buffers;
  GLuint _instanceBuffer = 0;
  GLsizei _indexCount;
  GLenum _indexType;
};

// One pass of a shader with one set of keywords.
class GlProgram : public GlObject {
 public:
  struct Uniform {
    std::string Name;
    GLint Location = 0;
    GLenum Type = 0;
  };

  // Throws InvalidData with the compiler's report.
  GlProgram(std::shared_ptr<const GlContext> context, const render::Shader& shader, const std::string& defines);
  ~GlProgram() override;

  void Use() const { glUseProgram(_name); }

  // Only those that this variant reads.
  const std::vector<Uniform>& Uniforms() const { return _uniforms; }

 private:
  GLuint _name = 0;
  std::vector<Uniform> _uniforms;
};

bool HasGlExtension(std::string_view name);

}  // namespace quillmoor::host
