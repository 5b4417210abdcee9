// Depth only: the colour is fully transparent, so blending leaves the target as it was.
void main()
{
    gl_FragColor = vec4(0.0);
}
