/*
 * Checks what a particle emitter draws at a given age, when it ends its object, what it saves and
 * loads, and how the renderer culls, batches and sorts it. The usual path writes an archetype
 * file, makes an instance at level clock 0, evaluates it at an age through a collecting sink and
 * compares the particles. Making an emitter through the fixture sets the clock back to 0, so a
 * test that needs another time sets it after its last emitter. The scene tests add a renderer on a
 * fake window and read its batches and statistics.
 */
#include "graphics/ParticleEmitterComponent.h"

#include "core/FileLimits.h"
#include "core/MemoryPool.h"
#include "graphics/CameraManager.h"
#include "graphics/DrawInstance.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ParticleSystem.h"
#include "objects/GameObjectCollection.h"
#include "support/GraphicsManagers.h"
#include "support/ParticleTestWorld.h"

#include "platform/Random.h"
#include "platform/fake/FakePlatform.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using gfxtest::ParticleTest;

// Receives the particles Evaluate emits and keeps a copy of each in emission order, so a test can
// index them by k after the call has returned.
struct Collect : nox::ParticleSink
{
    void Add(const nox::EmittedParticle& particle) override { particles.push_back(particle); }
    std::vector<nox::EmittedParticle> particles;
};

// Returns what has been written to the pool so far. The length is passed explicitly because a
// record may hold zero bytes, even as its first byte, and a plain C string would end there.
std::string Bytes(const nox::MemoryPool& pool)
{
    return std::string(reinterpret_cast<const char*>(pool.mBegin), pool.mWritePos - pool.mBegin);
}

// Gives each test a default particle system, Spark.xml, and helpers that make an emitter and
// evaluate it at an age instead of at a clock time.
class EmitterTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        WriteParticleSystem("Spark.xml", R"(<Mesh>Cube.NOXModel</Mesh><Shader>Default.xml</Shader>
<Material>White.xml</Material><MinVelocity>1</MinVelocity><MaxVelocity>2</MaxVelocity>
<MinStartColor>200 100 50 255</MinStartColor><MaxEndColor>0 0 0 0</MaxEndColor>)");
        // Forgets whatever was caught while the files were set up, so that later checks for empty
        // error boxes speak of the test's own actions.
        test::Caught().Clear();
    }

    // An instance of an archetype whose emitter holds `settings`, made at level clock 0.
    nox::ParticleEmitterComponent* Emitter(const std::string& settings, const glm::vec3& position = glm::vec3(0.0f),
                                           const std::string& system = "Spark.xml")
    {
        // A new file name per call keeps one call's settings from meeting an archetype already
        // written under the same name. The test framework builds a new fixture for each test, so
        // the numbers start at Emitter0.xml again; one test below looks for that name in the log.
        const std::string name = "Emitter" + std::to_string(mArchetypes++) + ".xml";
        WriteArchetype(name, "<Component Type=\"NOX_CT_PARTEMITTER\"><ParticleSystem>" + system +
                                 "</ParticleSystem>" + settings + "</Component>");
        // This moves the clock of the whole level, not just of the new object. A test that calls
        // SetLevelClock itself has to do so after its last call of Emitter.
        SetLevelClock(0.0f);
        nox::GameObject* object = objects()->MakeInstance(name);
        // The position belongs to the instance, not to the archetype, and is set once the object
        // exists. Particles are placed about it at evaluation.
        object->mPosition = position;
        auto* emitter = object->FindComponent<nox::ParticleEmitterComponent>();
        // ASSERT_NE would not compile here because it returns nothing from a function that must
        // return a pointer. After a failure the caller therefore still receives null.
        EXPECT_NE(nullptr, emitter);
        return emitter;
    }

    // Evaluates at `age` seconds after the emitter's own start time and checks that the returned
    // count equals the number of particles handed to the sink. A null camera asks for the facing
    // taken from the Euler angles.
    static std::vector<nox::EmittedParticle> At(nox::ParticleEmitterComponent& emitter, float age,
                                                const glm::quat* camera = nullptr)
    {
        Collect sink;
        const unsigned count = emitter.Evaluate(emitter.mStartTime + age, camera, sink);
        EXPECT_EQ(count, sink.particles.size());
        return sink.particles;
    }

    int mArchetypes = 0;
};

// Compares exactly and in order, without a tolerance, because a repeated evaluation has to give
// the very same bits. The position is compared only through the transform, and a NaN in a
// transform makes the lists unequal even to themselves.
bool SameParticles(const std::vector<nox::EmittedParticle>& a, const std::vector<nox::EmittedParticle>& b)
{
    // Comes first so that the loop, which runs over the length of `a`, cannot index past the end
    // of `b`.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mTransform != b[i].mTransform || a[i].mColor != b[i].mColor || a[i].mMesh != b[i].mMesh)
            return false;
    return true;
}
} // namespace

