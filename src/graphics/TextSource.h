// What the renderer needs of an on-screen string: the user-interface pass draws every
// visible string of its text collection through this interface, which the text component
// implements (the renderer sits below the user interface and cannot name it).
#pragma once

#include "core/NOXMath.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class TextSource
{
public:
    virtual ~TextSource() = default;

    // Drawn only while visible, with a colour alpha above 0 and a non-empty text.
    virtual bool IsTextVisible() const = 0;
    virtual const std::string& GetText() const = 0;
    // A font of the font manager ("DefaultFont.fnt").
    virtual const std::string& GetFontName() const = 0;
    // Pixel height the font's glyphs are scaled to.
    virtual float GetTextSize() const = 0;
    virtual Color GetTextColor() const = 0;
};
} // namespace nox
