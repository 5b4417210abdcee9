// Program entry: start-up, the main loop and shutdown.
#include "core/Logger.h"
#include "core/System.h"

int main()
{
    NOX_LOG(0) << "Main | Init system" << std::endl;
    nox::System* system = nox::System::Instance();
    system->Init(nullptr);
    system->Shutdown();
    nox::System::DeleteInstance();
    return 0;
}
