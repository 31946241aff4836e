// A rigid mesh in its vertex colours.

#include "surface.glsl"

#ifdef VERTEX
void main() {
  EmitSurface(_Position, _Normal);
}
#endif