TEST_F(EmitterTest, SchedulesShowTheirParticleCounts)
{
    // A lifetime of 2 seconds over a spawn time of 0.25 leaves 2 / 0.25 = 8 particles alive once
    // the emitter is full.
    const std::string stream = "<SpawnTime>0.25</SpawnTime><MinLifetime>2</MinLifetime><MaxLifetime>2</MaxLifetime>";
    nox::ParticleEmitterComponent* streamEmitter = Emitter("<EmitterType>NOX_PET_STREAM</EmitterType>" + stream);
    nox::ParticleEmitterComponent* fountain = Emitter("<EmitterType>NOX_PET_FOUNTAIN</EmitterType>" + stream);
    nox::ParticleEmitterComponent* vortex = Emitter("<EmitterType>NOX_PET_VORTEX_FOUNTAIN</EmitterType>" + stream);
    nox::ParticleEmitterComponent* burst =
        Emitter("<SpawnNum>5</SpawnNum><MinLifetime>1</MinLifetime><MaxLifetime>2</MaxLifetime>");
    struct Case
    {
        float age;
        size_t stream;
        size_t fountain;
    };
    // A stream is already full at its start, while a fountain fills up from one particle. At age
    // 1.1 the fountain has spawned ceil(1.1 / 0.25) = ceil(4.4) = 5. At exactly 0.5 it has 2, so a
    // particle born at that very moment does not count yet.
    const Case cases[] = {{0.01f, 8, 1}, {0.5f, 8, 2}, {1.1f, 8, 5}, {1.99f, 8, 8},
                          {2.0f, 8, 8},  {3.3f, 8, 8}, {10.0f, 8, 8}, {123.4f, 8, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(c.stream, At(*streamEmitter, c.age).size());
        EXPECT_EQ(c.fountain, At(*fountain, c.age).size());
        // The same fountain counts from a formula: spawning adds particles until the first ones
        // reach their lifetime of 2 seconds, and from then on deaths balance births at 8.
        EXPECT_EQ(static_cast<size_t>(std::ceil(std::min(c.age, 2.0f) / 0.25f)), At(*fountain, c.age).size());
        EXPECT_EQ(c.fountain, At(*vortex, c.age).size());
    }
    // A burst shows its five particles while every lifetime lasts, fewer as they end, none
    // once the longest lifetime is over.
    EXPECT_EQ(5u, At(*burst, 0.0f).size());
    EXPECT_EQ(5u, At(*burst, 0.99f).size());
    // This burst has no fixed seed, so its lifetimes between 1 and 2 are not known here and only
    // an upper limit can be stated. Evaluating twice at one age must still agree, because the
    // lifetimes are drawn again from the stored seed.
    const size_t late = At(*burst, 1.9f).size();
    EXPECT_LT(late, 5u);
    EXPECT_TRUE(SameParticles(At(*burst, 1.9f), At(*burst, 1.9f)));
    EXPECT_TRUE(SameParticles(At(*burst, 0.5f), At(*burst, 0.5f)));
    EXPECT_EQ(0u, At(*burst, 2.001f).size());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EmitterTest, AVortexParticleTravelsFromItsBirthPointToTheEmitter)
{
    // Equal bounds and a zero spawn radius take the chance out of the birth point: each particle
    // starts exactly (1, 2, 3) away from the emitter, whatever the seed gives.
    nox::ParticleEmitterComponent* vortex =
        Emitter("<EmitterType>NOX_PET_VORTEX_STREAM</EmitterType><SpawnTime>0.25</SpawnTime>"
                "<MinLifetime>2</MinLifetime><MaxLifetime>2</MaxLifetime><MinSpawnRadius>0</MinSpawnRadius>"
                "<MaxSpawnRadius>0</MaxSpawnRadius><MinSpawnPosition>1 2 3</MinSpawnPosition>"
                "<MaxSpawnPosition>1 2 3</MaxSpawnPosition>",
                glm::vec3(10.0f, 0.0f, 0.0f));
    // At age 2 the particles are 2, 1.75, ... 0.25 seconds old: the oldest has arrived.
    const std::vector<nox::EmittedParticle> particles = At(*vortex, 2.0f);
    ASSERT_EQ(8u, particles.size());
    for (size_t k = 0; k < particles.size(); ++k)
    {
        SCOPED_TRACE(k);
        // The offset shrinks linearly with the particle's age over its lifetime of 2. For k = 0
        // the age is 2 and the offset 0, so the particle sits at (10, 0, 0). For k = 4 the age is
        // 1, half the offset is left, and the particle is at (10.5, 1, 1.5).
        const float a = 2.0f - 0.25f * static_cast<float>(k);
        const glm::vec3 expected = glm::vec3(10.0f, 0.0f, 0.0f) + glm::vec3(1.0f, 2.0f, 3.0f) * (1.0f - a / 2.0f);
        EXPECT_NEAR(expected.x, particles[k].mPosition.x, 1e-5f);
        EXPECT_NEAR(expected.y, particles[k].mPosition.y, 1e-5f);
        EXPECT_NEAR(expected.z, particles[k].mPosition.z, 1e-5f);
        // Column 3 of a glm matrix holds the translation. The separate position has to equal it
        // exactly, since callers may use either one.
        EXPECT_EQ(glm::vec3(particles[k].mTransform[3]), particles[k].mPosition);
    }
}

TEST_F(EmitterTest, ParticlesAreAPureFunctionOfAgeAndSeed)
{
    // The first particle of seed 7 lives 1.2037416 seconds with the game's generator.
    nox::ParticleEmitterComponent* one =
        Emitter("<FixedSeed>7</FixedSeed><SpawnNum>1</SpawnNum><MinLifetime>1</MinLifetime><MaxLifetime>2</MaxLifetime>");
    EXPECT_EQ(7u, one->mSeed);
    // The two ages lie 3e-7 apart on either side of that lifetime, so a change in how the lifetime
    // is drawn from the seed shows up here.
    EXPECT_EQ(1u, At(*one, 1.2037415f).size());
    EXPECT_EQ(0u, At(*one, 1.2037418f).size());

    // Two instances of one seeded archetype draw the same particles about their owners.
    const std::string seeded = "<FixedSeed>7</FixedSeed><SpawnNum>6</SpawnNum>";
    nox::ParticleEmitterComponent* a = Emitter(seeded, glm::vec3(0.0f));
    // Emitter names a new archetype on each call, so the twin gets its own file with the same
    // component text. The shared seed is what makes the two emitters agree.
    WriteArchetype("Twin.xml", "<Component Type=\"NOX_CT_PARTEMITTER\"><ParticleSystem>Spark.xml</ParticleSystem>" +
                                   seeded + "</Component>");
    nox::GameObject* twin = objects()->MakeInstance("Twin.xml");
    twin->mPosition = glm::vec3(5.0f, -2.0f, 1.0f);
    nox::ParticleEmitterComponent* b = twin->FindComponent<nox::ParticleEmitterComponent>();
    const std::vector<nox::EmittedParticle> pa = At(*a, 0.4f);
    const std::vector<nox::EmittedParticle> pb = At(*b, 0.4f);
    ASSERT_EQ(6u, pa.size());
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Columns 0 to 2 carry rotation and scale, which do not depend on the owner's position, so
        // they must match exactly. The translation below gets a tolerance because adding different
        // positions rounds differently.
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(pa[i].mTransform[column], pb[i].mTransform[column]);
        const glm::vec3 offset = pb[i].mPosition - pa[i].mPosition;
        EXPECT_NEAR(5.0f, offset.x, 1e-5f);
        EXPECT_NEAR(-2.0f, offset.y, 1e-5f);
        EXPECT_NEAR(1.0f, offset.z, 1e-5f);
        EXPECT_EQ(pa[i].mColor, pb[i].mColor);
    }

    // Unseeded instances take their seed from the generator when they are made.
    plat::SRand(99);
    // Draws the value that the next instance should receive. The generator is then seeded with 99
    // again, and the match holds only if making the emitter draws its seed before anything else is
    // drawn.
    const u32 expectedSeed = static_cast<u32>(nox::RandomRange(0, 65535));
    plat::SRand(99);
    EXPECT_EQ(expectedSeed, Emitter("<SpawnNum>3</SpawnNum>")->mSeed);

    // The generator continues from the value drawn before the particles, however many
    // particles there were.
    plat::SRand(123);
    // Works out by hand what an evaluation should leave behind. It draws one value, uses the
    // generator for its particles, then seeds it with the value drawn. So the number after At must
    // be the first one that follows SRand(saved), whether the emitter had 6 particles or 600.
    const u32 saved = static_cast<u32>(plat::Rand());
    plat::SRand(saved);
    const int expectedNext = plat::Rand();
    plat::SRand(123);
    At(*a, 0.4f);
    EXPECT_EQ(expectedNext, plat::Rand());
}

