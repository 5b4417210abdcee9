// A point light: full strength up to its near distance, none beyond its far distance.
void main()
{
    vec3 albedo, position, normal;
    float specular;
    if (!ReadSurface(albedo, specular, position, normal))
        discard;
    vec3 toLight = uLightPositions[0] - position;
    gl_FragColor = vec4(Shade(albedo, specular, position, normal, toLight) * DistanceFalloff(length(toLight)), 1.0);
}
