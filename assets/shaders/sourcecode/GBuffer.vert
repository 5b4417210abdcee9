// Geometry pass: view-space position and normal, texture coordinate, instance colour and
// parameters for the five G-buffer targets.
attribute vec2 aTexCoord;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec3 vViewPosition;
varying vec3 vViewNormal;
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec4 vParams;

void main()
{
    vec4 view = uViewMtx * InstanceWorld(LocalPosition());
    gl_Position = uProjMtx * view;
    vViewPosition = view.xyz;
    vViewNormal = (uViewMtx * vec4(InstanceDirection(LocalNormal()), 0.0)).xyz;
    vTexCoord = aTexCoord;
    vColor = gl_MultiTexCoord5;
    vParams = gl_MultiTexCoord4;
}
