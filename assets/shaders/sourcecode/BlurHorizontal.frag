// A nine-tap Gaussian blur along x; uMapSize is one texel.
uniform sampler2D uColorMap;
uniform float uMapSize;

varying vec2 vTexCoord;

void main()
{
    vec2 texel = vec2(uMapSize, 0.0);
    vec4 sum = texture2D(uColorMap, vTexCoord) * 0.2270270;
    sum += (texture2D(uColorMap, vTexCoord + texel) + texture2D(uColorMap, vTexCoord - texel)) * 0.1945946;
    sum += (texture2D(uColorMap, vTexCoord + 2.0 * texel) + texture2D(uColorMap, vTexCoord - 2.0 * texel)) * 0.1216216;
    sum += (texture2D(uColorMap, vTexCoord + 3.0 * texel) + texture2D(uColorMap, vTexCoord - 3.0 * texel)) * 0.0540541;
    sum += (texture2D(uColorMap, vTexCoord + 4.0 * texel) + texture2D(uColorMap, vTexCoord - 4.0 * texel)) * 0.0162162;
    gl_FragColor = sum;
}
