// Engine-internal: GLSL sources. Written to the common subset of GLSL 3.30 and GLSL ES 3.00 so a
// WebGL2 build only swaps the version line.
#pragma once
#include <string>

namespace engine::internal::shaders {

// GLSL accepts #version only at the very start of a source, so complete shaders here begin with
// this string. The ES variant adds default precisions because ES fragment shaders have none for
// float.
inline std::string Prefix() {
#ifdef __EMSCRIPTEN__
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
  return "#version 330 core\n";
#endif
}

// The normal matrix arrives as its own three columns, so the shader computes no inverse. Normals
// may leave here at any length; LitFragment normalizes them after interpolation. The caller's
// attribute setup must match these locations.
inline std::string SceneVertex() {
  return Prefix() + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vUv = aUv * uTexScale;
  vColor = iColor;
  vEmission = iEmission;
  gl_Position = uViewProj * world;
}
)";
}

// What the scene vertex shader hands on; every scene fragment shader takes all of it.
inline std::string SceneInputs() {
  // The leading newline ends the #define NUM_POINT line that LitFragment puts right before this
  // text; without it the precision statement would become part of the macro.
  return R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;)";
}

/// Lit surfaces for a fixed number of lights: constant loop bounds let the compiler unroll the
/// loops, which software rasterizers need to stay fast.
inline std::string LitFragment(int dirCount, int pointCount) {
  // A count of zero drops its uniform array and loop, since GLSL has no zero-length arrays.
  // Directional vectors point away from the light and must be unit length, as only the normal is
  // normalized. A point light fades to nothing at its range: at half range fall is 0.75 and atten
  // is 0.5625 / 2, about 0.28. Emission is added after lighting, so it shows in the dark. Fog
  // comes last: density 1 at distance 50 mixes in 1 - exp(-1), about 63%.
  return Prefix() + "#define NUM_DIR " + std::to_string(dirCount) + "\n#define NUM_POINT " +
         std::to_string(pointCount) + SceneInputs() + R"(
uniform sampler2D uTex;
uniform int uUnlit;
uniform vec3 uSky;
uniform vec3 uEquator;
uniform vec3 uGround;
uniform float uAmbientIntensity;
uniform vec4 uFog;
uniform vec3 uCamPos;
#if NUM_DIR > 0
uniform vec3 uDirDir[NUM_DIR];
uniform vec3 uDirColor[NUM_DIR];
#endif
#if NUM_POINT > 0
uniform vec4 uPointPosRange[NUM_POINT];
uniform vec3 uPointColor[NUM_POINT];
#endif
out vec4 fragColor;
void main() {
  vec4 base = vColor * texture(uTex, vUv);
  vec3 rgb = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    // Three-colour ambient: sky above, equator at the horizon, ground below.
    vec3 amb = n.y >= 0.0 ? mix(uEquator, uSky, n.y) : mix(uEquator, uGround, -n.y);
    vec3 light = amb * uAmbientIntensity;
#if NUM_DIR > 0
    for (int i = 0; i < NUM_DIR; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
#endif
#if NUM_POINT > 0
    for (int i = 0; i < NUM_POINT; ++i) {
      vec3 d = uPointPosRange[i].xyz - vWorld;
      float dist = length(d);
      float r = dist / uPointPosRange[i].w;
      float fall = clamp(1.0 - r * r, 0.0, 1.0);
      float atten = fall * fall / (1.0 + 4.0 * r * r);
      light += uPointColor[i] * atten * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    rgb *= light;
  }
  rgb += vEmission.rgb;
  if (uFog.a > 0.0) {
    float f = 1.0 - exp(-uFog.a * 0.02 * length(vWorld - uCamPos));
    rgb = mix(rgb, uFog.rgb, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";
}

// Alpha 1 marks every covered pixel, whatever the colour's own alpha, and so passes a test like
// CompositeFragment's m.a > 0.5.
inline std::string MaskFragment() {
  return Prefix() + SceneInputs() + R"(
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, 1.0); }
)";
}

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 give p (0,0), (2,0)
// and (0,2), hence clip corners (-1,-1), (3,-1) and (-1,3). vUv runs from 0 to 1 across the
// visible part.
inline std::string FullscreenVertex() {
  return Prefix() + R"(
out vec2 vUv;
void main() {
  // One triangle that covers the viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

inline std::string DownsampleFragment() {
  return Prefix() + R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv + uTexel * vec2(-1.0, -1.0));
  c += texture(uTex, vUv + uTexel * vec2(1.0, -1.0));
  c += texture(uTex, vUv + uTexel * vec2(-1.0, 1.0));
  c += texture(uTex, vUv + uTexel * vec2(1.0, 1.0));
  fragColor = c * 0.25;
}
)";
}

// The four taps are summed, not averaged, so uIntensity 0.25 keeps a flat colour unchanged and
// larger values brighten it up to the clamp at 1. Raising uOffset from 0 to 1 moves the taps from
// 0.5 to 1.5 texels out.
inline std::string BlurFragment() {
  return Prefix() + R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uOffset;
uniform float uIntensity;
out vec4 fragColor;
void main() {
  vec2 o = uTexel * (uOffset + 0.5);
  vec4 c = texture(uTex, vUv + vec2(-o.x, -o.y));
  c += texture(uTex, vUv + vec2(o.x, -o.y));
  c += texture(uTex, vUv + vec2(-o.x, o.y));
  c += texture(uTex, vUv + vec2(o.x, o.y));
  fragColor = min(c * uIntensity, vec4(1.0));
}
)";
}

// uRect is the origin and size of the part to read from both textures: (0.25, 0.25, 0.5, 0.5) maps
// vUv 0..1 onto 0.25..0.75.
inline std::string CompositeFragment() {
  return Prefix() + R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uMask;
uniform sampler2D uGlow;
uniform float uFillAlpha;
uniform vec4 uRect;
out vec4 fragColor;
void main() {
  vec2 uv = uRect.xy + vUv * uRect.zw;
  vec4 m = texture(uMask, uv);
  vec4 g = texture(uGlow, uv);
  // Premultiplied: a faint fill inside the silhouette, the glow around it.
  if (m.a > 0.5) fragColor = vec4(m.rgb * uFillAlpha, uFillAlpha);
  else fragColor = g;
}
)";
}

// Positions use the units of uScreen, with the origin at the bottom left and y up: on 800 x 600,
// (400, 300) lands at the clip-space centre.
inline std::string UiVertex() {
  return Prefix() + R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// With uAlphaClip at 0 nothing is discarded. A discarded pixel leaves the stencil untouched as
// well as the colour, which is what cuts a mask to the sprite's shape.
inline std::string UiFragment() {
  return Prefix() + R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaClip;  // stencil mask shapes: the sprite's clear pixels are not part of them
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTex, vUv);
  if (fragColor.a < uAlphaClip) discard;
}
)";
}

}  // namespace engine::internal::shaders
