// A steady whirl: the scene turned about the volume's centre, most in the middle.
void main()
{
    vec2 uv = ScreenCoord();
    float facing = Facing();
    float angle = vStrength * facing * facing * (1.0 + 0.2 * sin(uTime));
    vec2 around = vViewNormal.xy * 0.05 * vStrength;
    vec2 turned = vec2(cos(angle) * around.x - sin(angle) * around.y, sin(angle) * around.x + cos(angle) * around.y);
    gl_FragColor = SceneAt(uv + turned - around);
}
