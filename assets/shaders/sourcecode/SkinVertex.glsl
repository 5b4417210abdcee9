// Object-space position and normal of a skinned vertex: up to four bones of the palette,
// weighted.
attribute vec3 aVertex;
attribute vec3 aNormal;
attribute vec4 weight;
attribute vec4 bone;

uniform mat4 boneMatrix[64];

mat4 SkinMatrix()
{
    return boneMatrix[int(bone.x)] * weight.x + boneMatrix[int(bone.y)] * weight.y +
           boneMatrix[int(bone.z)] * weight.z + boneMatrix[int(bone.w)] * weight.w;
}

vec4 LocalPosition()
{
    return SkinMatrix() * vec4(aVertex, 1.0);
}

vec3 LocalNormal()
{
    return mat3(SkinMatrix()) * aNormal;
}
