/*
 * Holds the GLSL text that draws the scene, its bloom and the UI, as string literals joined at
 * compile time with the two shared macros. A vertex body and a fragment body link when the ins of
 * the second match the outs of the first in name and type, so a varying has to change on both
 * sides at once. Attribute locations are fixed in the text and the vertex buffers have to follow
 * them. Meshes, particles and lines fade with their distance from uEye between the two ends of
 * uFog; sky and stars take no fog. Additive output is already multiplied by its strength, while UI
 * shapes and text keep colour and alpha apart.
 */
#include "platform/desktop/Shaders.h"

namespace starvane::shaders {

// Shared lighting and fog uniforms of the scene pass.
#define SCENE_UNIFORMS        \
  "uniform mat4 uViewProj;\n" \
  "uniform vec3 uEye;\n"      \
  "uniform vec3 uFogColor;\n" \
  "uniform vec2 uFog;\n" /* start, end */

// What both mesh fragment programs read and write, and the rim glow both start from.
#define MESH_SURFACE                           \
  "in vec3 vWorld;\n"                          \
  "in vec3 vNormal;\n"                         \
  "in vec4 vBase;\n"                           \
  "in vec3 vEmissive;\n"                       \
  "layout(location = 0) out vec4 fragColor;\n" \
  "float Rim(vec3 n, vec3 v) {\n"              \
  "  float r = 1.0 - max(dot(n, v), 0.0);\n"   \
  "  return r * r * r;\n"                      \
  "}\n"

// iRow0 to iRow2 are the rows of a 3x4 matrix, with the translation in w. Scaling x by 2 turns the
// normal (1,1,0) into (1,2,0), which is still perpendicular to the stretched tangent (2,-1,0). The
// result is not unit length, so the fragment side normalises it. Vertex alpha scales only the
// emissive part; opacity comes from iBase.a. vLit arrives as an interpolated float, which is why
// it is compared with 0.5 and 1.5 and not tested for equality.
const char* kMeshVertex = SCENE_UNIFORMS R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iBase;
layout(location = 7) in vec4 iEmissive;  // rgb emissive, w: 0 unlit, 1 lit, 2 lit by its own light
out vec3 vWorld;
out vec3 vNormal;
out vec4 vBase;
out vec3 vEmissive;
out float vLit;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  // Cofactor matrix: normals stay perpendicular under non-uniform scale.
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  vNormal = aNormal.x * cross(c1, c2) + aNormal.y * cross(c2, c0) + aNormal.z * cross(c0, c1);
  vBase = vec4(iBase.rgb * aColor.rgb, iBase.a);
  vEmissive = iEmissive.rgb * aColor.rgb * aColor.a;
  vLit = iEmissive.w;
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* kMeshFragment = SCENE_UNIFORMS MESH_SURFACE R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
uniform int uBlend;  // 0 opaque, 1 alpha, 2 additive
in float vLit;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  float rim = Rim(n, v);
  vec3 color = vBase.rgb;
  if (vLit > 0.5) {
    vec3 l = -normalize(uLightDir);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float spec = max(dot(n, h), 0.0);
    spec *= spec;
    spec *= spec;
    spec *= spec;
    spec *= spec;  // ^16: a broad, cheap highlight
    spec *= 0.25;
    vec3 lightColor = uLightColor;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 rimColor = uRimColor;
    if (vLit > 1.5) {
      // Neutral, slightly cool: the environment's tint does not reach it.
      lightColor = vec3(0.95, 0.97, 1.0);
      ambient = mix(vec3(0.05, 0.06, 0.08), vec3(0.2, 0.24, 0.3), n.y * 0.5 + 0.5);
      rimColor = vec3(0.3, 0.75, 0.9);
    }
    color = vBase.rgb * (ambient + lightColor * diffuse) + lightColor * spec + rimColor * rim * 0.6;
  }
  color += vEmissive;
  float glow = clamp(max(vEmissive.r, max(vEmissive.g, vEmissive.b)), 0.0, 1.0);
  float fog = smoothstep(uFog.x, uFog.y, dist);
  if (uBlend == 2) {
    // Additive shells (shields, force fields): brightest at the rim.
    float shell = vBase.a * (0.25 + 1.6 * rim) * (1.0 - fog);
    fragColor = vec4(color * shell, glow * shell);
    return;
  }
  color = mix(color, uFogColor, fog);
  // Opaque surfaces write alpha 1: the output keeps it without a masked (read-back) write.
  fragColor = vec4(color, uBlend == 1 ? vBase.a : 1.0);
}
)";

