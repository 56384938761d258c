// UI rectangles: a unit quad placed in pixels (y down).
layout(location = 0) in vec2 aCorner; // 0..1
uniform vec4 uRect;                   // x, y, width, height in pixels (y down)
uniform vec4 uUv;                     // the part of the texture drawn: u, v, width, height (0..1)
uniform mat4 uProjection;
out vec2 vUv;
void main() {
    vUv = uUv.xy + aCorner * uUv.zw;
    gl_Position = uProjection * vec4(uRect.xy + aCorner * uRect.zw, 0.0, 1.0);
}
