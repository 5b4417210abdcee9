// Debug lines: world positions through the view-projection matrix (passed as uProjMtx),
// each end in its own colour.
attribute vec3 aVertex;
attribute vec4 aVertexCol;

uniform mat4 uProjMtx;

varying vec4 vColor;

void main()
{
    gl_Position = uProjMtx * vec4(aVertex, 1.0);
    vColor = aVertexCol;
}
