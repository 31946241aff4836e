// What the full-screen shaders share: one triangle that covers the target, and the camera's depth.

#ifdef VERTEX
out vec2 uv;

void main() {
  uv = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#else
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
// The near and far planes, the orthographic size (0 in perspective) and the aspect.
uniform vec4 _CameraParams;

in vec2 uv;
out vec4 outColor;

ivec2 ScreenSize() {
  return textureSize(_CameraDepthTexture, 0);
}

// From 0 at the near plane to 1 at the far one. Across any flat surface it changes evenly from pixel to pixel.
float StoredDepth(ivec2 pixel) {
  return texelFetch(_CameraDepthTexture, pixel, 0).r;
}

// The distance along the camera's axis.
float EyeDepth(float stored) {
  float near = _CameraParams.x;
  float far = _CameraParams.y;
  return _CameraParams.z > 0.0 ? mix(near, far, stored) : near * far / mix(far, near, stored);
}
#endif