// The same light worked out at the corners and spread across the triangles: for the Low level, where
// the software rasteriser would otherwise light every pixel of the big surfaces (the hangar's deck).
const char* kMeshVertexLit = SCENE_UNIFORMS R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
uniform int uBlend;  // 0 opaque, 1 alpha, 2 additive
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iBase;
layout(location = 7) in vec4 iEmissive;  // rgb emissive, w: 0 unlit, 1 lit, 2 lit by its own light
out vec4 vColor;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  vec3 n = normalize(aNormal.x * cross(c1, c2) + aNormal.y * cross(c2, c0) + aNormal.z * cross(c0, c1));
  vec3 base = iBase.rgb * aColor.rgb;
  vec3 emissive = iEmissive.rgb * aColor.rgb * aColor.a;
  vec3 toEye = uEye - world;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  float rim = 1.0 - max(dot(n, v), 0.0);
  rim = rim * rim * rim;
  vec3 color = base;
  if (iEmissive.w > 0.5) {
    vec3 l = -normalize(uLightDir);
    float diffuse = max(dot(n, l), 0.0);
    float spec = max(dot(n, normalize(l + v)), 0.0);
    spec *= spec;
    spec *= spec;
    spec *= spec;
    spec *= spec;
    spec *= 0.25;
    vec3 lightColor = uLightColor;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 rimColor = uRimColor;
    if (iEmissive.w > 1.5) {
      lightColor = vec3(0.95, 0.97, 1.0);
      ambient = mix(vec3(0.05, 0.06, 0.08), vec3(0.2, 0.24, 0.3), n.y * 0.5 + 0.5);
      rimColor = vec3(0.3, 0.75, 0.9);
    }
    color = base * (ambient + lightColor * diffuse) + lightColor * spec + rimColor * rim * 0.6;
  }
  color += emissive;
  float glow = clamp(max(emissive.r, max(emissive.g, emissive.b)), 0.0, 1.0);
  float fog = smoothstep(uFog.x, uFog.y, dist);
  if (uBlend == 2) {
    float shell = iBase.a * (0.25 + 1.6 * rim) * (1.0 - fog);
    vColor = vec4(color * shell, glow * shell);
  } else {
    vColor = vec4(mix(color, uFogColor, fog), uBlend == 1 ? iBase.a : 1.0);
  }
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Partner of kMeshVertexLit: light, fog and the blend mode are already worked into vColor at the
// corners, so nothing may be applied again here. A highlight that falls between the corners of a
// large triangle is lost.
const char* kMeshFlatFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Additive shells that take no light (shield bubbles, force-field panes, glows): the mesh shader's
// additive path alone. A software rasteriser runs both sides of a branch, so lighting costs even
// where it is not used.
const char* kMeshShellFragment = SCENE_UNIFORMS MESH_SURFACE R"(
void main() {
  vec3 toEye = uEye - vWorld;
  float dist = length(toEye);
  float rim = Rim(normalize(vNormal), toEye / max(dist, 1e-4));
  vec3 color = vBase.rgb + vEmissive;
  float glow = clamp(max(vEmissive.r, max(vEmissive.g, vEmissive.b)), 0.0, 1.0);
  float fog = smoothstep(uFog.x, uFog.y, dist);
  float shell = vBase.a * (0.25 + 1.6 * rim) * (1.0 - fog);
  fragColor = vec4(color * shell, glow * shell);
}
)";

