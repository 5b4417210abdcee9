/*
 * Keeps the three options in file-level variables that the getters return. RunGame passes the
 * stored settings through the saving setters at start-up, so an out-of-range sensitivity is
 * clamped and written back at once.
 */
#include "game/GameOptions.h"

#include "core/Logger.h"
#include "core/SaveManager.h"
#include "states/GameState.h"

#include <cmath>

namespace
{
float sSensitivity = kDefaultSensitivity;
bool sPostProcessing = true;
bool sParticles = true;
} // namespace

void SetSensitivityOption(float sensitivity)
{
    // Tested before the clamp because NaN compares false with both bounds and would pass through
    // unchanged; a stored 5 simply becomes 0.2.
    if (std::isnan(sensitivity))
    {
        // A damaged setting would stop the mouse from turning the view at all.
        NOX_LOG(1) << "SetSensitivityOption | Sensitivity is not a number; using " << kDefaultSensitivity << std::endl;
        sensitivity = kDefaultSensitivity;
    }
    if (sensitivity <= kMinSensitivity)
        sensitivity = kMinSensitivity;
    else if (sensitivity >= kMaxSensitivity)
        sensitivity = kMaxSensitivity;
    sSensitivity = sensitivity;
    nox::SaveManager::Instance()->SetValue("Sensitivity", sensitivity);
}

void SetPostProcessingOption(bool enabled)
{
    sPostProcessing = enabled;
    nox::SaveManager::Instance()->SetValue("PostProcessing", enabled);
}

void SetParticlesOption(bool enabled)
{
    sParticles = enabled;
    // Particle visibility is pushed to GameState, whereas post-processing is just a value to be
    // read.
    nox::GameState::SetParticlesShown(enabled);
    nox::SaveManager::Instance()->SetValue("Particles", enabled);
}

void FlipParticlesOptionUnsaved()
{
    sParticles = !sParticles;
    nox::GameState::SetParticlesShown(sParticles);
}

void FlipPostProcessingOptionUnsaved()
{
    sPostProcessing = !sPostProcessing;
}

float GetSensitivityOption()
{
    return sSensitivity;
}

bool GetPostProcessingOption()
{
    return sPostProcessing;
}

bool GetParticlesOption()
{
    return sParticles;
}
