/*
 * Exercises the resource manager template through a small resource type that records, in a shared
 * journal, when it is made and destroyed. GetResource and LoadResource make a resource on the
 * first request for its name; ChangeState, UnloadResource and the manager's destructor destroy it,
 * and the tests compare the journal with what is expected. A resource requested without keep
 * belongs to the current state and goes at the next ChangeState. The last test checks the file
 * listing function against a real folder.
 */
#include "core/ResourceManager.h"

#include "core/Logger.h"
#include "core/Resource.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using test::Count;
using test::LogFile;

// Records every creation and destruction by name, in order.
struct Journal
{
    std::vector<std::string> created;
    std::vector<std::string> destroyed;
};

class Probe : public nox::Resource
{
public:
    explicit Probe(Journal& journal) : mJournal(journal) {}
    // The base part, and with it the name, is still whole while this destructor runs, so the name
    // recorded is the one the resource had at its end.
    ~Probe() override { mJournal.destroyed.push_back(mResourceName); }

private:
    Journal& mJournal;
};

// Overrides only the loading step; lookup, the state list and freeing stay those of the template
// under test. The name passed to the base is the prefix of its log lines.
class ProbeManager : public nox::ResourceManager<Probe>
{
public:
    explicit ProbeManager(Journal& journal) : nox::ResourceManager<Probe>("ProbeManager"), mJournal(journal) {}

    Probe* CreateResource(const std::string& name, bool) override
    {
        mJournal.created.push_back(name);
        Probe* probe = new Probe(mJournal);
        probe->mResourceName = name;
        return probe;
    }

private:
    Journal& mJournal;
};

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // The managers are locals of the test bodies, so they are destroyed before this member and the
    // references to it stay valid through the last destructor call.
    Journal journal;
};
} // namespace

TEST_F(ResourceManagerTest, GetResourceLoadsOnceAndLogsOnlyTheMiss)
{
    ProbeManager manager(journal);
    Probe* first = manager.GetResource("rock.png");
    Probe* second = manager.GetResource("rock.png");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::vector<std::string>{"rock.png"}, journal.created);
    EXPECT_EQ("rock.png", first->mResourceName);
    // The count must be exactly one: the second request is a hit and adds no line.
    EXPECT_EQ(1u, Count(LogFile(), "ProbeManager::GetResource| Getting non-existing type: rock.png, loading that type "
                                   "now...\n"));
    // A miss through GetResource belongs to the current state.
    EXPECT_EQ(std::vector<Probe*>{first}, manager.GetStateResources());
}

TEST_F(ResourceManagerTest, KeepDecidesWhatSurvivesAStateChange)
{
    struct Case
    {
        const char* name;
        bool firstKeep;
        bool secondKeep; // the later LoadResource
        bool survives;
    };
    // Each row is loaded twice before the state change, and a keep on either request is enough to
    // survive it; only "plain" is freed.
    const Case cases[] = {
        {"plain", false, false, false},
        {"kept", true, true, true},
        {"upgraded", false, true, true},   // a later keep makes it kept
        {"stays-kept", true, false, true}, // a later request without keep does not demote it
    };
    ProbeManager manager(journal);
    for (const Case& c : cases)
    {
        manager.LoadResource(c.name, c.firstKeep);
        manager.LoadResource(c.name, c.secondKeep);
    }
    manager.GetResource("kept"); // a hit through GetResource changes nothing either
    manager.ChangeState();

    EXPECT_EQ(4u, journal.created.size()) << "each name is created once";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.survives, manager.HasResource(c.name));
    }
    EXPECT_TRUE(manager.GetStateResources().empty());
    EXPECT_EQ(std::vector<std::string>{"plain"}, journal.destroyed);
}

