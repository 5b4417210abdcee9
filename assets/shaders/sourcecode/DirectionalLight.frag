// A directional light: parallel rays along the light's direction, everywhere.
void main()
{
    vec3 albedo, position, normal;
    float specular;
    if (!ReadSurface(albedo, specular, position, normal))
        discard;
    gl_FragColor = vec4(Shade(albedo, specular, position, normal, -uLightDirections[0]), 1.0);
}
