// The depth (0 near to 1 far) into the float shadow map; cleared to 1.
varying float vDepth;

void main()
{
    gl_FragColor = vec4(vDepth, 0.0, 0.0, 1.0);
}
