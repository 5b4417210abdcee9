// A texture onto the target as it is.
uniform sampler2D uColorMap;

varying vec2 vTexCoord;

void main()
{
    gl_FragColor = texture2D(uColorMap, vTexCoord);
}
