/*
 * Hands out state machines and AI states and takes them back. Machines are built in blocks of a
 * pool the manager owns, while states come from a factory chosen by state type and return to the
 * factory of the same type. Whatever was made here has to be given back here, while the manager
 * still exists.
 */
#include "ai/AIManager.h"

#include "ai/StateMachine.h"
#include "core/Assert.h"
#include "core/Logger.h"
#include "core/ObjectAllocator.h"
#include "core/System.h"

#include <new>

namespace nox
{
namespace
{
ObjectAllocatorConfig MachinePoolConfig()
{
    ObjectAllocatorConfig config;
    config.mUsePlainNew = false;
    config.mObjectsPerPage = 512;
    config.mDebug = true;
    config.mPadBytes = 4;
    config.mHeaderBytes = 4;
    config.mAlignment = 0;
    config.mLeftAlignSize = 4;
    config.mInterAlignSize = 4;
    return config;
}
} // namespace

AIManager* TheAIManager()
{
    AIManager* manager = System::Exists() ? System::Instance()->mAIManager : nullptr;
    NOX_ASSERT(manager);
    return manager;
}

AIManager::AIManager() : mMachinePool(new ObjectAllocator(sizeof(StateMachine), MachinePoolConfig()))
{
}

AIManager::~AIManager()
{
    DeleteFactories(mAIStateFactories);
    delete mMachinePool;
    mMachinePool = nullptr;
    mAIStateFactories.clear();
}

StateMachine* AIManager::MakeStateMachine()
{
    void* block = nullptr;
    // Only the allocation is guarded: a full or failing pool becomes a null result, which callers
    // have to test.
    try
    {
        block = mMachinePool->Allocate();
    }
    catch (const OAException& error)
    {
        NOX_LOG(2) << "AIManager::MakeStateMachine | " << error.what() << std::endl;
        return nullptr;
    }
    return new (block) StateMachine("Unnamed StateMachine");
}

void AIManager::DeleteStateMachine(StateMachine* machine)
{
    if (!machine)
        return;
    // The block came from the pool through placement new, so the destructor is called by hand and
    // the memory goes back separately. A plain delete would hand it to the wrong allocator.
    machine->~StateMachine();
    mMachinePool->Free(machine);
}

AIState* AIManager::MakeAIState(u32 type)
{
    auto found = mAIStateFactories.find(static_cast<int>(type));
    if (found == mAIStateFactories.end() || !found->second)
    {
        NOX_LOG(2) << "AIManager::MakeAIState | Unable to find AI state factory for " << type << std::endl;
        NOX_ASSERT(0);
        return nullptr;
    }
    return found->second->Create();
}

void AIManager::DeleteAIState(AIState* state)
{
    if (!state)
        return;
    // The key is read from the state itself, so mStateType must keep the value it was created
    // under, or the state would reach another factory.
    auto found = mAIStateFactories.find(FactoryTypeOf<AIState>::Get(*state));
    if (found == mAIStateFactories.end() || !found->second)
    {
        NOX_LOG(2) << "Deleting non-existent ai state for " << state->mStateType << std::endl;
        NOX_ASSERT(0);
        return;
    }
    found->second->Destroy(state);
}
} // namespace nox
