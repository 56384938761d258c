// Scales the scene up to the window with linear filtering, grading (GRADE) and splitting the colours
// toward the edges (ABERRATION) on the way: one variant per need, as every branch would be paid. With
// UNSCALED the pass is drawn at the scene's own size, pixel for pixel, before a plain scale-up: the
// fringes' three reads and the grading then run on a quarter of the pixels when the scene is drawn at
// half the window's size.
in vec2 vUv;
in vec2 vTex;
uniform sampler2D uScene;
uniform vec2 uTexScale;
uniform vec2 uTexMax;       // the centre of the drawn part's last texel: nothing beyond it is sampled
uniform float uAberration;  // 0..1
uniform vec3 uTint;         // white balance of the temperature
uniform float uContrast;    // 1 + contrast / 4
uniform float uSaturation;  // 1 neutral
out vec4 outColor;
void main() {
#if defined(ABERRATION) && defined(UNSCALED)
    // Pixel for pixel: the shifts are rounded to whole texels, read without filtering (the scale-up
    // that follows smooths them).
    vec2 fromCenter = vUv - 0.5;
    vec2 size = vec2(textureSize(uScene, 0));
    ivec2 shift = ivec2(round(fromCenter * (dot(fromCenter, fromCenter) * 0.12 * uAberration) * size));
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = ivec2(size) - 1;
    vec3 c = texelFetch(uScene, at, 0).rgb;
    c.x = texelFetch(uScene, clamp(at - shift, ivec2(0), last), 0).r;
    c.z = texelFetch(uScene, clamp(at + shift, ivec2(0), last), 0).b;
#elif defined(ABERRATION)
    vec2 fromCenter = vUv - 0.5;
    vec2 shift = fromCenter * (dot(fromCenter, fromCenter) * 0.12 * uAberration) * uTexScale;
    vec3 c;
    c.x = texture(uScene, min(vTex - shift, uTexMax)).r;
    c.y = texture(uScene, min(vTex, uTexMax)).g;
    c.z = texture(uScene, min(vTex + shift, uTexMax)).b;
#else
    vec3 c = texture(uScene, min(vTex, uTexMax)).rgb;
#endif
#ifdef GRADE
    c = (c * uTint - 0.5) * uContrast + 0.5;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(luma), c, uSaturation), 0.0, 1.0);
#endif
    outColor = vec4(c, 1.0);
}
