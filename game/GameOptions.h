// The player's options that the game reads as it plays: mouse sensitivity, post-processing
// and particles. Each setter applies the value and stores it in the settings.
#pragma once

// Sensitivity is kept within [kMinSensitivity, kMaxSensitivity].
constexpr float kMinSensitivity = 0.01f;
constexpr float kMaxSensitivity = 0.2f;
constexpr float kDefaultSensitivity = 0.14f;

void SetSensitivityOption(float sensitivity);
void SetPostProcessingOption(bool enabled);
void SetParticlesOption(bool enabled);

float GetSensitivityOption();
bool GetPostProcessingOption();
bool GetParticlesOption();
