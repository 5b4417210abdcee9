#include "FakeInternal.h"

namespace plat
{
namespace fake
{
void ResetWindowState()
{
}
} // namespace fake
} // namespace plat
