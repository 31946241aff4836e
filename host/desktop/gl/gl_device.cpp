/*
 * Runs command buffers, uploads and readbacks on OpenGL ES, in a context that the device makes for
 * itself. Public calls that reach GL make this context current for their scope and turn a pending
 * GL error into an exception before they return. Commands hand state on through GL: BeginScene
 * attaches the targets, and the DrawMesh commands after it draw into whatever was attached last,
 * so a blit in between redirects them. Globals and compiled programs outlive a command buffer and
 * serve the later ones too.
 */
#include "host/desktop/gl/gl_device.h"

#include <map>

#include <fmt/core.h>
#include <glm/ext/vector_uint4_sized.hpp>

#include "host/desktop/gl/gl_objects.h"
#include "quillmoor/platform/base/error.h"

namespace quillmoor::host {
namespace {

using render::Texture;
using render::TextureFormat;

// Any of the three may be null.
struct Targets {
  const Texture* Color = nullptr;
  const Texture* Normals = nullptr;
  const Texture* Depth = nullptr;
  // Chooses the layer of Color alone; normals and depth go to slice 0.
  int Slice = 0;
};

// The text put before the shader source, which is also half of the key in `_programs`. Pass 1 with
// the keyword FOG gives "#define PASS 1" and "#define FOG", a line each.
std::string DefinesOf(const render::Material& material, int pass) {
  std::string defines = fmt::format("#define PASS {}\n", pass);
  for (const std::string& keyword : material.Keywords()) defines += fmt::format("#define {}\n", keyword);
  return defines;
}

template <class Pixel>
std::vector<Pixel> ReadAttachment(const Texture& texture, GLenum channelType) {
  // Four bytes or four floats a pixel make rows a multiple of four bytes long, so GL's default
  // pack alignment adds no padding and the vector can stay this tight.
  std::vector<Pixel> pixels(static_cast<std::size_t>(texture.Width()) * texture.Height());
  glReadPixels(0, 0, texture.Width(), texture.Height(), GL_RGBA, channelType, pixels.data());
  return pixels;
}

// OpenGL ES ties the type of a readback to the buffer: normalized formats are read as unsigned
// bytes, floating-point ones as floats.
bool HasBytes(const Texture& texture) {
  return texture.Format() == TextureFormat::Rgba8 || texture.Format() == TextureFormat::Rgb8;
}

std::vector<glm::vec4> ReadAttachment(const Texture& texture) {
  if (!HasBytes(texture)) {
    return ReadAttachment<glm::vec4>(texture, GL_FLOAT);
  }
  std::vector<glm::vec4> pixels;
  for (const auto& bytes : ReadAttachment<glm::u8vec4>(texture, GL_UNSIGNED_BYTE)) {
    // Maps 0 to 255 onto 0 to 1: a byte of 51 becomes 0.2.
    pixels.push_back(glm::vec4(bytes) / 255.0f);
  }
  return pixels;
}

// GL keeps an error until it is asked for, so one check after a group of calls covers them all.
// The message therefore names the work, not the call that failed, and an unchecked error would be
// blamed on the next work.
void ThrowIfFailed(std::string_view work) {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  throw Error(ErrorKind::InvalidOperation, fmt::format("{} failed with OpenGL error {:#x}", work, error));
}

class GlDevice final : public render::GraphicsDevice {
 public:
  GlDevice() {
    // `_context` has its value by now, since member initializers run before this body.
    const GlContext::Use use(*_context);
    if (!HasGlExtension("GL_EXT_color_buffer_float")) {
      throw Error(ErrorKind::NotSupported, "The graphics driver cannot draw into floating-point textures");
    }
    // eglGetProcAddress may return a pointer even for a function that the driver lacks, so the
    // extension is asked for first. Without it both pointers stay null and samples are skipped.
    if (HasGlExtension("GL_KHR_debug")) {
      _pushGroup = reinterpret_cast<PFNGLPUSHDEBUGGROUPKHRPROC>(eglGetProcAddress("glPushDebugGroupKHR"));
      _popGroup = reinterpret_cast<PFNGLPOPDEBUGGROUPKHRPROC>(eglGetProcAddress("glPopDebugGroupKHR"));
    }
    // These two stay bound, and go with the context.
    for (const GLenum role : {GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER}) {
      GLuint framebuffer = 0;
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(role, framebuffer);
    }
    // Dithering is on by default in GL and would let the driver alter the lowest bits of what is
    // drawn.
    glDisable(GL_DITHER);
  }

  bool Supports(TextureFormat) const override { return true; }
  bool CanCopyTextures() const override { return true; }

