// Dissolving copies of objects that died: unlit in their instance colour, with the
// dissolve factor (texture coordinate 4's x) and the object-space speckle cell the
// fragment lies in handed on, so the copy crumbles away as the factor falls.
attribute vec2 aTexCoord;
attribute vec4 aVertexCol;

uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vSpeckle;
varying float vDissolve;

void main()
{
    vec4 local = LocalPosition();
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(local));
    vTexCoord = aTexCoord;
    vColor = aVertexCol * gl_MultiTexCoord5;
    vSpeckle = local.xyz * 7.0;
    vDissolve = gl_MultiTexCoord4.x;
}
