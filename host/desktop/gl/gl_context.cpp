#include "host/desktop/gl/gl_context.h"

#include <cstdlib>

#include <EGL/eglext.h>
#include <fmt/core.h>

#include "quillmoor/platform/base/error.h"

namespace quillmoor::host {
namespace {

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The driver is not instrumented, so a sanitizer would misjudge its threads: have it start none. This runs before main,
// while changing the environment is still safe.
[[gnu::constructor]] void KeepDriverOnOneThread() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("LP_NUM_THREADS", "0", 1);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}
#endif

[[noreturn]] void Fail(std::string_view step) {
  throw Error(ErrorKind::NotSupported, fmt::format("Cannot {}: EGL error {:#x}", step, eglGetError()));
}

// The display is shared by the whole process and never terminated, since that would end every other context on it.
EGLDisplay OpenDisplay() {
  const EGLDisplay surfaceless = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (eglInitialize(surfaceless, nullptr, nullptr)) return surfaceless;
  const EGLDisplay desktop = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (!eglInitialize(desktop, nullptr, nullptr)) Fail("open a graphics display");
  return desktop;
}

}  // namespace

GlContext::GlContext() : _display(OpenDisplay()) {
  constexpr EGLint kAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  eglBindAPI(EGL_OPENGL_ES_API);
  _context = eglCreateContext(_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kAttributes);
  if (_context == EGL_NO_CONTEXT) Fail("create an OpenGL ES 3 context");
}

GlContext::~GlContext() {
  eglDestroyContext(_display, _context);
}

GlContext::Use::Use(const GlContext& context) : _context(context) {
  if (_previous != context._context) eglMakeCurrent(context._display, EGL_NO_SURFACE, EGL_NO_SURFACE, context._context);
}

GlContext::Use::~Use() {
  if (_previous == _context._context) return;
  eglMakeCurrent(_previous == EGL_NO_CONTEXT ? _context._display : _previousDisplay, _previousDraw, _previousRead,
                 _previous);
}

}  // namespace quillmoor::host