  std::unique_ptr<render::DeviceObject> CreateTexture(const render::TextureLayout& layout) override {
    return Create<GlTexture>(layout, "Creating a texture");
  }

  std::unique_ptr<render::DeviceObject> CreateMesh(const render::Mesh& mesh) override {
    return Create<GlMesh>(mesh, "Uploading a mesh");
  }

  void WritePixels(const Texture& texture, std::span<const std::byte> pixels) override {
    const GlContext::Use use(*_context);
    Own<GlTexture>(texture.Storage()).Write(pixels);
    ThrowIfFailed("Uploading a texture");
  }

  std::vector<glm::vec4> ReadPixels(const Texture& texture, int slice) override {
    const GlContext::Use use(*_context);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &texture, slice);
    auto pixels = ReadAttachment(texture);
    ThrowIfFailed("Reading a texture");
    return pixels;
  }

  Bitmap ReadBitmap(const Texture& texture, int slice) override {
    // Floating-point formats cannot be read as bytes, so the base class handles them.
    if (!HasBytes(texture)) return GraphicsDevice::ReadBitmap(texture, slice);
    const GlContext::Use use(*_context);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &texture, slice);
    // A bitmap's rows count from the bottom, as the framebuffer's do.
    Bitmap picture(texture.Width(), texture.Height());
    glReadPixels(0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels().data());
    ThrowIfFailed("Reading a texture");
    return picture;
  }

