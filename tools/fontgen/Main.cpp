// fontgen: rasterises the game's two bitmap fonts from DejaVu outline fonts (free licence,
// Debian packages fonts-dejavu-core and fonts-dejavu-extra) and writes their descriptions
// into "assets/fonts/" and their page images into "assets/textures/", together with the
// levels' signs: their words drawn in the bold font onto a translucent plate, so that a
// sign fades in and out whole with its plate's colour.
//
//     fontgen [root [font folder]]
//
// `root` is the folder that holds "assets" (default: the current folder); the font folder
// defaults to Debian's "/usr/share/fonts/truetype/dejavu". A file whose bytes would not
// change is left alone. Exit status 1 when a font cannot be built or a file written.
#include "platform/Files.h"

#include <cstdio>
#include <unistd.h>

#include "../common/ImageFile.h"
#include "BitmapFont.h"
#include "TextPlate.h"

int main(int argc, char** argv)
{
    const std::string fonts = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    if (argc > 1 && chdir(argv[1]) != 0)
    {
        std::fprintf(stderr, "fontgen: cannot enter %s\n", argv[1]);
        return 1;
    }
    plat::CreateFolder("assets");
    plat::CreateFolder("assets/fonts");
    plat::CreateFolder("assets/textures");
    toolsupport::StartImageLibrary();

    const fontgen::FontRequest requests[] = {
        {fonts + "/DejaVuSans.ttf", "DejaVu Sans", "DefaultFont.fnt", "DefaultFont_0.png", 16, 256},
        {fonts + "/DejaVuSansCondensed-Bold.ttf", "DejaVu Sans Condensed Bold", "AgencyFont.fnt", "AgencyFont_0.png",
         48, 512},
    };
    int written = 0;
    int failed = 0;
    for (const fontgen::FontRequest& request : requests)
    {
        fontgen::BitmapFont font;
        std::string error;
        if (!fontgen::BuildBitmapFont(request, font, error))
        {
            std::fprintf(stderr, "fontgen: %s: %s\n", request.description.c_str(), error.c_str());
            ++failed;
            continue;
        }
        for (int result :
             {toolsupport::WriteIfChanged("assets/fonts/" + request.description, font.description),
              toolsupport::WriteIfChanged("assets/textures/" + request.page, toolsupport::EncodePng(font.page))})
        {
            written += result > 0 ? 1 : 0;
            failed += result < 0 ? 1 : 0;
        }
    }
    const std::string bold = fonts + "/DejaVuSansCondensed-Bold.ttf";
    const fontgen::PlateRequest plates[] = {
        {bold, "PlateRewind.png", {"Time can be turned back", "Hold Q to rewind it"}, 34, 512, 128},
        {bold, "PlateRewindLocked.png", {"The rewind is not yours yet", "Earn it at the time bomb"}, 34, 512, 128},
        // What to do when the gun no longer lifts the slab, whose fall has left time's past:
        // a walk back over the line across the hall drops a fresh one.
        {bold,
         "PlateStreamGun.png",
         {"Hold the left button on it", "and it goes back in time", "Won't rise? Recross the line"},
         32,
         512,
         144},
    };
    for (const fontgen::PlateRequest& request : plates)
    {
        toolsupport::RgbaImage plate;
        std::string error;
        if (!fontgen::BuildTextPlate(request, plate, error))
        {
            std::fprintf(stderr, "fontgen: %s: %s\n", request.image.c_str(), error.c_str());
            ++failed;
            continue;
        }
        const int result =
            toolsupport::WriteIfChanged("assets/textures/" + request.image, toolsupport::EncodePng(plate));
        written += result > 0 ? 1 : 0;
        failed += result < 0 ? 1 : 0;
    }
    std::printf("fontgen: %d files written\n", written);
    return failed == 0 ? 0 : 1;
}
