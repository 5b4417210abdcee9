// The shadow light: a directional light whose rays the shadow map stops.
uniform sampler2D uShadowMap;
uniform mat4 uShadowLightMtx;
uniform mat4 uInvViewMtx;
uniform float uShadowMapBias;

float Lit(vec3 viewPosition)
{
    vec4 shadow = uShadowLightMtx * (uInvViewMtx * vec4(viewPosition, 1.0));
    vec3 coord = shadow.xyz / shadow.w * 0.5 + 0.5;
    if (coord.x < 0.0 || coord.x > 1.0 || coord.y < 0.0 || coord.y > 1.0 || coord.z > 1.0)
        return 1.0;
    float bias = 0.002 + uShadowMapBias;
    float texel = 1.0 / 2048.0;
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 offset = vec2(float(i - (i / 2) * 2) - 0.5, float(i / 2) - 0.5) * texel;
        lit += coord.z - bias <= texture2D(uShadowMap, coord.xy + offset).r ? 0.25 : 0.0;
    }
    return lit;
}

void main()
{
    vec3 albedo, position, normal;
    float specular;
    if (!ReadSurface(albedo, specular, position, normal))
        discard;
    vec3 color = Shade(albedo, specular, position, normal, -uLightDirections[0]);
    gl_FragColor = vec4(color * Lit(position), 1.0);
}
