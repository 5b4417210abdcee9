// Bitmap-font glyphs: positions in the given projection's space, the page texture
// coordinate, the text colour in texture coordinate 5.
attribute vec3 aVertex;
attribute vec2 aTexCoord;

uniform mat4 uProjMtx;

varying vec2 vTexCoord;
varying vec4 vColor;

void main()
{
    gl_Position = uProjMtx * vec4(aVertex, 1.0);
    vTexCoord = aTexCoord;
    vColor = gl_MultiTexCoord5;
}