TEST_F(EmitterTest, SettingTheClockBackShowsTheEarlierPicture)
{
    nox::ParticleEmitterComponent* stream =
        Emitter("<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.1</SpawnTime><FixedSeed>3</FixedSeed>");
    std::vector<std::vector<nox::EmittedParticle>> frames;
    for (int step = 0; step < 90; ++step)
        frames.push_back(At(*stream, step / 60.0f));
    // Asks for the 90 frames again from last to first. Anything an evaluation carried over from
    // the one before it would make some earlier frame differ from its first drawing.
    for (int step = 89; step >= 0; --step)
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(SameParticles(frames[static_cast<size_t>(step)], At(*stream, step / 60.0f)));
    }
}

TEST_F(EmitterTest, AFinishedBurstDestroysItsObjectInTheNextStep)
{
    nox::ParticleEmitterComponent* burst = Emitter("<MinLifetime>1</MinLifetime><MaxLifetime>2</MaxLifetime>");
    nox::ParticleEmitterComponent* kept =
        Emitter("<MinLifetime>1</MinLifetime><MaxLifetime>2</MaxLifetime><KillOnEnd>0</KillOnEnd>");
    nox::GameObject* object = burst->GetOwner();
    // Age 2 is exactly the longest lifetime, and the burst does not count as finished yet. One
    // sixtieth of a second later it does, and only the emitter without KillOnEnd set to 0 asks for
    // its object's destruction.
    SetLevelClock(2.0f);
    burst->Update();
    kept->Update();
    EXPECT_FALSE(object->mDestroyPending);
    SetLevelClock(2.0f + 1.0f / 60.0f);
    burst->Update();
    kept->Update();
    EXPECT_TRUE(object->mDestroyPending);
    EXPECT_FALSE(kept->GetOwner()->mDestroyPending);
    burst->Update(); // asked once only
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(EmitterTest, AnEmitterThatCannotBeEvaluatedDrawsNothingAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        std::string settings;
    };
    const Case cases[] = {
        {"stream without spawn time", "<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0</SpawnTime>"},
        {"fountain with negative spawn time", "<EmitterType>NOX_PET_FOUNTAIN</EmitterType><SpawnTime>-1</SpawnTime>"},
        {"vortex with NaN spawn time", "<EmitterType>NOX_PET_VORTEX_STREAM</EmitterType><SpawnTime>nan</SpawnTime>"},
        {"type count", "<EmitterType>NOX_PET_NUM</EmitterType>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        nox::ParticleEmitterComponent* emitter = Emitter(c.settings);
        // Writing the field directly makes sure that evaluation meets a NaN, whatever the reader
        // made of the text in the file. NaN compares false with everything, so a plain test for
        // "less than or equal to zero" would let it through.
        if (std::string(c.name).find("NaN") != std::string::npos)
            emitter->mSpawnTime = std::numeric_limits<float>::quiet_NaN();
        plat::SRand(5);
        // Two evaluations at different ages, yet one report: the complaint is made once per
        // emitter, not once per frame.
        EXPECT_EQ(0u, At(*emitter, 1.0f).size());
        EXPECT_EQ(0u, At(*emitter, 1.5f).size());
        EXPECT_EQ(test::Boxes(1), test::Caught().errorBoxes.size());
        // The generator was not touched.
        plat::SRand(5);
        const int first = plat::Rand();
        // An evaluation that succeeds draws one value and seeds the generator with it, as the seed
        // test above shows. A refused one must stop before that, so the first number after
        // SRand(5) is still the same.
        plat::SRand(5);
        At(*emitter, 2.0f);
        EXPECT_EQ(first, plat::Rand());
    }

    WriteArchetype("NoSystem.xml", "<Component Type=\"NOX_CT_PARTEMITTER\"><SpawnNum>2</SpawnNum></Component>");
    nox::GameObject* master = objects()->LoadObject("NoSystem.xml", false);
    nox::ParticleEmitterComponent* none = objects()->MakeInstance("NoSystem.xml")->FindComponent<nox::ParticleEmitterComponent>();
    test::Caught().Clear();
    EXPECT_EQ(0u, At(*none, 0.5f).size());
    // The missing system is reported in editor builds only. Other builds draw nothing without a
    // word.
    EXPECT_EQ(NOX_EDITOR ? 1 : 0, test::BoxesContaining("has no particle system"));
    // Saving must cope with the missing system too: its element is left out, while other settings
    // such as SpawnNum are still written.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    EXPECT_TRUE(master->FindComponent<nox::ParticleEmitterComponent>()->SaveXML(element, &document, master));
    EXPECT_EQ(nullptr, element->FirstChildElement("ParticleSystem"));
    EXPECT_NE(nullptr, element->FirstChildElement("SpawnNum"));
}

TEST_F(EmitterTest, AStreamWhoseSpawnTimeCannotLowerTheAgeStops)
{
    // A spawn time far below the age's precision leaves the age unchanged from one
    // particle to the next; the schedule must end instead of spinning on one particle.
    struct Case
    {
        const char* type;
        float spawnTime;
        float age;
    };
    // The spacing of floats just below 1 is about 6e-8, so 1.0f - 1e-9f is 1.0f again and stepping
    // back by the spawn time goes nowhere. At 1e6 the spacing is 0.0625, which swallows far larger
    // steps. The rows cover stream, fountain and both vortex kinds, down to the smallest float
    // there is.
    const Case cases[] = {
        {"NOX_PET_STREAM", 1e-30f, 1.0f},         {"NOX_PET_STREAM", 1e-30f, 5.0f},
        {"NOX_PET_FOUNTAIN", 1e-30f, 1.0f},       {"NOX_PET_FOUNTAIN", 1e-30f, 5.0f},
        {"NOX_PET_VORTEX_STREAM", 1e-9f, 1.0f},   {"NOX_PET_STREAM", std::numeric_limits<float>::denorm_min(), 3.0f},
        {"NOX_PET_VORTEX_FOUNTAIN", 1e-9f, 1e6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.age));
        nox::ParticleEmitterComponent* emitter =
            Emitter(std::string("<EmitterType>") + c.type + "</EmitterType><MinLifetime>2</MinLifetime>"
                                                             "<MaxLifetime>2</MaxLifetime>");
        // Set on the instance after loading, so the exact value reaches the schedule without
        // passing through text.
        emitter->mSpawnTime = c.spawnTime;
        // An upper limit, because some rows use an age beyond the lifetime of 2 seconds, where no
        // particle at all is a valid answer as well.
        EXPECT_LE(At(*emitter, c.age).size(), 1u);
    }
    // A tiny positive spawn time is accepted silently, unlike the zero, negative and NaN values
    // that are refused with an error box.
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(EmitterTest, ColourMultipliersAboveOneSaturateInsteadOfWrapping)
{
    // Start, middle and end colours are the same and their bounds are equal, so neither the seed
    // nor the particle's age changes the colour. Only the multiplier can.
    const std::string colours = "<MinStartColor>200 100 10 128</MinStartColor><MaxStartColor>200 100 10 128"
                                "</MaxStartColor><MinMidColor>200 100 10 128</MinMidColor><MaxMidColor>200 100 10 "
                                "128</MaxMidColor><MinEndColor>200 100 10 128</MinEndColor><MaxEndColor>200 100 10 "
                                "128</MaxEndColor>";
    // Writes a system whose lower and upper multiplier are equal, which fixes the factor whatever
    // is drawn, and returns the name so that it can go straight to Emitter.
    auto system = [&](const std::string& name, const std::string& factors) {
        WriteParticleSystem(name, "<Mesh>Cube.NOXModel</Mesh><Shader>Default.xml</Shader><Material>White.xml"
                                  "</Material>" + colours + "<MinColorMultiplier>" + factors +
                                      "</MinColorMultiplier><MaxColorMultiplier>" + factors + "</MaxColorMultiplier>");
        return name;
    };
    // The reference for the comparison: a factor of 1 on each channel leaves the colours as they
    // are.
    system("Plain.xml", "1 1 1 1");
    struct Case
    {
        const char* factors;
        glm::vec4 f;
    };
    // In the first row red becomes 200 * 2 = 400 and must read 255, where wrapping would give 400
    // - 256 = 144. Alpha becomes 128 * 1.5 = 192 and stays below the limit. The second row also
    // darkens a channel: 200 * 0.5 = 100.
    const Case cases[] = {{"2 3 30 1.5", glm::vec4(2.0f, 3.0f, 30.0f, 1.5f)},
                          {"0.5 1.2 1 3", glm::vec4(0.5f, 1.2f, 1.0f, 3.0f)}};
    // The ordinary kinds mix one factor between the two bounds, the vortex kinds draw one
    // per channel: both paths scale the channels.
    const char* const types[] = {"<EmitterType>NOX_PET_BURST</EmitterType><SpawnNum>4</SpawnNum>",
                                 "<EmitterType>NOX_PET_VORTEX_STREAM</EmitterType><SpawnTime>0.5</SpawnTime>"};
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = system("Bright" + std::to_string(index++) + ".xml", c.factors);
        for (const char* type : types)
        {
            SCOPED_TRACE(std::string(c.factors) + " " + type);
            // With one seed for both systems, particle i of the bright list has the same draws as
            // particle i of the plain list, so the two can be compared pair by pair.
            const std::string settings = std::string(type) + "<FixedSeed>11</FixedSeed>";
            const std::vector<nox::EmittedParticle> plain = At(*Emitter(settings, glm::vec3(0.0f), "Plain.xml"), 0.3f);
            const std::vector<nox::EmittedParticle> bright = At(*Emitter(settings, glm::vec3(0.0f), name), 0.3f);
            ASSERT_FALSE(plain.empty());
            ASSERT_EQ(plain.size(), bright.size());
            for (size_t i = 0; i < plain.size(); ++i)
            {
                const u8 base[4] = {plain[i].mColor.r, plain[i].mColor.g, plain[i].mColor.b, plain[i].mColor.a};
                const u8 got[4] = {bright[i].mColor.r, bright[i].mColor.g, bright[i].mColor.b, bright[i].mColor.a};
                for (int channel = 0; channel < 4; ++channel)
                {
                    const float scaled = static_cast<float>(base[channel]) * c.f[channel];
                    // The limit is 256, not 255: a product in between may be cut down to 255
                    // either by truncation or by saturation, and the tolerance of one in the other
                    // branch accepts both. That tolerance also covers the rounding already present
                    // in the plain bytes.
                    if (scaled >= 256.0f)
                        EXPECT_EQ(255, got[channel]) << "channel " << channel;
                    else
                        EXPECT_NEAR(scaled, static_cast<float>(got[channel]), 1.0f) << "channel " << channel;
                }
            }
        }
    }
}

