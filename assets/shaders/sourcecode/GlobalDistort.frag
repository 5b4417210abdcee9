// The rewind's swirl: the picture turns about the screen's centre by an angle that grows
// with the amplitude, more at the middle than at the rim and more for far pixels than for
// near ones, with a ripple that moves with time; then the tint lights it towards its colour
// by its alpha (red backwards, blue forwards). Lighting, not mixing: running time's tint is
// black at full alpha, and while the swirl dies away after a rewind or a fast-forward a mix
// would halve the whole picture.
uniform sampler2D uColorMap;
uniform sampler2D uDepthMap;
uniform float uTime;
uniform float uAmplitude;
uniform vec4 uColorShift;

varying vec2 vTexCoord;

void main()
{
    float depth = clamp(texture2D(uDepthMap, vTexCoord).r * 4.0, 0.0, 1.0);
    vec2 fromCentre = vTexCoord - vec2(0.5);
    float radius = length(fromCentre);
    float strength = uAmplitude * 0.005 * (0.4 + 0.6 * depth);
    float angle = strength * (1.0 - smoothstep(0.0, 0.75, radius)) * (1.0 + 0.3 * sin(uTime + radius * 12.0));
    float s = sin(angle);
    float c = cos(angle);
    vec2 turned = vec2(c * fromCentre.x - s * fromCentre.y, s * fromCentre.x + c * fromCentre.y);
    vec2 ripple = uAmplitude * 0.00004 *
                  vec2(sin(uTime * 1.7 + vTexCoord.y * 40.0), cos(uTime * 1.3 + vTexCoord.x * 40.0));
    vec4 colour = texture2D(uColorMap, clamp(turned + vec2(0.5) + ripple, 0.0, 1.0));
    vec3 lit = colour.rgb + uColorShift.rgb * (1.0 - colour.rgb);
    gl_FragColor = vec4(mix(colour.rgb, lit, uColorShift.a), colour.a);
}