TEST_F(ResourceManagerTest, ChangeStateFreesPerStateResourcesInLoadOrderWithOneLogLine)
{
    ProbeManager manager(journal);
    manager.LoadResource("c", false);
    manager.LoadResource("keep", true);
    manager.LoadResource("a", false);
    manager.GetResource("b");

    manager.ChangeState();
    // "keep" was loaded between "c" and "a" and is passed over without disturbing the order of the
    // others.
    EXPECT_EQ((std::vector<std::string>{"c", "a", "b"}), journal.destroyed);
    EXPECT_TRUE(manager.GetStateResources().empty());
    EXPECT_EQ(1u, manager.GetResourceCount());
    EXPECT_TRUE(manager.HasResource("keep"));
    EXPECT_EQ(1u, Count(LogFile(), "ProbeManager::ChangeState | Freeing Resources created for this state\n"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    // The next state's resources are its own; the kept one is still found, not re-created.
    manager.GetResource("c");
    manager.GetResource("keep");
    // The second "c" is a new object, since the first was freed; "keep" appears once because it
    // was found.
    EXPECT_EQ((std::vector<std::string>{"c", "keep", "a", "b", "c"}), journal.created);
}

TEST_F(ResourceManagerTest, UnloadResourceDestroysKeptOrNotAndRefusesUnknownNames)
{
    ProbeManager manager(journal);
    manager.LoadResource("kept", true);
    manager.LoadResource("loose", false);

    EXPECT_TRUE(manager.UnloadResource("kept"));
    EXPECT_TRUE(manager.UnloadResource("loose"));
    EXPECT_TRUE(manager.GetStateResources().empty()) << "an unloaded resource leaves the state list too";
    EXPECT_EQ((std::vector<std::string>{"kept", "loose"}), journal.destroyed);
    EXPECT_FALSE(manager.HasResource("kept"));

    // The name is gone after the first unload, so a second one destroys nothing, returns false and
    // logs the name.
    EXPECT_FALSE(manager.UnloadResource("kept"));
    EXPECT_NE(std::string::npos, LogFile().find("ProbeManager::Cant find resource: kept\n"));
#if NOX_EDITOR
    // Editor builds also put the log text in an error box.
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("ProbeManager::Cant find resource: kept\n", test::Caught().errorBoxes[0]);
#endif
    // A state change afterwards finds nothing left to free.
    manager.ChangeState();
    EXPECT_EQ(2u, journal.destroyed.size());
}

TEST_F(ResourceManagerTest, DestroyingTheManagerFreesEverything)
{
    {
        // The inner scope ends the manager's life while the journal can still be read.
        ProbeManager manager(journal);
        manager.LoadResource("kept", true);
        manager.LoadResource("loose", false);
    }
    std::vector<std::string> destroyed = journal.destroyed;
    // Sorted first, so the test does not depend on the order in which the destructor frees kept
    // and per-state resources.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ((std::vector<std::string>{"kept", "loose"}), destroyed);
}

TEST_F(ResourceManagerTest, TheStoredNameIsTheRequestedOne)
{
    // A loader that names its resource after its file contents must not lose the key the
    // resource is freed by.
    class Renaming : public ProbeManager
    {
    public:
        using ProbeManager::ProbeManager;
        Probe* CreateResource(const std::string& name, bool keep) override
        {
            Probe* probe = ProbeManager::CreateResource(name, keep);
            // The manager writes the requested name over this one after the call returns, so
            // LoadResource hands back "asked.xml".
            probe->mResourceName = "something else";
            return probe;
        }
    };
    Renaming manager(journal);
    Probe* probe = manager.LoadResource("asked.xml", false);
    EXPECT_EQ("asked.xml", probe->mResourceName);
    manager.ChangeState();
    EXPECT_EQ(std::vector<std::string>{"asked.xml"}, journal.destroyed);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(ResourceManagerTest, ListFilesSortsMatchesAndClearsTheList)
{
    const std::string root = test::ScratchFolder() + "/listing/";
    std::filesystem::create_directories(root + "sub.xml");
    for (const char* name : {"b.xml", "a.xml", "c.png", "B.xml"})
        std::ofstream(root + name) << "x";

    struct Case
    {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Folders are listed like files; byte order puts capitals first.
        {"*.xml", {"B.xml", "a.xml", "b.xml", "sub.xml"}},
        {nullptr, {"B.xml", "a.xml", "b.xml", "c.png", "sub.xml"}},
        {"?.png", {"c.png"}},
        {"*.NOXModel", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern ? c.pattern : "(no pattern)");
        // The stale entry shows that the list is cleared, also for the pattern that matches
        // nothing.
        std::vector<std::string> names{"stale"};
        nox::ListFiles(root, names, c.pattern);
        EXPECT_EQ(c.expected, names);
    }

    // Game-style folder names with backslashes, and a folder that does not exist.
    std::filesystem::create_directories(test::ScratchFolder() + "/assets/levels");
    std::ofstream(test::ScratchFolder() + "/assets/levels/level0.xml") << "x";
    std::vector<std::string> names{"stale"};
    nox::ListFiles(test::ScratchFolder() + "\\assets\\levels\\", names, "*.xml");
    EXPECT_EQ(std::vector<std::string>{"level0.xml"}, names);
    // The list still holds "level0.xml" from the call above, so an empty result shows that a
    // missing folder clears it too.
    nox::ListFiles(root + "missing/", names, "*.xml");
    EXPECT_TRUE(names.empty());
}
