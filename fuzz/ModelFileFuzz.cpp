// Model files (".NOXModel"): any bytes are read without harm; what is accepted writes back to
// bytes that read back to the same model.
#include "FuzzSupport.h"

#include "core/BinaryIO.h"
#include "graphics/ModelFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::ByteReader in(data, size);
    nox::ModelData model;
    if (!nox::ReadModelData(in, model))
        return 0;
    std::string written;
    nox::ByteWriter out(written);
    if (!nox::WriteModelData(out, model))
        return 0;

    nox::ByteReader again(written);
    nox::ModelData reread;
    if (!nox::ReadModelData(again, reread) || !again.AtEnd())
        fuzz::ExpectSame(written, std::string(), "a model the reader had accepted");
    std::string rewritten;
    nox::ByteWriter out2(rewritten);
    nox::WriteModelData(out2, reread);
    fuzz::ExpectSame(written, rewritten, "a model");
    return 0;
}
