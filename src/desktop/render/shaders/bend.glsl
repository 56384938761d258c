// The world bend, shared by meshes and particles: points beyond the pivot (along +z) move sideways
// and up by amount × strength × distance².
uniform vec3 uBend;
uniform float uBendPivotZ;
uniform float uBendStrength;
vec3 bendPoint(vec3 world, float on) {
    float d = max(world.z - uBendPivotZ, 0.0);
    return world + on * vec3(uBend.xy * (uBendStrength * d * d), 0.0);
}
