// Unlit drawing of instanced skinned meshes in their instance colour (texture coordinate
// 5, 0 to 1), posed by the bone palette.
attribute vec2 aTexCoord;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(LocalPosition()));
    vTexCoord = aTexCoord;
    vColor = gl_MultiTexCoord5;
}
