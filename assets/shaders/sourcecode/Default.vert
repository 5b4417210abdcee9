// Unlit, textured drawing of instanced meshes. Per instance: the first three rows of the
// world matrix in texture coordinates 1 to 3, the colour (0 to 1) in texture coordinate 5.
attribute vec3 aVertex;
attribute vec2 aTexCoord;
attribute vec4 aVertexCol;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    vec4 local = vec4(aVertex, 1.0);
    vec4 world = vec4(dot(gl_MultiTexCoord1, local), dot(gl_MultiTexCoord2, local), dot(gl_MultiTexCoord3, local), 1.0);
    gl_Position = uProjMtx * (uViewMtx * world);
    vTexCoord = aTexCoord;
    vColor = aVertexCol * gl_MultiTexCoord5;
}
