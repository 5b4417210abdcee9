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

// Debug keys of the editor-enabled build: flip the option for this run only, leaving the
// setting as it is.
void FlipParticlesOptionUnsaved();
void FlipPostProcessingOptionUnsaved();

float GetSensitivityOption();
bool GetPostProcessingOption();
bool GetParticlesOption();
