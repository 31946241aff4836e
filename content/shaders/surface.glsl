// What the mesh shaders share: placing a vertex, and lighting by one sun and an even sky.

#ifdef VERTEX
uniform mat4 _ViewMatrix;
uniform mat4 _ProjectionMatrix;

in vec3 _Position;
in vec3 _Normal;
in vec4 _VertexColor;
in mat4 _LocalToWorld;

out vec3 worldNormal;
out vec3 viewNormal;
out vec4 albedo;

void EmitSurface(vec3 position, vec3 normal) {
  // The cofactors turn normals rightly under a per-axis scale, and need no division.
  mat3 axes = mat3(_LocalToWorld);
  worldNormal = mat3(cross(axes[1], axes[2]), cross(axes[2], axes[0]), cross(axes[0], axes[1])) * normal;
  viewNormal = mat3(_ViewMatrix) * worldNormal;
  albedo = _VertexColor;
  gl_Position = _ProjectionMatrix * (_ViewMatrix * (_LocalToWorld * vec4(position, 1.0)));
}
#else
in vec3 worldNormal;
in vec3 viewNormal;
in vec4 albedo;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

const vec3 kToSun = normalize(vec3(0.45, 0.8, -0.25));

void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(worldNormal), kToSun), 0.0);
  outColor = vec4(albedo.rgb * light, albedo.a);
  outNormal = vec4(normalize(viewNormal), 0.0);
}
#endif
