// Depth of an instance seen from the shadow camera (or the frame's camera for the window's
// depth). vDepth carries the window depth (0 near to 1 far) as the projection gives it,
// before any polygon offset: the offset only settles which surface is nearest, and the
// shadow test compares against the surface's true depth, so surfaces facing the light at a
// slant do not shadow themselves.
uniform mat4 uViewMtx;
uniform mat4 uProjMtx;

varying float vDepth;

void main()
{
    gl_Position = uProjMtx * (uViewMtx * InstanceWorld(LocalPosition()));
    vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
}
