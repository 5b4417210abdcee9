// Particle systems through their manager, with an emitter that shows them: any text is
// read without harm, the system always has its meshes (no more than the bound), shader and
// material, and no evaluation looks at more particles than the bound allows.
//
// The input is a particle-system file; one optional "Emitter" child of its root holds the
// settings of the emitter component that evaluates it (the loader logs it as an unknown
// tag), which may name another particle system to show instead.
#include "FuzzWorld.h"

#include "core/FileLimits.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleEmitterComponent.h"
#include "graphics/ParticleSystem.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"

#include <glm/ext/quaternion_float.hpp>
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

namespace
{
class CountingSink : public nox::ParticleSink
{
public:
    void Add(const nox::EmittedParticle&) override { ++mCount; }
    u32 mCount = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine({"meshes", "shaders", "materials", "textures", "particlesystems"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nox::System* system = nox::System::Instance();
    fuzz::WriteFile("assets/particlesystems/Fuzz.xml", data, size);
    nox::ParticleSystem* particles = system->mParticleSystemManager->LoadResource("Fuzz.xml", false);
    fuzz::ExpectBound(!particles->mMeshes.empty() && particles->mMeshes.size() <= nox::limits::kMaxParticleMeshes,
                      "one to the bound of meshes");
    fuzz::ExpectBound(particles->mShader && particles->mMaterial, "a shader and a material");

    {
        nox::ParticleEmitterComponent emitter;
        tinyxml2::XMLDocument document;
        if (document.Parse(reinterpret_cast<const char*>(data), size) == tinyxml2::XML_SUCCESS &&
            document.RootElement())
        {
            const tinyxml2::XMLElement* settings = document.RootElement()->FirstChildElement("Emitter");
            for (const tinyxml2::XMLElement* child = settings ? settings->FirstChildElement() : nullptr; child;
                 child = child->NextSiblingElement())
                emitter.ParseXMLElement(child->Name(), child->GetText() ? child->GetText() : "", child);
        }
        // An emitter naming a system of its own shows that one.
        if (!emitter.mParticleSystem)
            emitter.mParticleSystem = particles;
        const glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
        for (float clock : {0.0f, 0.25f, 1.5f, 100.0f, -3.0f})
        {
            CountingSink sink;
            const u32 alive = emitter.Evaluate(clock, clock > 1.0f ? &facing : nullptr, sink);
            fuzz::ExpectBound(alive == sink.mCount && alive <= nox::limits::kMaxParticlesPerEmitter,
                              "no more particles than the bound");
        }
    }

    // What this input loaded goes with it.
    system->mParticleSystemManager->ChangeState();
    system->mMaterialManager->ChangeState();
    system->mShaderManager->ChangeState();
    system->mMeshManager->ChangeState();
    system->mTextureManager->ChangeState();
    return 0;
}
