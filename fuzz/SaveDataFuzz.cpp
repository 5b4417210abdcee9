// "Save.xml": any text is read into settings without harm (the getters then parse what was
// stored); the settings write back to a file that reads back to the same settings.
#include "FuzzSupport.h"

#include "core/SaveManager.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return 0;
    nox::SaveManager first;
    first.ParseSaveData(document);
    first.GetValue("Width", 1024);
    first.GetValue("Height", 768u);
    first.GetValue("Sensitivity", 0.14f);
    first.GetValue("FullScreen", true);
    const std::string written = first.WriteSaveData();

    tinyxml2::XMLDocument reread;
    if (reread.Parse(written.data(), written.size()) != tinyxml2::XML_SUCCESS)
        fuzz::ExpectSame(written, std::string(), "settings as readable XML");
    nox::SaveManager second;
    second.ParseSaveData(reread);
    if (second.mSettings != first.mSettings)
        fuzz::ExpectSame(written, second.WriteSaveData(), "the settings");
    return 0;
}
