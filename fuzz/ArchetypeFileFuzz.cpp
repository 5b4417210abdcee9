// Archetype files through the level loader: a level places one instance of the archetype
// (with an override of one of its components), so any text is read as an archetype, copied
// into an instance and initialised without harm.
#include "FuzzWorld.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    const char* const level = "<Level>\n"
                              "  <Dependencies><Object>Fuzz.xml</Object></Dependencies>\n"
                              "  <Init><Objects>\n"
                              "    <Object Type=\"Fuzz.xml\"><Name>Fuzzed</Name><Position>1 2 3</Position></Object>\n"
                              "    <Random Type=\"Fuzz.xml\"><Number>2</Number><MaxPos>4 4 4</MaxPos></Random>\n"
                              "  </Objects></Init>\n"
                              "</Level>\n";
    fuzz::WriteFile("assets/levels/Archetype.xml", level, std::char_traits<char>::length(level));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteFile("assets/objects/Fuzz.xml", data, size);
    fuzz::StartLevel("Archetype.xml");
    return 0;
}