TEST_F(EmitterTest, ACameraFacingSystemTurnsItsParticlesToTheCamera)
{
    // Roll 90 and 36 per second in the file: held in radians, turned as that many degrees.
    WriteParticleSystem("Facing.xml", R"(<Mesh>Cube.NOXModel</Mesh><Shader>Default.xml</Shader>
<Material>White.xml</Material><OrientToCamera>1</OrientToCamera>
<MinFacingInitialEulerAngles>0 0 90</MinFacingInitialEulerAngles><MaxFacingInitialEulerAngles>0 0 90</MaxFacingInitialEulerAngles>
<MinFacingVelocityEulerAngles>0 0 36</MinFacingVelocityEulerAngles><MaxFacingVelocityEulerAngles>0 0 36</MaxFacingVelocityEulerAngles>
<MinFacingAccelerationEulerAngles>0 0 0</MinFacingAccelerationEulerAngles><MaxFacingAccelerationEulerAngles>0 0 0</MaxFacingAccelerationEulerAngles>)");
    const std::string stream = "<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.25</SpawnTime>"
                               "<MinLifetime>1</MinLifetime><MaxLifetime>1</MaxLifetime><FixedSeed>5</FixedSeed>";
    nox::ParticleEmitterComponent* facing = Emitter(stream, glm::vec3(0.0f), "Facing.xml");
    // The glm constructor takes w first, so the first camera is the identity. The second is turned
    // about y only, and the third about a general axis, normalised because the rotation needs a
    // unit quaternion.
    const glm::quat cameras[] = {glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                 glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)),
                                 glm::normalize(glm::quat(0.78f, 0.3f, -0.5f, 0.2f))};
    const float age = 3.0f;
    // Evaluated without a camera and kept as the reference for positions, which the facing must
    // leave alone.
    const std::vector<nox::EmittedParticle> euler = At(*facing, age);
    for (const glm::quat& camera : cameras)
    {
        SCOPED_TRACE(testing::Message() << camera.w << " " << camera.x << " " << camera.y << " " << camera.z);
        const std::vector<nox::EmittedParticle> turned = At(*facing, age, &camera);
        ASSERT_EQ(4u, turned.size());
        ASSERT_EQ(euler.size(), turned.size());
        const glm::vec3 cameraZ = camera * glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 cameraX = camera * glm::vec3(1.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < turned.size(); ++k)
        {
            SCOPED_TRACE(k);
            // The facing changes nothing drawn before it.
            EXPECT_EQ(euler[k].mPosition, turned[k].mPosition);
            // The particle's y axis points back along the camera's view; its x axis is the
            // camera's, rolled about that view by the roll in degrees.
            const float a = 1.0f - 0.25f * static_cast<float>(k);
            // Acceleration is zero, so the roll is start value plus rate times age. For the oldest
            // particle a is 1: 1.5707964 + 0.62831855 = 2.1991149, which as degrees is about
            // 0.0384 radians in the next line.
            const float rollDegrees = 1.5707964f + 0.62831855f * a;
            const glm::vec3 x = glm::angleAxis(rollDegrees * 0.017453292f, cameraZ) * cameraX;
            // The columns of the transform include the particle's scale. Normalising leaves the
            // bare directions, which are what the expected axes describe.
            const glm::vec3 xAxis = glm::normalize(glm::vec3(turned[k].mTransform[0]));
            const glm::vec3 yAxis = glm::normalize(glm::vec3(turned[k].mTransform[1]));
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(cameraZ[i], yAxis[i], 1e-5f);
                EXPECT_NEAR(x[i], xAxis[i], 1e-5f);
            }
        }
    }
    // Without a camera (the sorted pass) the Euler facing: roll 90 radians about z keeps
    // the y axis in the xy plane.
    ASSERT_FALSE(euler.empty());
    EXPECT_NEAR(0.0f, glm::normalize(glm::vec3(euler[0].mTransform[1])).z, 1e-5f);

    // The vortex kinds ignore the camera.
    nox::ParticleEmitterComponent* vortex =
        Emitter("<EmitterType>NOX_PET_VORTEX_STREAM</EmitterType><SpawnTime>0.25</SpawnTime><FixedSeed>5</FixedSeed>",
                glm::vec3(0.0f), "Facing.xml");
    const std::vector<nox::EmittedParticle> vortexEuler = At(*vortex, age);
    // Uses the camera with the most general orientation, so that an accidental use of it would
    // change the transforms and fail the exact comparison.
    EXPECT_TRUE(SameParticles(vortexEuler, At(*vortex, age, &cameras[2])));
}

