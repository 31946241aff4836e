// A mesh whose vertices come from baked position maps.

#include "surface.glsl"

#ifdef VERTEX
uniform sampler2DArray _PositionMap;
uniform float _MaxFrames;

// The vertex's texel in frame 0.
in vec2 _Uv2;
// The time and the map of the present frame, then those of the next. Frame k is at time k / _MaxFrames.
in vec4 _AnimationData;

// The margin keeps a time that was rounded down a little in its own frame.
float FrameAt(float time) {
  return floor(time * _MaxFrames + 0.001);
}

vec4 TexelAt(float time, float map) {
  vec2 size = vec2(textureSize(_PositionMap, 0).xy);
  vec2 uv = _Uv2 + vec2(0.0, FrameAt(time) / _MaxFrames);
  return texelFetch(_PositionMap, ivec3(uv * size, map), 0);
}

vec3 NormalOf(vec4 texel) {
#ifdef USE_NORMALA_ON
  float bits = texel.a * 1024.0;
  float high = floor(bits / 32.0);
  vec2 g = vec2(high, bits - 32.0 * high) / 31.5 * 4.0 - 2.0;
  float d = dot(g, g);
  return normalize(vec3(g * sqrt(max(1.0 - d / 4.0, 0.0)), 1.0 - d / 2.0));
#else
  return _Normal;
#endif
}

void main() {
  vec4 now = TexelAt(_AnimationData.x, _AnimationData.y);
#ifdef USE_INTERPOLATION_ON
  vec4 next = TexelAt(_AnimationData.z, _AnimationData.w);
  float share = max(_AnimationData.x * _MaxFrames - FrameAt(_AnimationData.x), 0.0);
  EmitSurface(mix(now.xyz, next.xyz, share), mix(NormalOf(now), NormalOf(next), share));
#else
  EmitSurface(now.xyz, NormalOf(now));
#endif
}
#endif
