// Per-instance inputs of every instanced draw: the first three rows of the world matrix
// in texture coordinates 1 to 3, (dissolve, shatter, 0, 0) in texture coordinate 4 and
// the instance colour (0 to 1) in texture coordinate 5.
vec4 InstanceWorld(vec4 local)
{
    return vec4(dot(gl_MultiTexCoord1, local), dot(gl_MultiTexCoord2, local), dot(gl_MultiTexCoord3, local), 1.0);
}

vec3 InstanceDirection(vec3 local)
{
    vec4 direction = vec4(local, 0.0);
    return vec3(dot(gl_MultiTexCoord1, direction), dot(gl_MultiTexCoord2, direction), dot(gl_MultiTexCoord3, direction));
}
