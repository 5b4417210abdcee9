// The engine's start-up and shutdown as its log shows them, and the helpers that pick
// those lines out of a log or reduce one to its kind. The system's own tests and the runs of
// the game binary check the same sequences.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace test
{
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The lines that start with `prefix`, in order.
inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

// Where the number that starts at `at` in `line` ends ("-7", "0.25", "1e-05"), or `at` when
// no number starts there.
inline std::size_t NumberEnd(const std::string& line, std::size_t at)
{
    const auto digits = [&](std::size_t i)
    {
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
        return i;
    };
    const std::size_t first = at < line.size() && line[at] == '-' ? at + 1 : at;
    std::size_t end = digits(first);
    if (end == first)
        return at;
    if (end < line.size() && line[end] == '.' && digits(end + 1) > end + 1)
        end = digits(end + 1);
    if (end < line.size() && line[end] == 'e')
    {
        const std::size_t exponent = end + 1 < line.size() && line[end + 1] == '-' ? end + 2 : end + 1;
        if (digits(exponent) > exponent)
            end = digits(exponent);
    }
    return end;
}

// The keeper's "HP: " lines that name a health lower than every one before them, in order:
// one for each point it lost. A charge that lands while the keeper still blinks names the
// same health again, and a point a rewind gave back and a charge took again names one it
// had fallen to before; neither is a point lost.
inline std::vector<std::string> KeeperHealthFalls(const std::vector<std::string>& lines)
{
    std::vector<std::string> falls;
    for (const std::string& line : LinesStartingWith(lines, "HP: "))
    {
        const float health = std::strtof(line.c_str() + 4, nullptr);
        if (falls.empty() || health < std::strtof(falls.back().c_str() + 4, nullptr))
            falls.push_back(line);
    }
    return falls;
}

// A line with its numbers taken out, each becoming "#": lines that differ only in a frame,
// a position or a count are one kind of line.
inline std::string KindOf(const std::string& line)
{
    std::string kind;
    for (std::size_t i = 0; i < line.size();)
    {
        const std::size_t end = NumberEnd(line, i);
        if (end > i)
        {
            kind += '#';
            i = end;
        }
        else
        {
            kind += line[i++];
        }
    }
    return kind;
}

// Every "System::Init" line, in order: the managers are made in dependency order.
inline const std::vector<std::string>& InitLogLines()
{
    static const std::vector<std::string> lines = {
        "System::Init",
        "System::Init | Creating StringToEnum",
        "System::Init | Loading SaveData",
        "System::Init | Creating Window",
        "System::Init | Creating Input",
        "System::Init | Creating CameraManager",
        "System::Init | Creating GraphicsManager",
        "System::Init | Creating TextureManager",
        "System::Init | Creating FontManager",
        "System::Init | Creating ShaderManager",
        "System::Init | Creating MeshManager",
        "System::Init | Creating MaterialManager",
        "System::Init | Creating ParticleSystemManager",
        "System::Init | Creating StringManager",
        "System::Init | Creating FrameRateController",
        "System::Init | Creating PhysicsManager",
        "System::Init | Creating GameObjectManager",
        "System::Init | Creating GameStateManager",
        "System::Init | Creating SoundManager",
        "System::Init | Creating AIManager",
        "System::Init | Creating UIManager",
        "System::Init | Creating AttachmentManager",
        "System::Init | Creating GridManager",
        "System::Init | Creating TileManager",
        "System::Init | Creating AudioLayeringManager",
        "System::Init | Registering Stuff",
    };
    return lines;
}

// Every "System::Shutdown" line, in order.
inline const std::vector<std::string>& ShutdownLogLines()
{
    static const std::vector<std::string> lines = {
        "System::Shutdown",
        "System::Shutdown | Deleting GSM",
        "System::Shutdown | Deleting GameObjManager",
        "System::Shutdown | Deleting PhysicsManager",
        "System::Shutdown | Deleting CameraManager",
        "System::Shutdown | Deleting AudioLayeringManager",
        "System::Shutdown | Deleting Input",
        "System::Shutdown | Deleting FRC",
        "System::Shutdown | Deleting StringManager",
        "System::Shutdown | Deleting ParticleSystemManager",
        "System::Shutdown | Deleting MaterialManager",
        "System::Shutdown | Deleting TileManager",
        "System::Shutdown | Deleting GridManager",
        "System::Shutdown | Deleting MeshManager",
        "System::Shutdown | Deleting ShaderManager",
        "System::Shutdown | Deleting FontManager",
        "System::Shutdown | Deleting TextureManager",
        "System::Shutdown | Deleting GraphicsManager",
        "System::Shutdown | Deleting Window",
        "System::Shutdown | Deleting StringToEnum",
        "System::Shutdown | Deleting SoundManager",
        "System::Shutdown | Deleting AIManager",
        "System::Shutdown | Deleting UIManager",
        "System::Shutdown | Deleting AttachmentManager",
        "System::Shutdown | Saving SaveData",
    };
    return lines;
}
} // namespace test
