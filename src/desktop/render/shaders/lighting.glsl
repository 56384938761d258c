// Key light and the camera's spot. Written without branches and divisions by uniforms: software
// rasterizers run both sides of every branch, so the spot's range and cone come as precomputed
// factors, and an unlit spot has a zero colour. What varies slowly over a surface (the side it is seen
// from, the key light, the spot's fall-off with distance) is lit per vertex; per pixel only the spot's
// cone and its angle to the surface, which a round, sharp-edged lit patch needs.
uniform vec3 uAmbient;
uniform vec3 uKeyDir;      // toward the light
uniform vec3 uKeyColor;
uniform vec3 uSpotPos;
uniform vec3 uSpotDir;     // the way the spot shines
uniform vec3 uSpotColor;   // zero when there is no spot
uniform float uSpotCos;    // cosine of the half cone
uniform float uSpotConeScale; // 1 / the width of the cone's soft edge in cosine
uniform float uSpotInvRange;
uniform vec3 uCameraPos;
// Every surface is lit from the side we see.
vec3 facingNormal(vec3 world, vec3 n) {
    return dot(n, uCameraPos - world) < 0.0 ? -n : n;
}
vec3 keyLight(vec3 n) {
    float facing = dot(n, uKeyDir);
    return uAmbient + uKeyColor * (max(facing, 0.0) * 0.85 + 0.15 * (facing * 0.5 + 0.5));
}
float spotFalloff(vec3 toSpot) {
    float r = length(toSpot) * uSpotInvRange;
    return clamp((1.0 - r) * 5.0, 0.0, 1.0) / (1.0 + 25.0 * r * r);
}
vec3 spotLight(vec3 n, vec3 toSpot, float falloff) {
    float inv = inversesqrt(max(dot(toSpot, toSpot), 1e-8));
    float cone = clamp((dot(toSpot, -uSpotDir) * inv - uSpotCos) * uSpotConeScale, 0.0, 1.0);
    cone *= cone * (3.0 - 2.0 * cone);
    // Spot intensities run up to about 8; 0.15 per unit keeps the lit patch bright, not white.
    return uSpotColor * (0.15 * max(dot(n, toSpot) * inv, 0.0) * cone * falloff);
}