TEST_F(EmitterTest, TheFirstOfTwoMeshesIsChosenUnlessTheGeneratorGivesItsLargestValue)
{
    WriteParticleSystem("Two.xml", "<Mesh>Cube.NOXModel</Mesh><Mesh>Rig.NOXModel</Mesh><Shader>Default.xml</Shader>"
                                   "<Material>White.xml</Material>");
    nox::ParticleEmitterComponent* emitter =
        Emitter("<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.1</SpawnTime><MinLifetime>2</MinLifetime>"
                "<MaxLifetime>2</MaxLifetime><FixedSeed>21</FixedSeed>",
                glm::vec3(0.0f), "Two.xml");
    // Age 1.05 keeps clear of the multiples of 0.1, where rounding could decide whether a particle
    // counts; 2 / 0.1 gives the 20 expected. The fixed seed makes each run draw the same numbers,
    // so the rare largest value cannot turn up in one run and not in another.
    const std::vector<nox::EmittedParticle> particles = At(*emitter, 1.05f);
    ASSERT_EQ(20u, particles.size());
    for (const nox::EmittedParticle& p : particles)
        EXPECT_EQ(emitter->GetParticleSystem()->mMeshes[0], p.mMesh);
}

TEST_F(EmitterTest, TheRecordHoldsStartTimeAndSeed)
{
    nox::ParticleEmitterComponent master;
    nox::ParticleEmitterComponent emitter;
    struct Case
    {
        float start;
        u32 seed;
        bool delta;
        size_t bytes;
        u8 mask;
    };
    // A record is one mask byte followed by 4 bytes for each field present: bit 0 stands for the
    // start time, bit 1 for the seed. With delta on, fields equal to the master's are left out, so
    // start 1.5 and seed 0 give 1 + 4 = 5 bytes and mask 0x01. Without delta both are written even
    // when equal: 9 bytes and mask 0x03.
    const Case cases[] = {
        {0.0f, 0, true, 1, 0x00}, {0.0f, 0, false, 9, 0x03}, {1.5f, 0, true, 5, 0x01},
        {0.0f, 42, true, 5, 0x02}, {1.5f, 42, true, 9, 0x03},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        emitter.mStartTime = c.start;
        emitter.mSeed = c.seed;
        nox::MemoryPool pool(64);
        emitter.SaveState(&pool, &master, c.delta);
        const std::string bytes = Bytes(pool);
        ASSERT_EQ(c.bytes, bytes.size());
        EXPECT_EQ(c.mask, static_cast<u8>(bytes[0]));

        nox::ParticleEmitterComponent loaded;
        // Values that neither the record nor the master holds. If loading skipped a field whose
        // bit is clear instead of taking the master's value, 99 would remain and the check would
        // fail.
        loaded.mStartTime = 99.0f;
        loaded.mSeed = 99;
        loaded.LoadState(&pool, &master);
        EXPECT_EQ(c.start, loaded.mStartTime);
        EXPECT_EQ(c.seed, loaded.mSeed);
    }
}

