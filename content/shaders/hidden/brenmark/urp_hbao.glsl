// Horizon-based ambient occlusion. Pass 0 measures it, pass 1 blurs it along one direction, pass 2 darkens the picture.
// Between the passes, red holds how open a point is and green its distance.

#include "screen.glsl"

#if defined(FRAGMENT) && PASS == 0
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _NoiseTex;
uniform vec4 _UVToView;
uniform vec4 _TargetScale;
uniform vec4 _Input_TexelSize;
uniform vec4 _AO_TexelSize;
uniform float _Radius;
uniform float _MaxRadiusPixels;
uniform float _AngleBias;
uniform float _NegInvRadius2;
uniform float _AOmultiplier;

const int kDirections = 8;
const int kSteps = 4;

// What turns _UVToView's slopes into lengths at that distance.
float Spread(float depth) {
#ifdef ORTHOGRAPHIC_PROJECTION
  return _CameraParams.z / _UVToView.w;
#else
  return depth;
#endif
}

ivec2 PixelAt(vec2 at) {
  return clamp(ivec2(at * vec2(ScreenSize())), ivec2(0), ScreenSize() - 1);
}

// Taken at the pixel's centre, where its depth was measured, so that a plane stays flat. In this space y points down.
vec3 PositionAt(ivec2 pixel) {
  float depth = EyeDepth(StoredDepth(clamp(pixel, ivec2(0), ScreenSize() - 1)));
  vec2 centre = (vec2(pixel) + 0.5) / vec2(ScreenSize());
  return vec3((centre * _UVToView.xy + _UVToView.zw) * Spread(depth), depth);
}

// The step to the neighbour on either side that is more likely to lie on the same surface.
vec3 SurfaceStep(ivec2 pixel, vec3 position, ivec2 axis) {
  vec3 ahead = PositionAt(pixel + axis) - position;
  vec3 behind = position - PositionAt(pixel - axis);
  if (any(lessThan(pixel - axis, ivec2(0)))) return ahead;
  if (any(greaterThanEqual(pixel + axis, ScreenSize()))) return behind;
  return abs(ahead.z) < abs(behind.z) ? ahead : behind;
}

vec3 NormalAt(ivec2 pixel, vec3 position) {
#ifdef NORMALS_RECONSTRUCT
  return normalize(cross(SurfaceStep(pixel, position, ivec2(1, 0)), SurfaceStep(pixel, position, ivec2(0, 1))));
#else
  return texelFetch(_CameraNormalsTexture, pixel, 0).xyz * vec3(1.0, -1.0, 1.0);
#endif
}

float OcclusionBy(vec3 offset, vec3 normal) {
  float distance2 = max(dot(offset, offset), 1e-8);
  float rise = dot(normal, offset) * inversesqrt(distance2);
  return clamp(rise - _AngleBias, 0.0, 1.0) * clamp(distance2 * _NegInvRadius2 + 1.0, 0.0, 1.0);
}

void main() {
  vec2 at = uv * _TargetScale.xy;
  ivec2 pixel = PixelAt(at);
  vec3 position = PositionAt(pixel);
  outColor = vec4(1.0, position.z, 0.0, 1.0);
  if (StoredDepth(pixel) == 1.0) return;

  vec3 normal = NormalAt(pixel, position);
  vec2 noise = texture(_NoiseTex, uv * _AO_TexelSize.zw / 4.0).rg;
  float stride = min(_Radius / Spread(position.z), _MaxRadiusPixels) / float(kSteps + 1);
  float occlusion = 0.0;
  for (int d = 0; d < kDirections; ++d) {
    float angle = (float(d) + noise.x) * 6.2831853 / float(kDirections);
    vec2 direction = vec2(cos(angle), sin(angle)) * _Input_TexelSize.xy;
    for (int s = 0; s < kSteps; ++s) {
      ivec2 other = PixelAt(at + direction * (1.0 + (float(s) + noise.y) * stride));
      occlusion += OcclusionBy(PositionAt(other) - position, normal);
    }
  }
  outColor.r = clamp(1.0 - occlusion * _AOmultiplier / float(kDirections * kSteps), 0.0, 1.0);
}

#elif defined(FRAGMENT) && PASS == 1
uniform vec4 _BlurDeltaUV;
uniform float _BlurSharpness;

#if defined(BLUR_RADIUS_4)
const int kRadius = 4;
#elif defined(BLUR_RADIUS_3)
const int kRadius = 3;
#elif defined(BLUR_RADIUS_2)
const int kRadius = 2;
#elif defined(BLUR_RADIUS_1)
const int kRadius = 1;
#else
const int kRadius = 0;
#endif

void main() {
  float depth = texture(_MainTex, uv).g;
  float sum = 0.0;
  float total = 0.0;
  for (int i = -kRadius; i <= kRadius; ++i) {
    // The target repeats, and the far side of the screen is no neighbour.
    vec2 other = texture(_MainTex, clamp(uv + float(i) * _BlurDeltaUV.xy, 0.0, 0.99999)).rg;
    float away = float(i) / float(kRadius + 1);
    float gap = (other.g - depth) * _BlurSharpness;
    float weight = exp2(-2.0 * away * away - gap * gap);
    sum += other.r * weight;
    total += weight;
  }
  outColor = vec4(sum / total, depth, 0.0, 1.0);
}

#elif defined(FRAGMENT)
uniform sampler2D _HBAOTex;
uniform vec4 _AOColor;
uniform float _Intensity;
uniform float _MultiBounceInfluence;

// A fit of how much light a bright surface throws back into its own creases.
vec3 WithBounces(float open, vec3 albedo) {
  vec3 a = 2.0404 * albedo - 0.3324;
  vec3 b = -4.7951 * albedo + 0.6417;
  vec3 c = 2.7552 * albedo + 0.6903;
  return clamp(((open * a + b) * open + c) * open, open, 1.0);
}

void main() {
  vec4 scene = texture(_MainTex, uv);
  float open = pow(texture(_HBAOTex, uv).r, _Intensity);
  vec3 light = vec3(open);
#ifdef MULTIBOUNCE
  light = mix(light, WithBounces(open, scene.rgb), _MultiBounceInfluence);
#endif
  vec3 shade = mix(_AOColor.rgb, vec3(1.0), light);
#ifdef DEBUG_AO
  outColor = vec4(shade, 1.0);
#else
  outColor = vec4(scene.rgb * shade, scene.a);
#endif
}
#endif
