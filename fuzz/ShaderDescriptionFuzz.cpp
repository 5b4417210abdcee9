// Shader descriptions through the shader manager: any text is read without harm, its
// sources looked for only inside the source folder and no more of them than the bound.
// Without an OpenGL context nothing is compiled.
#include "FuzzWorld.h"

#include "graphics/Shader.h"
#include "graphics/ShaderManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine({"shaders"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::ShaderManager* shaders = nox::System::Instance()->mShaderManager;
    fuzz::WriteFile("assets/shaders/Fuzz.xml", data, size);
    const nox::Shader* shader = shaders->LoadResource("Fuzz.xml", false);
    fuzz::ExpectBound(shader && !shader->IsLinked(), "nothing links without a context");
    shaders->UnloadResource("Fuzz.xml");
    return 0;
}