TEST_F(EmitterTest, SaveXMLWritesWhatDiffersFromTheArchetype)
{
    WriteArchetype("Fountain.xml", R"(<Component Type="NOX_CT_PARTEMITTER"><ParticleSystem>Spark.xml</ParticleSystem>
<EmitterType>NOX_PET_FOUNTAIN</EmitterType><SpawnTime>0.5</SpawnTime><KillOnEnd>0</KillOnEnd></Component>)");
    nox::GameObject* master = objects()->LoadObject("Fountain.xml", false);
    auto* own = master->FindComponent<nox::ParticleEmitterComponent>();
    // Saves one component against the master and returns its child elements as text. The enclosing
    // Component element is not part of the string, and `keep` receives the result of SaveXML.
    auto saved = [&](nox::ParticleEmitterComponent& emitter, bool* keep) {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        *keep = emitter.SaveXML(element, &document, master);
        // Compact mode leaves out line breaks and indentation, so the result can be compared with
        // a single string.
        tinyxml2::XMLPrinter printer(nullptr, true);
        for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling())
            child->Accept(&printer);
        // Copies the text out before the printer and the document, which own the buffer and the
        // elements, are destroyed at the end of the lambda.
        return std::string(printer.CStr());
    };
    bool keep = false;
    // The archetype's own component is not reduced to differences: default values such as
    // FixedSeed 0 are written too. The order of the elements is part of the expectation.
    EXPECT_EQ("<EmitterType>NOX_PET_FOUNTAIN</EmitterType><ParticleSystem>Spark.xml</ParticleSystem>"
              "<FixedSeed>0</FixedSeed><SpawnNum>1</SpawnNum><SpawnTime>0.5</SpawnTime>"
              "<MinSpawnRadius>0</MinSpawnRadius><MaxSpawnRadius>1</MaxSpawnRadius>"
              "<MinSpawnPosition>0 0 0</MinSpawnPosition><MaxSpawnPosition>0 0 0</MaxSpawnPosition>"
              "<MinLifetime>1</MinLifetime><MaxLifetime>2</MaxLifetime>",
              saved(*own, &keep));
    EXPECT_TRUE(keep);

    nox::ParticleEmitterComponent* instance =
        objects()->MakeInstance("Fountain.xml")->FindComponent<nox::ParticleEmitterComponent>();
    // An untouched instance writes nothing and returns false, which tells the caller that the
    // element holds nothing worth keeping.
    EXPECT_EQ("", saved(*instance, &keep));
    EXPECT_FALSE(keep);
    instance->mSpawnNum = 4;
    instance->mEmitterType = NOX_PET_STREAM;
    instance->SetFixedSeed(9);
    EXPECT_EQ("<EmitterType>NOX_PET_STREAM</EmitterType><FixedSeed>9</FixedSeed><SpawnNum>4</SpawnNum>",
              saved(*instance, &keep));
    // SetFixedSeed changes the seed in use at once, not only the setting that gets saved.
    EXPECT_EQ(9u, instance->mSeed);
}

