// Particles: the vertex colour × the glow texture, faded out by the fog.
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    float dist = length(vWorld - uCameraPos);
    float fog = uFog.y > uFog.x ? smoothstep(uFog.x, uFog.y, dist) : 0.0;
    vec4 c = vColor * texture(uTexture, vUv);
    outColor = vec4(c.rgb, c.w * (1.0 - fog));
}
