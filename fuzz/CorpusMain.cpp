// The fuzz targets' regression run without the fuzzer: one target's committed corpus, each
// input run once, as the fuzzer runs it with -runs=0. Every target is built into this one
// program of the sanitizer build under names of its own (fuzz/CMakeLists.txt), so the
// corpora are checked with AddressSanitizer and UndefinedBehaviorSanitizer by the build that
// has them, without a second instrumented build of the whole engine.
//   nox_fuzz_corpora TARGET PATH...   each PATH a corpus folder or one input file
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#define NOX_FUZZ_TARGET(name)                                                                                         \
    extern "C" int NoxFuzz##name##Initialize(int*, char***);                                                          \
    extern "C" int NoxFuzz##name##TestOneInput(const std::uint8_t*, std::size_t);
#include "FuzzTargets.inc"
#undef NOX_FUZZ_TARGET

namespace
{
struct Target
{
    const char* name;
    int (*initialize)(int*, char***);
    int (*run)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
#define NOX_FUZZ_TARGET(name) {#name, &NoxFuzz##name##Initialize, &NoxFuzz##name##TestOneInput},
#include "FuzzTargets.inc"
#undef NOX_FUZZ_TARGET
};

// A target stops the run with abort() when a check fails: as under the fuzzer, that is a
// failed run with its report on standard error, not a crash of the program.
void OnAbort(int)
{
    const char line[] = "nox_fuzz_corpora: a check stopped the run\n";
    (void)!write(2, line, sizeof(line) - 1);
    _exit(1);
}

int Usage()
{
    std::fprintf(stderr, "usage: nox_fuzz_corpora TARGET PATH...   targets:");
    for (const Target& target : kTargets)
        std::fprintf(stderr, " %s", target.name);
    std::fprintf(stderr, "\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const Target* target = nullptr;
    for (const Target& candidate : kTargets)
        if (std::strcmp(candidate.name, argv[1]) == 0)
            target = &candidate;
    if (!target)
        return Usage();

    // The inputs are found before the target starts: it makes a scratch folder its working
    // directory.
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i)
    {
        std::error_code error;
        const fs::path path = fs::absolute(argv[i], error);
        if (fs::is_directory(path, error))
        {
            for (const auto& entry : fs::directory_iterator(path, error))
                if (entry.is_regular_file(error))
                    inputs.push_back(entry.path());
        }
        else if (fs::is_regular_file(path, error))
        {
            inputs.push_back(path);
        }
        else
        {
            std::fprintf(stderr, "nox_fuzz_corpora: %s is neither a folder nor a file\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());

    std::signal(SIGABRT, &OnAbort);
    target->initialize(&argc, &argv);
    // The fuzzer tries the empty input first, whatever the corpus.
    target->run(nullptr, 0);
    for (const fs::path& input : inputs)
    {
        std::fprintf(stderr, "Running: %s\n", input.c_str());
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A copy of its own, so that the sanitizer sees a read past the input's end.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        target->run(data.empty() ? nullptr : data.data(), data.size());
    }
    std::fprintf(stderr, "Executed %zu inputs of %s\n", inputs.size(), target->name);
    return 0;
}
