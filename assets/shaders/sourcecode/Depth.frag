// The window depth (0 near to 1 far) into the float shadow map; cleared to 1.
void main()
{
    gl_FragColor = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0);
}
