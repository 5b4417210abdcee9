// modelgen: writes the project's original model files into "assets/meshes/".
//
//     modelgen [root]
//
// `root` is the folder that holds "assets" (default: the current folder). Every model goes
// through the engine's own model writer, skinned ones with their bones, clips and skin; a file whose bytes would not
// change is left alone. The output depends on nothing but this program, so every run gives the same bytes. Exit status
// 1 when any file could not be written.
#include "core/BinaryIO.h"
#include "core/Singleton.h"
#include "graphics/ModelFile.h"

#include "platform/Files.h"

#include "../common/ToolErrors.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Character.h"
#include "HeroCharacter.h"
#include "SimpleShapes.h"
#include "TileParts.h"

int main(int argc, char** argv)
{
    tools::CountEngineErrors();
    if (argc > 1 && chdir(argv[1]) != 0)
    {
        std::fprintf(stderr, "modelgen: cannot enter %s\n", argv[1]);
        return 1;
    }
    plat::CreateFolder("assets");
    plat::CreateFolder("assets/meshes");

    std::vector<modelgen::NamedModel> models = modelgen::BuildTileParts();
    for (modelgen::NamedModel& shape : modelgen::BuildSimpleShapes())
        models.push_back(std::move(shape));
    models.push_back(modelgen::BuildCharacter());
    models.push_back(modelgen::BuildHeroCharacter());

    int written = 0;
    for (const modelgen::NamedModel& named : models)
    {
        nox::ModelData model;
        model.mMesh = named.mData;
        model.mSkin = named.mSkin;
        std::string bytes;
        nox::ByteWriter out(bytes);
        std::string error;
        if (!nox::WriteModelData(out, model, &error))
        {
            std::fprintf(stderr, "modelgen: %s: %s\n", named.mName.c_str(), error.c_str());
            ++tools::ErrorCount();
            continue;
        }
        std::string existing;
        if (plat::ReadFile("assets/meshes/" + named.mName, existing) && existing == bytes)
            continue;
        if (nox::WriteModelFile(named.mName, model))
            ++written;
    }
    std::printf("modelgen: %zu models, %d written\n", models.size(), written);
    nox::NOXDeleteSingletons();
    return tools::ErrorCount() == 0 ? 0 : 1;
}
