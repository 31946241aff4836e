#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "quillmoor/platform/base/bitmap.h"
#include "quillmoor/platform/base/error.h"

// Ownership of what SDL hands out. For this folder's sources only.

namespace quillmoor::host {

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

[[noreturn]] inline void ThrowSdlError(const std::string& action) {
  throw Error(ErrorKind::Io, "Cannot " + action + ": " + SDL_GetError());
}

template <class T>
Owned<T> Own(T* made, void (*release)(T*), const std::string& action) {
  if (!made) ThrowSdlError(action);
  return {made, release};
}

// A surface over the picture's own memory, in which SDL takes the first row for the top one.
inline Owned<SDL_Surface> SurfaceOver(Bitmap& picture) {
  return Own(SDL_CreateRGBSurfaceWithFormatFrom(picture.Pixels().data(), picture.Width(), picture.Height(), 32,
                                                picture.Width() * 4, SDL_PIXELFORMAT_RGBA32),
             SDL_FreeSurface, "make a surface");
}

}  // namespace quillmoor::host
