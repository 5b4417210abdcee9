// The glyph's coverage from the page texture in the text colour.
uniform sampler2D uColorMap;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    vec4 page = texture2D(uColorMap, vTexCoord);
    gl_FragColor = vec4(vColor.rgb * page.rgb, vColor.a * page.a);
}
