// Mesh renderers: colour × vertex colour (× texture when TEXTURED; × the wall pattern for TUBE), lit,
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
out vec4 outColor;

#ifdef TUBE
// The wall's plates, ribs and guide lights: one turn of the wall by four plates along, at half
// brightness, mipmapped.
uniform sampler2D uPattern;
in vec2 vPattern;
#endif

void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef TUBE
    base.rgb *= texture(uPattern, vPattern).rgb * 2.0;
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
