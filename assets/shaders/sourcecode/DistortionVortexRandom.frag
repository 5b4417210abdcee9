// A swirl driven by drifting cloud noise.
void main()
{
    vec2 uv = ScreenCoord();
    vec2 noise = texture2D(uDissolveMap, uv * 2.0 + vec2(uTime * 0.05, uTime * 0.03)).rg - 0.5;
    gl_FragColor = SceneAt(uv + noise * vStrength * 0.05 * Facing());
}
