// The user-interface service: the UI object under the mouse and whether the interface
// takes input.
//
// Created by System::Init after the AI manager, deleted by System::Shutdown.
#pragma once

namespace nox
{
class UIManager
{
public:
    UIManager();
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    bool mInputEnabled;
};
} // namespace nox
