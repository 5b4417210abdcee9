// Full-screen light: the screen quad as it is.
attribute vec3 aVertex;

void main()
{
    gl_Position = vec4(aVertex.xy, 0.0, 1.0);
}