// Six vertices make one particle without a corner buffer: gl_VertexID % 6 picks the corners of two
// triangles that share the diagonal from (-1,-1) to (1,1). Size is the full width, hence the
// halves. With size 0.2, speed 10 and stretch 0.05, len is 0.5, above 0.1, so the quad becomes a
// streak from 0.6 behind the particle to 0.1 ahead of it. That test also keeps a zero speed away
// from the division. When the view runs along the velocity the cross product vanishes, and
// uCamRight gives the width instead.
const char* kParticleVertex = SCENE_UNIFORMS R"(
uniform vec3 uCamRight;
uniform vec3 uCamUp;
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iVelStretch;
out vec2 vUv;
out vec4 vColor;
out float vStreak;
void main() {
  int id = gl_VertexID % 6;
  vec2 corner = vec2((id == 1 || id == 2 || id == 4) ? 1.0 : -1.0, (id == 2 || id == 4 || id == 5) ? 1.0 : -1.0);
  vec3 p = iPosSize.xyz;
  float size = iPosSize.w;
  vec3 vel = iVelStretch.xyz;
  float speed = length(vel);
  float len = iVelStretch.w * speed;
  vec3 world;
  if (len > size * 0.5) {
    // A spark: a streak trailing behind the particle along its velocity.
    vec3 dir = vel / speed;
    vec3 side = cross(dir, uEye - p);
    float sl = length(side);
    side = sl > 1e-5 ? side / sl : uCamRight;
    world = p - dir * (len * 0.5) + dir * corner.y * (len * 0.5 + size * 0.5) + side * corner.x * size * 0.5;
    vStreak = 1.0;
  } else {
    world = p + (uCamRight * corner.x + uCamUp * corner.y) * size * 0.5;
    vStreak = 0.0;
  }
  vUv = corner;
  float fog = smoothstep(uFog.x, uFog.y, length(uEye - p));
  vColor = vec4(iColor.rgb, iColor.a * (1.0 - fog));
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A round particle is cut off at the unit circle. A streak weighs its long axis by only 0.15, so
// its centre line still has f = 0.85 at the ends and is not cut there. At the centre the strength
// is 1.35 times the alpha and the colour is 45% white; at d2 = 0.25 the strength falls to about
// 0.58. Colour leaves multiplied by a, so the blend must not multiply by alpha again.
const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vStreak;
layout(location = 0) out vec4 fragColor;
void main() {
  float d2 = vStreak > 0.5 ? vUv.x * vUv.x * 1.0 + vUv.y * vUv.y * 0.15 : dot(vUv, vUv);
  if (d2 >= 1.0) discard;
  float f = 1.0 - d2;
  float core = f * f * f * f;
  float a = (core + f * 0.35) * vColor.a;
  // Hot centres run to white.
  vec3 c = mix(vColor.rgb, vec3(1.0), core * core * 0.45);
  fragColor = vec4(c * a, a);
}
)";

// Vertices come in world space and already spread to the line's width, as nothing here widens
// them. The w of aPosAcross is the position across the line and not a homogeneous coordinate, so
// the projection puts 1.0 in its place.
const char* kLineVertex = SCENE_UNIFORMS R"(
layout(location = 0) in vec4 aPosAcross;
layout(location = 1) in vec4 aColor;
out float vAcross;
out vec4 vColor;
void main() {
  vAcross = aPosAcross.w;
  float fog = smoothstep(uFog.x, uFog.y, length(uEye - aPosAcross.xyz));
  vColor = vec4(aColor.rgb, aColor.a * (1.0 - fog));
  gl_Position = uViewProj * vec4(aPosAcross.xyz, 1.0);
}
)";

// vAcross has to run from -1 to 1 between the edges, with 0 on the axis. The core ends at a
// quarter of the half width and the halo reaches zero at the edge, so no hard border shows. On the
// axis the strength is 1.4 + 0.55 = 1.95 times the alpha with 70% white; at x = 0.5 only the
// halo's 0.1375 is left. The output is premultiplied.
const char* kLineFragment = R"(
in float vAcross;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float x = abs(vAcross);
  float core = max(1.0 - x * 4.0, 0.0);
  core *= core;
  float halo = (1.0 - x) * (1.0 - x) * 0.55;
  float a = (core * 1.4 + halo) * vColor.a;
  vec3 c = mix(vColor.rgb, vec3(1.0), core * 0.7);
  fragColor = vec4(c * a, a);
}
)";

