// What every light program shares: the G-buffer inputs of the pixel and the shading of
// light 0 of the uploaded block (one light per pass).
uniform sampler2D uColorMap;
uniform sampler2D uNormalMap;
uniform sampler2D uDepthMap;
uniform float uMapWidth;
uniform float uMapHeight;

uniform int uLightsNum;
uniform vec3 uLightPositions[5];
uniform vec3 uLightDirections[5];
uniform vec4 uLightDiffuses[5];
uniform vec4 uLightSpeculars[5];
uniform float uSpotInnerAngles[5];
uniform float uSpotOuterAngles[5];
uniform float uSpotFalloffs[5];
uniform float uLightNears[5];
uniform float uLightFars[5];

vec2 ScreenCoord()
{
    return gl_FragCoord.xy / vec2(uMapWidth, uMapHeight);
}

// False where the G-buffer holds no geometry.
bool ReadSurface(out vec3 albedo, out float specular, out vec3 position, out vec3 normal)
{
    vec2 uv = ScreenCoord();
    vec4 n = texture2D(uNormalMap, uv);
    vec4 c = texture2D(uColorMap, uv);
    albedo = c.rgb;
    specular = c.a;
    position = texture2D(uDepthMap, uv).xyz;
    normal = normalize(n.xyz);
    return n.w > 0.5;
}

vec3 Shade(vec3 albedo, float specular, vec3 position, vec3 normal, vec3 toLight)
{
    vec3 l = normalize(toLight);
    float lambert = max(dot(normal, l), 0.0);
    vec3 h = normalize(l + normalize(-position));
    float shine = lambert > 0.0 ? pow(max(dot(normal, h), 0.0), 32.0) * specular : 0.0;
    return albedo * uLightDiffuses[0].rgb * lambert + uLightSpeculars[0].rgb * shine;
}

// 1 up to the near distance, falling to 0 at the far distance.
float DistanceFalloff(float distance)
{
    float span = max(uLightFars[0] - uLightNears[0], 0.0001);
    return 1.0 - clamp((distance - uLightNears[0]) / span, 0.0, 1.0);
}

float SpotFactor(vec3 toLight)
{
    float cosine = dot(normalize(-toLight), normalize(uLightDirections[0]));
    float span = max(uSpotInnerAngles[0] - uSpotOuterAngles[0], 0.0001);
    return pow(clamp((cosine - uSpotOuterAngles[0]) / span, 0.0, 1.0), max(uSpotFalloffs[0], 0.0001));
}
