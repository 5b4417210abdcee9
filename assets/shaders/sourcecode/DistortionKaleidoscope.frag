// Mirrored slices of the scene around the volume's centre.
void main()
{
    vec2 uv = ScreenCoord();
    vec2 direction = vViewNormal.xy;
    float angle = atan(direction.y, direction.x + 0.0001);
    float slice = 3.14159265 / 3.0;
    float folded = abs(mod(angle + uTime * 0.2, 2.0 * slice) - slice);
    vec2 offset = vec2(cos(folded), sin(folded)) * length(direction) * 0.03 * vStrength;
    gl_FragColor = SceneAt(uv + offset);
}
