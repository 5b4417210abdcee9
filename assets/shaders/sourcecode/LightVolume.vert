// Light volume: the unit sphere placed and scaled by the instance rows.
attribute vec3 aVertex;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

void main()
{
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(vec4(aVertex, 1.0)));
}
