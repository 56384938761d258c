// Shapes drawn from the rectangle's UVs: 0 rounded rectangle, 1 disc, 2 ring, 3 texture (text).
// Fill: 0 none, 1 from the left, 2 from the bottom, 3 clockwise from the top.
in vec2 vUv;
uniform vec4 uColor;
uniform vec2 uSize;
uniform float uRadius;
uniform int uShape;
uniform int uFill;
uniform float uFillAmount;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    if (uFill == 1 && vUv.x > uFillAmount) discard;
    if (uFill == 2 && 1.0 - vUv.y > uFillAmount) discard;
    if (uFill == 3) {
        vec2 p = vUv - 0.5;
        float a = atan(p.x, -p.y); // 0 at the top, growing clockwise
        if (a < 0.0) a += 6.2831853;
        if (a / 6.2831853 > uFillAmount) discard;
    }
    float alpha = 1.0;
    vec2 px = vUv * uSize;
    if (uShape == 0 && uRadius > 0.0) {
        vec2 q = abs(px - uSize * 0.5) - (uSize * 0.5 - vec2(uRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    } else if (uShape == 1 || uShape == 2) {
        float r = min(uSize.x, uSize.y) * 0.5;
        float d = length(px - uSize * 0.5);
        alpha = clamp(r - d + 0.5, 0.0, 1.0);
        if (uShape == 2) alpha *= clamp(d - r * 0.78 + 0.5, 0.0, 1.0);
    }
    vec4 c = uColor;
    if (uShape == 3) c *= texture(uTexture, vUv);
    outColor = vec4(c.rgb, c.w * alpha);
}
