// What the renderer's own sources share about OpenGL. Only src/graphics/*.cpp include this
// header (and through it GLEW); every other subsystem holds Texture, Shader, Mesh or
// FrameBuffer objects and never calls OpenGL itself.
#pragma once

#include <GL/glew.h>

namespace nox
{
// True while the renderer holds a current context with the OpenGL 2.0 entry points. On
// the scripted platform of the unit tests it stays false: resources then load and check
// their files as usual but make no OpenGL call, and their OpenGL names stay 0.
bool GLReady();
// Set by the renderer when its context becomes usable and when it goes.
void SetGLReady(bool ready);

// A level-0-only 2D texture of that format, allocated without data, with nearest
// filtering and the wrap mode on both axes; it is left bound to GL_TEXTURE_2D.
GLuint MakeTargetTexture(GLint internalFormat, GLenum format, GLenum type, GLint wrap, int width, int height);
// Logs whether the bound frame buffer is complete: "Frame Buffer successfully created!" at
// level 0, or "Error: Frame Buffer not complete!" at level 2.
void LogFrameBufferStatus();
} // namespace nox
