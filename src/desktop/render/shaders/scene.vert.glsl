// Mesh renderers: the model's vertices to the world, fogged by distance and bent, and lit per vertex:
// the key light and the spot's fall-off (SIMPLE: the whole spot as well; UNLIT: no lighting).
#include "bend.glsl"
#include "lighting.glsl"
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform float uBendOn;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifdef TUBE
out vec2 vPattern;
#endif
out vec4 vColor;
out vec3 vLight;
out float vFog;
out float vFalloff;
uniform vec2 uFog; // start, end
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    float dist = length(world.xyz - uCameraPos);
    vFog = uFog.y > uFog.x ? smoothstep(uFog.x, uFog.y, dist) : 0.0;
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv * uTiling + uOffset;
#ifdef TUBE
    // The wall pattern holds one turn by four plates along.
    vPattern = vec2(vUv.x / uTiling.x, vUv.y * 0.25);
#endif
    vColor = aColor;
#ifndef UNLIT
    vNormal = facingNormal(vWorld, vNormal);
    vLight = keyLight(vNormal);
    vFalloff = spotFalloff(uSpotPos - vWorld);
#ifdef SIMPLE
    vLight += spotLight(vNormal, uSpotPos - vWorld, vFalloff);
#endif
#endif
    gl_Position = uViewProj * vec4(bendPoint(world.xyz, uBendOn), 1.0);
}
