// A spot light: a point light limited to its cone, softened between the inner and outer
// angles.
void main()
{
    vec3 albedo, position, normal;
    float specular;
    if (!ReadSurface(albedo, specular, position, normal))
        discard;
    vec3 toLight = uLightPositions[0] - position;
    float strength = DistanceFalloff(length(toLight)) * SpotFactor(toLight);
    gl_FragColor = vec4(Shade(albedo, specular, position, normal, toLight) * strength, 1.0);
}
