// The colour map in the instance colour, unlit (skies).
uniform sampler2D uColorMap;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    gl_FragColor = texture2D(uColorMap, vTexCoord) * vColor;
}
