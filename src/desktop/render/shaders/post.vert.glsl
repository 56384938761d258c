// A full-screen triangle from the vertex id (a vertex array is still bound, as the core profile asks).
// vUv runs over the screen, vTex over the part of the scene target the scene was drawn into.
uniform vec2 uTexScale;
out vec2 vUv;
out vec2 vTex;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    vTex = p * uTexScale;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
