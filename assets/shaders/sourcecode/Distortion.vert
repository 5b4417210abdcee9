// Distortion volume: the stretched sphere, with its view-space normal so that the effect
// fades towards the silhouette; the strength comes in texture coordinate 4, x.
attribute vec3 aVertex;
attribute vec3 aNormal;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec3 vViewNormal;
varying float vStrength;

void main()
{
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(vec4(aVertex, 1.0)));
    vViewNormal = (uViewMtx * vec4(InstanceDirection(aNormal), 0.0)).xyz;
    vStrength = gl_MultiTexCoord4.x;
}
