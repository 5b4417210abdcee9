// Shadow-map depth of an instance seen from the shadow camera.
uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

void main()
{
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(LocalPosition()));
}
