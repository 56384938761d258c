// Mesh renderers: colour × vertex colour (× texture when TEXTURED; × the wall plates for TUBE), lit,
// plus emission, fogged.
#include "lighting.glsl"
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in float vFog;
in float vFalloff;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec2 uTiling;
out vec4 outColor;

#ifdef TUBE
// Wall plates from the tiled UVs: seams, alternating shades and a bright band every fourth plate
// along the tube, so that the speed reads from the wall.
vec3 tubePattern(vec2 uv) {
    vec2 cell = floor(uv);
    vec2 f = fract(uv);
    // A soft seam along each plate's edges, about a pixel and a half wide however far the plate is.
    vec2 edge = clamp(min(f, 1.0 - f) / (fwidth(uv) * 1.5 + 0.02), 0.0, 1.0);
    edge *= edge * (3.0 - 2.0 * edge);
    float seam = mix(0.35, 1.0, edge.x * edge.y);
    float shade = fract((cell.x + cell.y) * 0.5) < 0.25 ? 1.0 : 0.82;
    float band = fract(cell.y * 0.25) < 0.125 ? 1.25 : 1.0;
    return vec3(seam * shade * band);
}
#endif

void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef TUBE
    base.rgb *= tubePattern(vUv);
#endif
#if defined(UNLIT)
    vec3 lit = base.rgb;
#elif defined(SIMPLE)
    vec3 lit = base.rgb * vLight;
#else
    // The vertex normals are unit; between them they shorten by a hair, too little to renormalize for.
    vec3 lit = base.rgb * (vLight + spotLight(vNormal, uSpotPos - vWorld, vFalloff));
#endif
    lit += uEmission;
    outColor = vec4(mix(lit, uFogColor, vFog), base.w);
}