// Draws from three vertex ids and no attributes: (-1,-1), (3,-1) and (-1,3) make one triangle that
// covers the screen, and clipping leaves vUv at 0 to 1 over the visible part. A single triangle
// has no diagonal seam where pixels would be shaded twice. Depth is 1, the far plane.
const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Directions are projected with w = 0, so a translation in the matrix has no effect, and xyww
// makes the depth exactly 1 after the division. The depth test has to let 1 pass or the sky
// disappears. uTurn rotates about the y axis, and the third density darkens by up to 35%. The edge
// darkening is 0.78 in a screen corner and 0.89 at the middle of an edge; the floor on w keeps
// vertices behind the camera from dividing by zero or a negative number.
const char* kSkyVertex = R"(
uniform mat4 uViewRotProj;
uniform float uTurn;
uniform vec3 uBase;
uniform vec3 uTintA;
uniform vec3 uTintB;
uniform float uIntensity;
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec3 aDensity;  // two tints' clouds, dust
out vec3 vColor;
void main() {
  float c = cos(uTurn), s = sin(uTurn);
  vec3 d = vec3(c * aDir.x - s * aDir.z, aDir.y, s * aDir.x + c * aDir.z);
  vec3 col = uBase * (0.85 + 0.15 * aDir.y) + (uTintA * aDensity.r + uTintB * aDensity.g) * uIntensity;
  vColor = col * (1.0 - aDensity.b * 0.35);
  gl_Position = (uViewRotProj * vec4(d, 0.0)).xyww;
  // Darker towards the screen's edges (interpolated per vertex: smooth and free).
  vec2 q = gl_Position.xy / max(gl_Position.w, 1e-4);
  vColor *= 1.0 - 0.22 * clamp(dot(q, q) * 0.5, 0.0, 1.0);
}
)";

// Takes the vec3 vColor of kSkyVertex, where all the shading has been done, and writes it as
// opaque.
const char* kBackdropFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The layer number is truncated to an int and picks one angle of uTurn, so it must be a whole
// number. Twinkle swings between 0.5 and 1.0. Its phase comes from the direction before the turn,
// so it stays with the star while the layer drifts and differs between neighbours. Depth is forced
// to 1 as for the sky. The size is kept at one pixel or more so small stars do not drop out;
// desktop GL honours gl_PointSize only with GL_PROGRAM_POINT_SIZE enabled.
const char* kStarVertex = R"(
uniform mat4 uViewRotProj;
uniform vec3 uTurn;        // drift angle per layer
uniform float uTime;
uniform float uPointScale;
layout(location = 0) in vec4 aDirLayer;  // unit direction, layer 0..2
layout(location = 1) in vec4 aColorSize; // rgb tint, size in pixels at 720 lines
out vec3 vColor;
void main() {
  int layer = int(aDirLayer.w);
  float a = layer == 0 ? uTurn.x : (layer == 1 ? uTurn.y : uTurn.z);
  float c = cos(a), s = sin(a);
  vec3 d = aDirLayer.xyz;
  // Stars stream slowly past: each layer turns about the lateral axis at its own rate.
  d = vec3(d.x, c * d.y - s * d.z, s * d.y + c * d.z);
  vec4 p = uViewRotProj * vec4(d, 0.0);
  gl_Position = p.xyww;
  float twinkle = 0.75 + 0.25 * sin(uTime * (1.3 + aColorSize.w) + dot(aDirLayer.xyz, vec3(91.0, 57.0, 33.0)));
  vColor = aColorSize.rgb * twinkle;
  gl_PointSize = max(aColorSize.w * uPointScale, 1.0);
}
)";

// Rounds the square point. The falloff is down to exp(-4), about 0.018, at the cut, so the discard
// leaves no visible rim. Alpha 0 lets additive or premultiplied blending add the light without
// covering what lies behind.
const char* kStarFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec2 q = gl_PointCoord * 2.0 - 1.0;
  float d2 = dot(q, q);
  if (d2 >= 1.0) discard;
  float a = exp(-d2 * 4.0);
  fragColor = vec4(vColor * a, 0.0);
}
)";

// uTexel is one texel of the source, which needs linear filtering: when vUv falls on a texel
// corner, each tap averages 2x2 texels. The weight scales the whole colour by its brightest
// channel and so keeps the hue. With a threshold of 0.6, a brightness of 0.8 is halfway and counts
// by 0.5. The threshold has to stay below 1, since smoothstep is undefined when its edges meet.
const char* kBloomExtractFragment = R"(
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;  // 0: plain downsample
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  // Four bilinear taps cover a 4x4 block: a smooth downsample of the bright pixels only.
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2((i & 1) == 0 ? -1.0 : 1.0, (i & 2) == 0 ? -1.0 : 1.0) * uTexel;
    vec3 c = texture(uSource, vUv + o).rgb;
    float bright = max(c.r, max(c.g, c.b));
    sum += c * (uThreshold > 0.0 ? smoothstep(uThreshold, 1.0, bright) : 1.0);
  }
  fragColor = vec4(sum * 0.25, 1.0);
}
)";

