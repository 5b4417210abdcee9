// What the distortion programs share: the copy of the lit scene and the pixel's place.
uniform sampler2D uColorMap;
uniform sampler2D uDissolveMap;
uniform float uMapWidth;
uniform float uMapHeight;
uniform float uTime;

varying vec3 vViewNormal;
varying float vStrength;

vec2 ScreenCoord()
{
    return gl_FragCoord.xy / vec2(uMapWidth, uMapHeight);
}

// 1 facing the viewer, 0 at the silhouette.
float Facing()
{
    return clamp(abs(normalize(vViewNormal).z), 0.0, 1.0);
}

vec4 SceneAt(vec2 uv)
{
    return vec4(texture2D(uColorMap, clamp(uv, 0.0, 1.0)).rgb, Facing());
}
