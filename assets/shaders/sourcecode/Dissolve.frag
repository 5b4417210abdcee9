// The colour map tinted by the vertex and instance colours; a speckle cell whose value
// lies above the dissolve factor is gone, so a factor of 1 keeps everything and 0 nothing.
uniform sampler2D uColorMap;

varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vSpeckle;
varying float vDissolve;

float Speckle(vec3 cell)
{
    return fract(sin(dot(floor(cell), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

void main()
{
    if (Speckle(vSpeckle) > vDissolve)
        discard;
    gl_FragColor = texture2D(uColorMap, vTexCoord) * vColor;
}
