// The picture with its colour scaled towards its grey by the saturation (1: as it is,
// 0: grey).
uniform sampler2D uColorMap;
uniform float uSaturation;

varying vec2 vTexCoord;

void main()
{
    vec4 colour = texture2D(uColorMap, vTexCoord);
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(vec3(grey), colour.rgb, uSaturation), colour.a);
}