namespace
{
// The emitters with the renderer on the scripted window: culling, batching and sorting.
class EmitterSceneTest : public EmitterTest
{
protected:
    void SetUp() override
    {
        // Clears the fake platform before anything uses it. The renderer opens last, on top of the
        // world the base class builds, and TearDown undoes the steps in reverse.
        plat::fake::Reset();
        EmitterTest::SetUp();
        test::OpenWindowedRenderer();
        // The statistics are shared by the whole program and would otherwise still hold the counts
        // of an earlier test.
        nox::GraphicsManager::Stats().Reset();
        // The default camera sits at (0, 0, 150) looking down -z.
        Graphics().StartFrame(nox::System::Instance()->mCameraManager->GetActiveCamera());
        // Shares mesh, shader and material with Spark.xml and differs in being transparent and in
        // its bounding radius of 3, which the culling tests rely on.
        WriteParticleSystem("Glass.xml", "<Mesh>Cube.NOXModel</Mesh><Shader>Default.xml</Shader>"
                                         "<Material>White.xml</Material><Transparent>1</Transparent>"
                                         "<BoundingRadius>3</BoundingRadius>");
        test::Caught().Clear();
    }

    void TearDown() override
    {
        // The renderer has to go while the world beneath it still exists, hence before the base
        // class tears that down.
        test::CloseWindowedRenderer();
        EmitterTest::TearDown();
        plat::fake::Reset();
    }

    static nox::GraphicsManager& Graphics() { return *nox::System::Instance()->mGraphicsManager; }

    // Groups hold handles to objects, not components, so the emitter is entered through its owner
    // and the owner's id.
    void Add(nox::ParticleEmitterComponent* emitter) { mEmitters.Add(nox::GameObjectHandle(emitter->GetOwner()->GetID(), emitter->GetOwner())); }

    void Prepare()
    {
        // Bounds are brought up to date before the objects are prepared, because the tests move
        // their objects after making them and culling must see the new positions.
        Graphics().UpdateBounds(mDrawables, mEmitters);
        Graphics().PrepareObjects(mDrawables, mEmitters, 1);
    }

    // Nothing is added to this group in these tests, so what turns up in batches and lists comes
    // from the emitters.
    nox::GameObjectGroup mDrawables;
    nox::GameObjectGroup mEmitters;
};
} // namespace

