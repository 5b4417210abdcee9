// Softens steep edges along y: where a pixel's brightness stands out from a neighbour's
// along y, it is blended with both neighbours; flat areas stay sharp. uMapSize is one
// texel.
uniform sampler2D uColorMap;
uniform float uMapSize;

varying vec2 vTexCoord;

float Brightness(vec4 colour)
{
    return dot(colour.rgb, vec3(0.299, 0.587, 0.114));
}

void main()
{
    vec2 texel = vec2(0.0, uMapSize);
    vec4 centre = texture2D(uColorMap, vTexCoord);
    vec4 before = texture2D(uColorMap, vTexCoord - texel);
    vec4 after = texture2D(uColorMap, vTexCoord + texel);
    float b = Brightness(centre);
    float contrast = max(abs(b - Brightness(before)), abs(b - Brightness(after)));
    float edge = clamp((contrast - 0.06) * 4.0, 0.0, 1.0);
    gl_FragColor = mix(centre, (before + 2.0 * centre + after) * 0.25, edge);
}
