// Draws a line along the near side of every step in depth.

#include "screen.glsl"

#ifdef FRAGMENT
// As a share of the screen's height.
uniform float _LineThickness;
uniform vec4 _LineColor;
uniform float _Aspect;
uniform float _DepthFactor;

// How far the pixel stands out from the flat surface through its two neighbours, as a share of its distance.
float Prominence(ivec2 pixel, ivec2 reach) {
  float between = EyeDepth((StoredDepth(pixel - reach) + StoredDepth(pixel + reach)) / 2.0);
  return between / EyeDepth(StoredDepth(pixel)) - 1.0;
}

void main() {
  vec2 size = vec2(ScreenSize());
  ivec2 pixel = ivec2(uv * size);
  ivec2 reach = max(ivec2(round(_LineThickness * vec2(1.0 / _Aspect, 1.0) * size)), 1);
  reach = min(reach, min(pixel, ScreenSize() - 1 - pixel));

  float prominence = max(Prominence(pixel, ivec2(reach.x, 0)), Prominence(pixel, ivec2(0, reach.y)));
  float line = smoothstep(0.01, 0.02, prominence * _DepthFactor) * _LineColor.a;
  vec4 scene = texture(_MainTex, uv);
  outColor = vec4(mix(scene.rgb, _LineColor.rgb, line), scene.a);
}
#endif
