// Debug shapes: the instance colour, flat.
varying vec4 vColor;

void main()
{
    gl_FragColor = vColor;
}
