// The outline: the enlarged back faces in the instance colour.
varying vec4 vColor;

void main()
{
    gl_FragColor = vec4(vColor.rgb, 1.0);
}
