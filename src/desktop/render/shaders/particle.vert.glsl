// Particles: a camera-facing quad around each particle's centre, bent like the scene.
#include "bend.glsl"
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aSize;
    vWorld = world;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(bendPoint(world, 1.0), 1.0);
}
