// The bright parts of the picture, for the bloom: four samples around the point (the
// target is far smaller than the picture), and of their mean what lies above 0.7,
// stretched back to the full range.
uniform sampler2D uColorMap;

varying vec2 vTexCoord;

void main()
{
    vec2 d = vec2(1.0 / 1024.0);
    vec3 sum = texture2D(uColorMap, vTexCoord + vec2(-d.x, -d.y)).rgb + texture2D(uColorMap, vTexCoord + vec2(d.x, -d.y)).rgb +
               texture2D(uColorMap, vTexCoord + vec2(-d.x, d.y)).rgb + texture2D(uColorMap, vTexCoord + vec2(d.x, d.y)).rgb;
    vec3 bright = max(sum * 0.25 - vec3(0.7), vec3(0.0)) / 0.3;
    gl_FragColor = vec4(bright, 1.0);
}
