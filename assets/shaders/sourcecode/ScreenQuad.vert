// Full-screen passes: the screen quad as it is, with its texture coordinate.
attribute vec3 aVertex;
attribute vec2 aTexCoord;

varying vec2 vTexCoord;

void main()
{
    gl_Position = vec4(aVertex.xy, 0.0, 1.0);
    vTexCoord = aTexCoord;
}
