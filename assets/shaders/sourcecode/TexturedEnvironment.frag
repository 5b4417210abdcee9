// The colour map under the ambient light, with the sky cube map reflected in proportion
// to the gloss map.
uniform sampler2D uColorMap;
uniform sampler2D uGlossMap;
uniform samplerCube uEnvironmentMap;
uniform vec4 uGlobalAmbient;
uniform vec4 uRimColor;
uniform mat4 uInvViewMtx;

varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vViewNormal;
varying vec3 vViewPosition;

void main()
{
    vec4 albedo = texture2D(uColorMap, vTexCoord) * vColor;
    vec3 normal = normalize(vViewNormal);
    vec3 reflected = reflect(normalize(vViewPosition), normal);
    vec3 worldReflected = (uInvViewMtx * vec4(reflected, 0.0)).xyz;
    vec3 sky = textureCube(uEnvironmentMap, worldReflected).rgb;
    float gloss = texture2D(uGlossMap, vTexCoord).r;
    float rim = pow(1.0 - clamp(abs(normal.z), 0.0, 1.0), 2.0);
    vec3 color = albedo.rgb * (uGlobalAmbient.rgb + vec3(0.5)) + sky * gloss * 0.5 + uRimColor.rgb * uRimColor.a * rim;
    gl_FragColor = vec4(color, albedo.a);
}