  void CopyTexture(const Texture& source, const Texture& target, int targetSlice) override {
    const GlContext::Use use(*_context);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &source, 0);
    DrawInto({.Color = &target, .Slice = targetSlice});
    // Source and target may differ in size: the blit then stretches the picture, taking the
    // nearest pixel.
    glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, target.Width(), target.Height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    ThrowIfFailed("Copying a texture");
  }

  void Execute(const render::CommandBuffer& commands) override {
    const GlContext::Use use(*_context);
    for (const render::Command& command : commands.Commands()) {
      // Overload resolution picks the Run for the command's type, so a new kind of command does
      // not compile until it has one.
      std::visit([this](const auto& typed) { Run(typed); }, command);
    }
    ThrowIfFailed(commands.Name());
  }

 private:
  void Run(const render::BeginScene& scene) {
    constexpr GLfloat kNoNormal[4] = {};
    constexpr GLfloat kFarthest = 1;
    DrawInto({scene.Color, scene.Normals, scene.Depth});
    glClearBufferfv(GL_COLOR, 0, &scene.Background.r);
    // Without a normals target this clear does nothing, because DrawInto has then switched the
    // second output off. The depth clear is likewise harmless without a depth target.
    glClearBufferfv(GL_COLOR, 1, kNoNormal);
    glClearBufferfv(GL_DEPTH, 0, &kFarthest);
  }

  void Run(const render::DrawMesh& draw) {
    // A mesh reaches the GPU at its first draw.
    if (!draw.Mesh->Storage) draw.Mesh->Upload();
    const auto& mesh = Own<GlMesh>(*draw.Mesh->Storage);
    Apply(*draw.Material, 0, nullptr);
    // Three instances make one draw of three with instancing, or three draws of one without. With
    // no instances the batch may be 0, but the loop then never starts, so it cannot spin.
    const std::size_t batch = draw.Material->EnableInstancing ? draw.Instances.size() : 1;
    for (std::size_t first = 0; first < draw.Instances.size(); first += batch) {
      mesh.Draw(draw.Instances.subspan(first, batch));
    }
  }

  void Run(const render::Blit& blit) {
    if (!blit.Material) return CopyTexture(*blit.Source, *blit.Target, 0);
    DrawInto({.Color = blit.Target});
    // The source stands in for `_MainTex`, even where the material has a texture of that name.
    Apply(*blit.Material, blit.Pass, blit.Source);
    // One triangle without vertex data: GlMesh leaves no vertex array bound, so the shader has to
    // place the corners by gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  void Run(const render::SetGlobal& global) { _globals.Set(global.Name, global.Value); }

  void Run(const render::BeginSample& sample) {
    if (_pushGroup) _pushGroup(GL_DEBUG_SOURCE_APPLICATION_KHR, 0, sample.Name.size(), sample.Name.data());
  }

  void Run(const render::EndSample&) {
    if (_popGroup) _popGroup();
  }

  template <class Object, class Source>
  std::unique_ptr<Object> Create(const Source& source, std::string_view work) {
    // Declared before the object, so that if the check throws, the object is freed while the
    // context is still current.
    const GlContext::Use use(*_context);
    auto object = std::make_unique<Object>(_context, source);
    ThrowIfFailed(work);
    return object;
  }

  template <class Object>
  const Object& Own(const render::DeviceObject& storage) const {
    // GL names are plain numbers that each context gives out for itself, so a name from another
    // device could denote an unrelated object here. Comparing contexts rules that out.
    const auto* object = dynamic_cast<const Object*>(&storage);
    if (object && object->Context == _context) return *object;
    throw Error(ErrorKind::InvalidOperation, "The texture or mesh belongs to another graphics device");
  }

  void Attach(GLenum framebuffer, GLenum attachment, const Texture* texture, int slice) const {
    if (texture) return Own<GlTexture>(texture->Storage()).Attach(framebuffer, attachment, slice);
    // Name 0 detaches. The framebuffers stay bound between passes, so a target left over from the
    // last pass would otherwise still be drawn into.
    glFramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, 0, 0);
  }

  void DrawInto(const Targets& targets) const {
    const GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    Attach(GL_DRAW_FRAMEBUFFER, outputs[0], targets.Color, targets.Slice);
    Attach(GL_DRAW_FRAMEBUFFER, outputs[1], targets.Normals, 0);
    Attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, targets.Depth, 0);
    // OpenGL ES wants output i to be attachment i or none, hence the fixed order. A count of 1
    // turns the second output off.
    glDrawBuffers(targets.Normals ? 2 : 1, outputs);
    glViewport(0, 0, targets.Color->Width(), targets.Color->Height());
    (targets.Depth ? glEnable : glDisable)(GL_DEPTH_TEST);
  }

  const GlProgram& ProgramFor(const render::Material& material, int pass) {
    if (!material.Shader) {
      throw Error(ErrorKind::InvalidOperation, fmt::format("Material '{}' has no shader", material.Name));
    }
    const std::string defines = DefinesOf(material, pass);
    // Compiles only when the key is new. If compiling throws, nothing is stored and the next draw
    // tries again. Map nodes do not move, so the reference outlasts later insertions.
    return _programs.try_emplace({material.Shader, defines}, _context, *material.Shader, defines).first->second;
  }

  // A property that nobody has set reads as zero.
  void Apply(const render::Material& material, int pass, const Texture* mainTexture) {
    const GlProgram& program = ProgramFor(material, pass);
    program.Use();
    int unit = 0;
    // A program keeps its uniform values between draws, so all of them are set anew; skipping an
    // unset one would show the value of an earlier material.
    for (const auto& [name, location, type] : program.Uniforms()) {
      const render::PropertyBlock& own = material;
      // The material's own value wins over a global of the same name.
      const render::PropertyBlock& values = own.Find(name) ? own : _globals;
      if (type == GL_FLOAT) {
        glUniform1f(location, values.GetFloat(name));
      } else if (type == GL_FLOAT_VEC4) {
        const glm::vec4 vector = values.GetVector(name);
        glUniform4fv(location, 1, &vector.x);
      } else if (type == GL_FLOAT_MAT4) {
        const glm::mat4 matrix = values.GetMatrix(name);
        glUniformMatrix4fv(location, 1, GL_FALSE, &matrix[0].x);
      } else {
        // Any type but the three above is taken for a sampler, and each sampler gets the next
        // texture unit: the first 0, the second 1.
        BindTexture(unit, name == "_MainTex" && mainTexture ? mainTexture : values.GetTexture(name).get());
        glUniform1i(location, unit++);
      }
    }
  }

  void BindTexture(int unit, const Texture* texture) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (texture) return Own<GlTexture>(texture->Storage()).Bind(*texture);
    // The sampler may be of either kind, so both are emptied; otherwise a texture from an earlier
    // draw would be sampled.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  }

  // Shared with the objects made here, which need it for their own destruction. It also serves as
  // the device's identity in Own.
  const std::shared_ptr<const GlContext> _context = std::make_shared<GlContext>();
  // The key holds the shader itself, so its address cannot pass to another shader while the entry
  // exists. Entries stay as long as the device.
  std::map<std::pair<std::shared_ptr<const render::Shader>, std::string>, GlProgram> _programs;
  render::PropertyBlock _globals;
  PFNGLPUSHDEBUGGROUPKHRPROC _pushGroup = nullptr;
  PFNGLPOPDEBUGGROUPKHRPROC _popGroup = nullptr;
};

}  // namespace

std::shared_ptr<render::GraphicsDevice> MakeGlDevice() {
  return std::make_shared<GlDevice>();
}

}  // namespace quillmoor::host
