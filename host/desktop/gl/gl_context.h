#pragma once

#include <EGL/egl.h>

namespace quillmoor::host {

// An OpenGL ES 3 context without a surface: everything is drawn into textures. Main thread only.
class GlContext {
 public:
  // Makes the context current until the end of the scope, then brings back the one that was.
  class Use {
   public:
    explicit Use(const GlContext& context);
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use();

   private:
    const GlContext& _context;
    const EGLContext _previous = eglGetCurrentContext();
    const EGLDisplay _previousDisplay = eglGetCurrentDisplay();
    const EGLSurface _previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface _previousRead = eglGetCurrentSurface(EGL_READ);
  };

  // Throws NotSupported where there is no driver.
  GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

 private:
  EGLDisplay _display;
  EGLContext _context;
};

}  // namespace quillmoor::host
