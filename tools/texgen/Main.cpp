// texgen: writes the renderer's own textures into "assets/textures/".
//
//     texgen [root]
//
// `root` is the folder that holds "assets" (default: the current folder). The images are
// computed from fixed rules and the game's own random sequence, so every run gives the
// same pixels; a file whose bytes would not change is left alone. Exit status 1 when any
// file could not be written.
#include "platform/Files.h"

#include <cstdio>
#include <unistd.h>

#include "../common/ImageFile.h"
#include "TextureImages.h"

int main(int argc, char** argv)
{
    if (argc > 1 && chdir(argv[1]) != 0)
    {
        std::fprintf(stderr, "texgen: cannot enter %s\n", argv[1]);
        return 1;
    }
    plat::CreateFolder("assets");
    plat::CreateFolder("assets/textures");
    toolsupport::StartImageLibrary();

    int written = 0;
    int failed = 0;
    const std::vector<texgen::NamedImage> textures = texgen::BuildTextures();
    for (const texgen::NamedImage& texture : textures)
    {
        const int result =
            toolsupport::WriteIfChanged("assets/textures/" + texture.name, toolsupport::EncodePng(texture.image));
        written += result > 0 ? 1 : 0;
        failed += result < 0 ? 1 : 0;
    }
    std::printf("texgen: %zu textures, %d written\n", textures.size(), written);
    return failed == 0 ? 0 : 1;
}