TEST_F(EmitterSceneTest, VisibleEmittersFillTheirBatchesOrTheSortedList)
{
    const std::string stream = "<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.25</SpawnTime>"
                               "<MinLifetime>2</MinLifetime><MaxLifetime>2</MaxLifetime>";
    nox::ParticleEmitterComponent* opaque = Emitter(stream);
    Add(opaque);
    Add(Emitter(stream, glm::vec3(0.0f, 0.0f, 400.0f))); // behind the camera
    WriteArchetype("GlassStream.xml", "<Component Type=\"NOX_CT_PARTEMITTER\"><ParticleSystem>Glass.xml"
                                      "</ParticleSystem>" + stream + "</Component>");
    nox::GameObject* glass = objects()->MakeInstance("GlassStream.xml");
    glass->mPosition = glm::vec3(2.0f, 0.0f, 0.0f);
    Add(glass->FindComponent<nox::ParticleEmitterComponent>());
    // Has to follow the last Emitter call, which set the clock to 0. The emitters are now one
    // second old.
    SetLevelClock(1.0f);
    Prepare();

    EXPECT_EQ(1u, nox::GraphicsManager::Stats().mCulledEmitters);
    const nox::ParticleSystem* spark = opaque->GetParticleSystem();
    // Asking with the same key returns the batch that Prepare filled. A key that matched nothing
    // would yield a new, empty batch, and the size check below would catch it.
    nox::DrawBatch* batch = Graphics().FindOrCreateBatch(spark->mMeshes[0], spark->mShader, spark->mMaterial,
                                                         NOX_BM_NORMAL, nox::Color());
    // Both systems share the cube, program and material: one batch, eight opaque particles.
    ASSERT_EQ(8u, batch->mInstances.size());
    EXPECT_EQ(1.0f, batch->mInstances[0]->mParamX);
    // Evaluating again at the same age gives the same particles, so the matrices can be compared
    // exactly and in emission order with what the renderer stored.
    const std::vector<nox::EmittedParticle> expected = At(*opaque, 1.0f);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].mTransform, batch->mInstances[i]->mWorldMatrix);

    // The transparent system's particles are sorted instances, depth measured along -z
    // from the camera at z 150.
    const std::vector<nox::DrawInstance*>& sorted = Graphics().mTransparentList;
    ASSERT_EQ(8u, sorted.size());
    for (const nox::DrawInstance* instance : sorted)
    {
        // A sorted instance still points to the batch it shares its mesh, shader and material
        // with, although it is not in that batch's own list.
        EXPECT_EQ(batch, instance->mBatch);
        EXPECT_EQ(0.0f, instance->mParamX);
        EXPECT_NEAR(150.0f - instance->mWorldMatrix[3].z, instance->mDepth, 1e-3f);
    }
    // The transparent emitter's culling sphere took its system's radius.
    EXPECT_EQ(3.0f, glass->FindComponent<nox::ParticleEmitterComponent>()->GetWorldSphere().mRadius);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(EmitterSceneTest, AnEmitterIsCulledOnlyOnceItsSphereIsWhollyOutsideAPlane)
{
    // The glass system's sphere has radius 3; the camera at z 150 looks down -z with its
    // near plane 0.1 ahead, at z 149.9. A sphere reaching over the plane by a hair is kept.
    WriteArchetype("GlassStream.xml", "<Component Type=\"NOX_CT_PARTEMITTER\"><ParticleSystem>Glass.xml"
                                      "</ParticleSystem><EmitterType>NOX_PET_STREAM</EmitterType></Component>");
    // The nearest point to the view lies 3 below the centre: 152.8 - 3 = 149.8 reaches past the
    // plane at 149.9 and is kept, while 152.95 - 3 = 149.95 falls short and is culled. The other
    // two rows lie well inside and well outside.
    const struct
    {
        float z;
        u32 culled;
    } cases[] = {{152.8f, 0}, {152.95f, 1}, {140.0f, 0}, {160.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        nox::GameObject* glass = objects()->MakeInstance("GlassStream.xml");
        glass->mPosition = glm::vec3(0.0f, 0.0f, c.z);
        // Objects from earlier rows still exist, so the group starts empty and the statistics are
        // reset below. Each row then counts its own emitter only, giving 0 or 1.
        mEmitters = nox::GameObjectGroup();
        Add(glass->FindComponent<nox::ParticleEmitterComponent>());
        nox::GraphicsManager::Stats().Reset();
        Prepare();
        EXPECT_EQ(c.culled, nox::GraphicsManager::Stats().mCulledEmitters);
    }
}

TEST_F(EmitterTest, NoEmitterLooksAtMoreParticlesThanTheBound)
{
    const u32 bound = nox::limits::kMaxParticlesPerEmitter;
    // A burst asking for a billion particles is cut when it is read...
    nox::ParticleEmitterComponent* burst =
        Emitter("<SpawnNum>1000000000</SpawnNum><MinLifetime>50</MinLifetime><MaxLifetime>50</MaxLifetime>");
    EXPECT_EQ(bound, burst->mSpawnNum);
    // The log texts spell the bound out as 10000, so a change of the limit has to be carried over
    // to them. The name Emitter0.xml holds only while this is the first Emitter call of the test.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "SpawnNum 1000000000 of object Emitter0.xml is more than 10000 "
                                               "particles; cut to that\n"));
    EXPECT_EQ(bound, At(*burst, 1.0f).size());
    // ...and one whose count is set later is cut when it is evaluated, said once.
    burst->mSpawnNum = 4000000000u;
    EXPECT_EQ(bound, At(*burst, 1.0f).size());
    EXPECT_EQ(bound, At(*burst, 2.0f).size());
    EXPECT_EQ(1u,
              test::Count(test::LogFile(), "asks for more than 10000 particles at once; only that many are drawn\n"));

    // A stream whose lifetime over its SpawnTime keeps ten million particles alive.
    nox::ParticleEmitterComponent* stream =
        Emitter("<EmitterType>NOX_PET_STREAM</EmitterType><SpawnTime>0.0001</SpawnTime>"
                "<MinLifetime>1000</MinLifetime><MaxLifetime>1000</MaxLifetime>");
    // 1000 / 0.0001 would be ten million live particles. A stream is full from its start, so the
    // bound already applies at age 0.
    for (float age : {0.0f, 0.5f, 100.0f})
    {
        SCOPED_TRACE(age);
        EXPECT_EQ(bound, At(*stream, age).size());
    }
    // The log is counted over the whole test: one message from the burst and one from the stream,
    // although the stream was evaluated three times.
    EXPECT_EQ(2u,
              test::Count(test::LogFile(), "asks for more than 10000 particles at once; only that many are drawn\n"));
    // At the bound nothing is cut.
    nox::ParticleEmitterComponent* full =
        Emitter("<SpawnNum>10000</SpawnNum><MinLifetime>5</MinLifetime><MaxLifetime>5</MaxLifetime>");
    // Exactly 10000 is allowed, so the message count stays at 2. A comparison that also fired on
    // equality would raise it to 3.
    EXPECT_EQ(bound, At(*full, 1.0f).size());
    EXPECT_EQ(2u, test::Count(test::LogFile(), "only that many are drawn"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
