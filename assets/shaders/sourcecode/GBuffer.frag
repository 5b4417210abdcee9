// Geometry pass targets:
//   0 base image: ambient-lit colour, emission and rim light
//   1 surface colour (rgb) and specular strength (a) for the lights
//   2 view-space position (w 1 where there is geometry)
//   3 view-space normal (w 1 where there is geometry)
//   4 linear depth, distance along the view divided by the far plane
uniform sampler2D uColorMap;
uniform sampler2D uEmissiveMap;
uniform sampler2D uSpecularMap;
uniform sampler2D uDissolveMap;
uniform vec4 uRimColor;
uniform vec4 uGlobalAmbient;
uniform float uFar;

varying vec3 vViewPosition;
varying vec3 vViewNormal;
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec4 vParams;

void main()
{
    // A white dissolve map keeps everything; darker texels go first as the factor drops.
    if (texture2D(uDissolveMap, vTexCoord).r < 1.0 - vParams.x)
        discard;
    vec4 albedo = texture2D(uColorMap, vTexCoord) * vColor;
    vec3 normal = normalize(vViewNormal);
    vec3 toEye = normalize(-vViewPosition);
    float rim = pow(1.0 - clamp(abs(dot(normal, toEye)), 0.0, 1.0), 2.0);
    vec3 emissive = texture2D(uEmissiveMap, vTexCoord).rgb;
    vec3 base = albedo.rgb * uGlobalAmbient.rgb + emissive + uRimColor.rgb * uRimColor.a * rim;
    gl_FragData[0] = vec4(base, 1.0);
    gl_FragData[1] = vec4(albedo.rgb, texture2D(uSpecularMap, vTexCoord).r);
    gl_FragData[2] = vec4(vViewPosition, 1.0);
    gl_FragData[3] = vec4(normal, 1.0);
    gl_FragData[4] = vec4(-vViewPosition.z / max(uFar, 0.0001), 0.0, 0.0, 1.0);
}
