// The kinds of resource a level lists under "Dependencies": one table that the loader
// reads by element name and the writer walks in order, so a new kind is added in one place.
//
// Each kind loads through its System manager as a per-state resource, and lists the
// names the current state loaded, in load order. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace nox
{
struct LevelDependencyKind
{
    // The element name in "Dependencies" ("Texture", "Mesh", ...).
    const char* mElement;
    // The comment the writer puts before the kind's list.
    const char* mComment;
    // The profiler timer that loading adds to, or null when loading is not timed.
    const char* mTimer;
    // Loads `name` as a resource of the current state; nothing while the manager is absent.
    void (*mLoad)(const std::string& name);
    // Appends the names of what the current state loaded of this kind, in load order.
    void (*mList)(std::vector<std::string>& names);
};

// Every kind, in the order the writer lists them.
const std::vector<LevelDependencyKind>& LevelDependencyKinds();
// The kind read from an element of that name, or null.
const LevelDependencyKind* FindLevelDependencyKind(const std::string& element);
} // namespace nox
