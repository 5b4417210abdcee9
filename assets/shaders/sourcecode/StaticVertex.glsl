// Object-space position and normal of a static mesh vertex.
attribute vec3 aVertex;
attribute vec3 aNormal;

vec4 LocalPosition()
{
    return vec4(aVertex, 1.0);
}

vec3 LocalNormal()
{
    return aNormal;
}
