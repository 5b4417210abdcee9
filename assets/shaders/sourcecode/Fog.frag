// Distance fog over the lit scene: none up to the fog's near distance, the fog colour at
// its far distance and over empty sky.
uniform sampler2D uDepthMap;
uniform vec4 uFogColor;
uniform float uFogNear;
uniform float uFogFar;
uniform float uMapWidth;
uniform float uMapHeight;

void main()
{
    vec4 position = texture2D(uDepthMap, gl_FragCoord.xy / vec2(uMapWidth, uMapHeight));
    float amount = 1.0;
    if (position.w > 0.5)
        amount = clamp((length(position.xyz) - uFogNear) / max(uFogFar - uFogNear, 0.0001), 0.0, 1.0);
    gl_FragColor = vec4(uFogColor.rgb, amount * uFogColor.a);
}
