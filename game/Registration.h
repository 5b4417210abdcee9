// The game's start-up registrations with the engine, called by the entry point in this
// order after System::Init.
#pragma once

void RegisterGameEnums();
void RegisterGameComponents();
void RegisterGameMessageHandlers();
void RegisterAIStates();
void RegisterGameButtons();
void SetupSaveFolder();
void RegisterAudioLayeringConditions();