// Blurs along uStep only, so a round blur takes one pass per axis, each reading a texture other
// than its target. The offsets fall between two texels so that linear filtering weighs both in one
// fetch; with nearest filtering the kernel would be wrong. The weights add up to 1 (0.227 + 2 *
// 0.316 + 2 * 0.070), which keeps the brightness unchanged.
const char* kBlurFragment = R"(
uniform sampler2D uSource;
uniform vec2 uStep;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  // 9-tap Gaussian from 5 bilinear fetches.
  vec3 c = texture(uSource, vUv).rgb * 0.2270270;
  c += texture(uSource, vUv + uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv - uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv + uStep * 3.2307692).rgb * 0.0702703;
  c += texture(uSource, vUv - uStep * 3.2307692).rgb * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// Copies the scene's colour and drops its alpha, because additive shells store their glow there
// and it must not reach the output as transparency. Bloom is not part of this step; the tile
// program adds it.
const char* kCompositeFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// Reads both blurs at the same normalised position, so the two textures may differ in size. The
// weights are not normalised: two inputs of 1 give 2.3, and the far one counts almost twice as
// much as the near one.
const char* kBloomCombineFragment = R"(
uniform sampler2D uNear;
uniform sampler2D uFar;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uNear, vUv).rgb * 0.8 + texture(uFar, vUv).rgb * 1.5, 1.0); }
)";

// The bloom is added only over the screen tiles that can glow (the rest of the frame costs nothing).
const char* kBloomTileVertex = R"(
layout(location = 0) in vec2 aPos;  // 0..1 over the output
out vec2 vUv;
void main() {
  vUv = aPos;
  gl_Position = vec4(aPos * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Meant for additive blending, where alpha 0 leaves the target's alpha alone. vUv equals the
// position on the output, so a tile samples just its own part of the bloom. Tiles have to cover
// the blur's spread as well as its source, or the glow ends at a straight tile edge.
const char* kBloomTileFragment = R"(
uniform sampler2D uBloom;
uniform float uStrength;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uBloom, vUv).rgb * uStrength, 0.0); }
)";

// Maps pixels to clip space with y upwards: on a 1080 wide screen x = 540 becomes 0. The three UI
// fragment programs share this layout, but only the shape program reads the outline and shape
// values. Those must be equal at all corners of a rectangle, since they are interpolated.
const char* kUiVertex = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;      // pixels, origin bottom-left
layout(location = 1) in vec2 aLocal;    // pixels from the rectangle's centre (shapes), or texture uv
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aShape;    // half size x, y, corner radius, outline width
out vec2 vLocal;
out vec4 vColor;
out vec4 vOutline;
out vec4 vShape;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vOutline = aOutline;
  vShape = aShape;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per kind of UI item: a software rasteriser would run every kind's path (both texture
// fetches and the rounded-rectangle distance) for every pixel of a single branching shader.
const char* kUiShapeFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec4 vOutline;
in vec4 vShape;
layout(location = 0) out vec4 fragColor;
void main() {
  // Signed distance to a rounded rectangle: crisp anti-aliased edges and outlines at any size.
  vec2 half_ = vShape.xy;
  float r = min(vShape.z, min(half_.x, half_.y));
  vec2 q = abs(vLocal) - (half_ - vec2(r));
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float fill = clamp(0.5 - dist, 0.0, 1.0);
  if (vShape.w > 0.0) {
    float inner = clamp(0.5 - (dist + vShape.w), 0.0, 1.0);
    float edge = fill - inner;
    vec4 o = vec4(vOutline.rgb, vOutline.a * edge);
    vec4 f = vec4(vColor.rgb, vColor.a * inner);
    float a = o.a + f.a * (1.0 - o.a);
    fragColor = vec4(a > 0.0 ? (o.rgb * o.a + f.rgb * f.a * (1.0 - o.a)) / a : f.rgb, a);
    return;
  }
  fragColor = vec4(vColor.rgb, vColor.a * fill);
}
)";

// The atlas has a single channel, so coverage is read from red and scales only alpha. Colour stays
// unmultiplied, as in the shape program, and both can use the same blend function.
const char* kUiTextFragment = R"(
uniform sampler2D uAtlas;
in vec2 vLocal;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vLocal).r); }
)";

// The tint multiplies all four channels, so opaque white draws the sprite unchanged and a lower
// tint alpha fades it.
const char* kUiSpriteFragment = R"(
uniform sampler2D uSprites;
in vec2 vLocal;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uSprites, vLocal) * vColor; }
)";

}  // namespace starvane::shaders
