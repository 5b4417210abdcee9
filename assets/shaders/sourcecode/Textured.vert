// Forward drawing of an instance: clip position, texture coordinate, instance colour, and
// the view-space normal and position for programs that light or reflect.
attribute vec3 aVertex;
attribute vec3 aNormal;
attribute vec2 aTexCoord;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vViewNormal;
varying vec3 vViewPosition;

void main()
{
    vec4 view = uViewMtx * InstanceWorld(vec4(aVertex, 1.0));
    gl_Position = uProjMtx * view;
    vTexCoord = aTexCoord;
    vColor = gl_MultiTexCoord5;
    vViewNormal = (uViewMtx * vec4(InstanceDirection(aNormal), 0.0)).xyz;
    vViewPosition = view.xyz;
}
