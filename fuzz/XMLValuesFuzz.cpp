// The XML value helpers on any text: every reader stays within the text; a value that was
// read writes back to text that reads back to the same text form.
#include "FuzzSupport.h"

#include "core/XMLHelpers.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
template <typename T> void RoundTrip(const std::string& text, const char* what)
{
    T value{};
    if (!nox::ParseXMLText(text, value))
        return;
    const std::string written = nox::XMLText(value);
    T again{};
    if (!nox::ParseXMLText(written, again))
        fuzz::ExpectSame(written, std::string(), what);
    fuzz::ExpectSame(written, nox::XMLText(again), what);
}

template <typename T, typename Reader> void StreamRoundTrip(const std::string& text, Reader read, const char* what)
{
    T value{};
    std::istringstream in(text);
    read(in, value);
    const std::string written = nox::XMLText(value);
    T again{};
    std::istringstream reread(written);
    read(reread, again);
    fuzz::ExpectSame(written, nox::XMLText(again), what);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<int>(text, "an int");
    RoundTrip<unsigned int>(text, "an unsigned int");
    RoundTrip<float>(text, "a float");
    RoundTrip<bool>(text, "a bool");
    StreamRoundTrip<glm::vec3>(text, &nox::ReadVec3, "a vector");
    StreamRoundTrip<glm::quat>(text, &nox::ReadQuat, "a quaternion");
    StreamRoundTrip<nox::Color>(text, &nox::ReadColor, "a colour");
    StreamRoundTrip<glm::bvec3>(text, &nox::ReadBool3, "three flags");

    // An attribute holding the text, as the files' numbered attributes do.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Value");
    element->SetAttribute("Count", text.c_str());
    nox::ReadXMLInt(element->FirstAttribute());
    nox::ReadXMLInt(nullptr);
    return 0;
}
