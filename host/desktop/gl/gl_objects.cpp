/*
 * Wraps GL textures, vertex arrays and linked programs in objects that free their GL names when
 * destroyed. Constructors and the other methods work in whatever context is current, while
 * destructors make their own context current first, since they may run at any time. Meshes and
 * programs never meet directly: both rely on one fixed table of attribute locations, so any mesh
 * can be drawn with any program. Compile errors surface when a program is linked, as an exception
 * with the collected reports.
 */
#include "host/desktop/gl/gl_objects.h"

#include <algorithm>
#include <bit>

#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::host {
namespace {

using render::TextureFormat;

// How a texture format is stored, and how its pixels are laid out in memory for an upload.
struct GlFormat {
  TextureFormat Format;
  GLenum Linear;
  GLenum Srgb;
  GLenum Channels;
  GLenum ChannelType;
};

// GL_NONE marks a format without an sRGB form. It is no valid storage format, so asking for one
// raises a GL error, which the device reports when it creates the texture.
constexpr GlFormat kFormats[] = {
    {TextureFormat::Rgba8, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {TextureFormat::Rgb8, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {TextureFormat::RgHalf, GL_RG16F, GL_NONE, GL_RG, GL_HALF_FLOAT},
    {TextureFormat::RgbaHalf, GL_RGBA16F, GL_NONE, GL_RGBA, GL_HALF_FLOAT},
    {TextureFormat::RgbaFloat, GL_RGBA32F, GL_NONE, GL_RGBA, GL_FLOAT},
    {TextureFormat::Depth, GL_DEPTH_COMPONENT32F, GL_NONE, GL_DEPTH_COMPONENT, GL_FLOAT},
};

const GlFormat& GlFormatOf(TextureFormat format) {
  // The search has no answer for a miss, so a new TextureFormat needs a row in the table.
  return *std::ranges::find(kFormats, format, &GlFormat::Format);
}

// The matrix takes four locations, so that the instance's five vectors lie in a row.
enum Attribute : GLuint { kPosition, kNormal, kVertexColor, kUv2, kLocalToWorld, kAnimationData = kLocalToWorld + 4 };

// With the enum's values these are locations 0 to 4 and then 8, as the matrix at 4 also fills 5, 6
// and 7.
constexpr std::pair<Attribute, const char*> kAttributeNames[] = {
    {kPosition, "_Position"},         {kNormal, "_Normal"},
    {kVertexColor, "_VertexColor"},   {kUv2, "_Uv2"},
    {kLocalToWorld, "_LocalToWorld"}, {kAnimationData, "_AnimationData"},
};

// Shader and program logs are fetched by functions of the same signature, so the caller passes the
// right one. Longer logs are cut at the buffer's size, and an empty log gives an empty string.
std::string ReportOf(GLuint object, decltype(glGetShaderInfoLog) getLog) {
  char text[2048] = {};
  getLog(object, sizeof text, nullptr, text);
  return text;
}

// Gives the compiler's report.
std::string AddStage(GLuint program, GLenum kind, const std::string& defines, const std::string& source) {
  // One source serves both stages and tells them apart by VERTEX or FRAGMENT. The version has to
  // be the very first line, so a shader must not bring its own. Fragment shaders have no default
  // precision for floats, nor has either stage one for array samplers, so they are set here. The
  // #line makes the report count lines from the start of the shader's own text.
  const std::string text = fmt::format(
      "#version 300 es\n#define {}\n{}precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
      "precision highp sampler2DArray;\n#line 1\n{}",
      kind == GL_VERTEX_SHADER ? "VERTEX" : "FRAGMENT", defines, source);
  const char* characters = text.c_str();
  const GLuint stage = glCreateShader(kind);
  glShaderSource(stage, 1, &characters, nullptr);
  // Success is not checked here: a stage that failed to compile makes the link fail, and GlProgram
  // throws there.
  glCompileShader(stage);
  glAttachShader(program, stage);
  std::string report = ReportOf(stage, glGetShaderInfoLog);
  // Only marks the stage for deletion; it lives on while it is attached to the program.
  glDeleteShader(stage);
  return report;
}

GLint ParameterOf(GLuint program, GLenum parameter) {
  GLint value = 0;
  glGetProgramiv(program, parameter, &value);
  return value;
}

GlProgram::Uniform UniformOf(GLuint program, GLuint index) {
  char name[256] = {};
  GLint size = 0;
  GLenum type = 0;
  glGetActiveUniform(program, index, sizeof name, nullptr, &size, &type, name);
  // A uniform without a location of its own, such as a member of a uniform block, gets -1, which
  // the glUniform calls ignore.
  return {name, glGetUniformLocation(program, name), type};
}

}  // namespace

GlTexture::GlTexture(std::shared_ptr<const GlContext> context, const render::TextureLayout& layout)
    : GlObject(std::move(context)), _layout(layout) {
  const GlFormat& format = GlFormatOf(layout.Format);
  const GLenum stored = layout.Srgb ? format.Srgb : format.Linear;
  // Halving the longer side down to 1 takes as many levels as its number has bits: 256 has 9 bits
  // and gives 9 levels, and so does 300 (300, 150, 75, 37, 18, 9, 4, 2, 1).
  const int levels = layout.MipChain ? std::bit_width(static_cast<unsigned>(std::max(layout.Width, layout.Height))) : 1;
  glGenTextures(1, &_name);
  glBindTexture(Target(), _name);
  if (layout.IsArray) {
    // This storage is immutable: size, format and level count are fixed from here on, and Write
    // can only replace the contents.
    glTexStorage3D(Target(), levels, stored, layout.Width, layout.Height, layout.Slices);
  } else {
    glTexStorage2D(Target(), levels, stored, layout.Width, layout.Height);
  }
}

GlTexture::~GlTexture() {
  // Deleting a name in the wrong context would free some other object or nothing. The base class
  // still holds the context at this point.
  const GlContext::Use use(*Context);
  glDeleteTextures(1, &_name);
}

// `pixels` has to hold all of level 0 in the channels and type of the format's row, an array's
// slices one after another. GL reads as much as the layout says, whatever the length of the span.
void GlTexture::Write(std::span<const std::byte> pixels) const {
  const GlFormat& format = GlFormatOf(_layout.Format);
  glBindTexture(Target(), _name);
  // Rows come without padding. GL's default alignment of 4 would expect an Rgb8 row of 3 pixels to
  // fill 12 bytes instead of 9 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (_layout.IsArray) {
    glTexSubImage3D(Target(), 0, 0, 0, 0, _layout.Width, _layout.Height, _layout.Slices, format.Channels,
                    format.ChannelType, pixels.data());
  } else {
    glTexSubImage2D(Target(), 0, 0, 0, _layout.Width, _layout.Height, format.Channels, format.ChannelType,
                    pixels.data());
  }
}

void GlTexture::Bind(const render::Texture& settings) const {
  const GLint filter = settings.Filter == render::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = settings.Wrap == render::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glBindTexture(Target(), _name);
  // GL keeps these settings in the texture, so they are set at each bind and a change shows at the
  // next draw.
  glTexParameteri(Target(), GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(Target(), GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(Target(), GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(Target(), GL_TEXTURE_WRAP_T, wrap);
  // The level is compared first because the search walks the driver's whole extension list.
  if (settings.AnisoLevel > 1 && HasGlExtension("GL_EXT_texture_filter_anisotropic")) {
    glTexParameteri(Target(), GL_TEXTURE_MAX_ANISOTROPY_EXT, settings.AnisoLevel);
  }
}

// `slice` matters only for arrays; a plain texture ignores it.
void GlTexture::Attach(GLenum framebuffer, GLenum attachment, int slice) const {
  if (_layout.IsArray) {
    glFramebufferTextureLayer(framebuffer, attachment, _name, 0, slice);
  } else {
    glFramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, _name, 0);
  }
}

GlMesh::GlMesh(std::shared_ptr<const GlContext> context, const render::Mesh& mesh)
    : GlObject(std::move(context)),
      _indexCount(static_cast<GLsizei>(mesh.Indices.size())),
      _indexType(mesh.IndexFormat == render::IndexFormat::UInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT) {
  glGenVertexArrays(1, &_vertexArray);
  // The vertex array records the attributes and the index buffer set up while it is bound, so all
  // of that has to happen between here and the unbinding.
  glBindVertexArray(_vertexArray);
  AddAttribute(kPosition, mesh.Positions);
  AddAttribute(kNormal, mesh.Normals);
  AddAttribute(kVertexColor, mesh.Colors);
  AddAttribute(kUv2, mesh.Uvs[2]);
  AddInstanceAttributes();
  if (_indexType == GL_UNSIGNED_SHORT) {
    // Narrows the indices to 16 bits. An index of 65536 would wrap to 0, so a mesh with larger
    // indices needs the 32-bit format.
    AddBuffer(GL_ELEMENT_ARRAY_BUFFER, std::vector<std::uint16_t>(mesh.Indices.begin(), mesh.Indices.end()));
  } else {
    AddBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices);
  }
  // Otherwise a later bind of an index buffer would replace the one recorded in this mesh.
  glBindVertexArray(0);
}

GlMesh::~GlMesh() {
  const GlContext::Use use(*Context);
  glDeleteVertexArrays(1, &_vertexArray);
  // The instance buffer is in this list too, since AddBuffer made it.
  glDeleteBuffers(static_cast<GLsizei>(_buffers.size()), _buffers.data());
}

void GlMesh::Draw(std::span<const render::Instance> instances) const {
  glBindVertexArray(_vertexArray);
  // What a mesh without these lists gets.
  glVertexAttrib3f(kNormal, 0, 1, 0);
  // These constants belong to the context, not to the vertex array, so they are set before each
  // draw.
  glVertexAttrib4f(kVertexColor, 1, 1, 1, 1);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // Gives the buffer new storage under the same name: the recorded attribute pointers stay valid,
  // and earlier draws still waiting on the GPU keep their data.
  glBufferData(GL_ARRAY_BUFFER, instances.size_bytes(), instances.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, _indexCount, _indexType, nullptr, static_cast<GLsizei>(instances.size()));
  glBindVertexArray(0);
}

template <class T>
GLuint GlMesh::AddBuffer(GLenum target, const std::vector<T>& values) {
  // The reference holds only until the list grows again, so callers get a copy of the name.
  GLuint& buffer = _buffers.emplace_back();
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, values.size() * sizeof(T), values.data(), GL_STATIC_DRAW);
  return buffer;
}

template <class Vector>
void GlMesh::AddAttribute(GLuint location, const std::vector<Vector>& values) {
  // An attribute left disabled reads the context's constant value in place of an array.
  if (values.empty()) return;
  AddBuffer(GL_ARRAY_BUFFER, values);
  glEnableVertexAttribArray(location);
  // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, the one just added.
  // The stride of 0 means tightly packed.
  glVertexAttribPointer(location, Vector::length(), GL_FLOAT, GL_FALSE, 0, nullptr);
}

void GlMesh::AddInstanceAttributes() {
  // The offsets below count in whole vectors, so padding or a new field in Instance has to stop
  // the build.
  static_assert(sizeof(render::Instance) == 5 * sizeof(glm::vec4));
  _instanceBuffer = AddBuffer(GL_ARRAY_BUFFER, std::vector<render::Instance>());
  for (GLuint location = kLocalToWorld; location <= kAnimationData; ++location) {
    // Locations 4 to 8 start at bytes 0, 16, 32, 48 and 64 of an 80-byte instance.
    const auto* offset = reinterpret_cast<const void*>((location - kLocalToWorld) * sizeof(glm::vec4));
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(render::Instance), offset);
    // Moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
}

GlProgram::GlProgram(std::shared_ptr<const GlContext> context, const render::Shader& shader, const std::string& defines)
    : GlObject(std::move(context)), _name(glCreateProgram()) {
  std::string report = AddStage(_name, GL_VERTEX_SHADER, defines, shader.Source());
  report += AddStage(_name, GL_FRAGMENT_SHADER, defines, shader.Source());
  // Must come before the link, which is when bound locations take effect. Names that the shader
  // lacks are ignored.
  for (const auto& [location, name] : kAttributeNames) glBindAttribLocation(_name, location, name);
  glLinkProgram(_name);
  if (!ParameterOf(_name, GL_LINK_STATUS)) {
    report += ReportOf(_name, glGetProgramInfoLog);
    // The destructor does not run when a constructor throws, so the program is deleted here.
    glDeleteProgram(_name);
    throw Error(ErrorKind::InvalidData, fmt::format("Shader '{}' does not compile: {}", shader.Name(), report));
  }
  for (GLint i = 0; i < ParameterOf(_name, GL_ACTIVE_UNIFORMS); ++i) _uniforms.push_back(UniformOf(_name, i));
}

GlProgram::~GlProgram() {
  const GlContext::Use use(*Context);
  glDeleteProgram(_name);
}

bool HasGlExtension(std::string_view name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    // Compares whole names, so an extension whose name merely begins with `name` does not match.
    if (name == reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) return true;
  }
  return false;
}

}  // namespace quillmoor::host
