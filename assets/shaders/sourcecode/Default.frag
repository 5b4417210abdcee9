// The colour map tinted by the vertex and instance colours.
uniform sampler2D uColorMap;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    gl_FragColor = texture2D(uColorMap, vTexCoord) * vColor;
}
