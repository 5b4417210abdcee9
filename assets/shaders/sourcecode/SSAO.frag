// Screen-space ambient occlusion: samples on rings around the pixel that lie in front of
// it darken it. uSamples rings of uSamples2 samples each, turned per pixel by the noise
// texture.
uniform sampler2D uShadowMap;
uniform sampler2D uNormalMap;
uniform sampler2D uColorMap;
uniform float uMapWidth;
uniform float uMapHeight;
uniform float uFar;
uniform float uStrength;
uniform float uSampleDistance;
uniform float uScale;
uniform int uSamples;
uniform int uSamples2;

void main()
{
    vec2 size = vec2(uMapWidth, uMapHeight);
    vec2 uv = gl_FragCoord.xy / size;
    if (texture2D(uNormalMap, uv).w < 0.5)
        discard;
    float depth = texture2D(uShadowMap, uv).r * uFar;
    float turn = texture2D(uColorMap, gl_FragCoord.xy / 64.0).r * 6.2831853;
    float occlusion = 0.0;
    float count = 0.0;
    for (int ring = 0; ring < 16; ++ring)
    {
        if (ring >= uSamples)
            break;
        float radius = uSampleDistance * float(ring + 1) / max(float(uSamples), 1.0);
        for (int i = 0; i < 16; ++i)
        {
            if (i >= uSamples2)
                break;
            float angle = turn + 6.2831853 * (float(i) + 0.5 * float(ring)) / max(float(uSamples2), 1.0);
            vec2 offset = vec2(cos(angle), sin(angle)) * radius / size;
            float closer = depth - texture2D(uShadowMap, uv + offset).r * uFar;
            occlusion += closer > 0.05 ? 1.0 / (1.0 + closer * closer / max(uScale, 0.0001)) : 0.0;
            count += 1.0;
        }
    }
    gl_FragColor = vec4(0.0, 0.0, 0.0, count > 0.0 ? occlusion / count * uStrength : 0.0);
}
