// Material files through the material manager: any text is read without harm, and every
// map it gives is a texture that is ready to bind, the white one when its image failed.
#include "FuzzWorld.h"

#include "graphics/Material.h"
#include "graphics/MaterialManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine({"materials", "textures"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::System* system = nox::System::Instance();
    fuzz::WriteFile("assets/materials/Fuzz.xml", data, size);
    const nox::Material* material = system->mMaterialManager->LoadResource("Fuzz.xml", false);
    for (const nox::Texture* map : material->mMaps)
        fuzz::ExpectBound(!map || map->IsInitialized(), "every map ready to bind");
    system->mMaterialManager->UnloadResource("Fuzz.xml");
    system->mTextureManager->ChangeState();
    return 0;
}
