#include "core/Window.h"

#include "core/Input.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "nox/Config.h"

#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/WindowSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace nox
{
Window::ActivationListener Window::sActivationListener = nullptr;
Window::SizeListener Window::sSizeListener = nullptr;

namespace
{
const char* const kTitle = "Glimmer Wake";

// The wheel event as the window message carries it: the delta in the high word.
u32 WheelParam(int delta)
{
    return static_cast<u32>(static_cast<u16>(static_cast<s16>(delta))) << 16;
}

bool IsUsableSize(int size, int displaySize)
{
    return size > 0 && size <= Window::kMaxModeSize && (displaySize <= 0 || size <= displaySize);
}

// A refused request is the display's problem, not the game's: it is noted and play goes on.
void OnDisplayError(const char* description)
{
    NOX_LOG(1) << "Window::OnDisplayError | The display refused a request, the game goes on: " << description
               << std::endl;
}
} // namespace

Window::Window()
    : mActive(true), mShown(false), mClientWidth(kDefaultWidth), mClientHeight(kDefaultHeight),
      mModeWidth(kDefaultWidth), mModeHeight(kDefaultHeight), mFullScreen(false), mSavedCursorLock(false),
      mSavedCursorHidden(false), mExists(false)
{
    NOX_LOG(0) << "Window::Window | Setting up window..." << std::endl;

    plat::SetDisplayErrorHook(&OnDisplayError);

    int desktopWidth = kDefaultWidth;
    int desktopHeight = kDefaultHeight;
    // The largest the display shows; unknown (0) when the desktop cannot be read.
    int displayWidth = 0;
    int displayHeight = 0;
    if (plat::GetDesktopSize(desktopWidth, desktopHeight))
    {
        displayWidth = desktopWidth;
        displayHeight = desktopHeight;
        for (const plat::DisplayMode& mode : plat::ListDisplayModes())
        {
            displayWidth = mode.width > displayWidth ? mode.width : displayWidth;
            displayHeight = mode.height > displayHeight ? mode.height : displayHeight;
        }
    }
    else
    {
        NOX_LOG(1) << "Window::Window | Could not read the desktop size; using " << desktopWidth << " x "
                   << desktopHeight << std::endl;
    }

    SaveManager* settings = SaveManager::Instance();
    const int storedWidth = settings->GetValue("Width", desktopWidth);
    const int storedHeight = settings->GetValue("Height", desktopHeight);
    ChooseModeSize(storedWidth, storedHeight, desktopWidth, desktopHeight, displayWidth, displayHeight, mModeWidth,
                   mModeHeight);
    if (mModeWidth != storedWidth || mModeHeight != storedHeight)
    {
        NOX_LOG(1) << "Window::Window | Stored size " << storedWidth << " x " << storedHeight
                   << " is not usable; using the desktop size " << mModeWidth << " x " << mModeHeight << std::endl;
        settings->SetValue("Width", static_cast<unsigned int>(mModeWidth));
        settings->SetValue("Height", static_cast<unsigned int>(mModeHeight));
    }
    mClientWidth = mModeWidth;
    mClientHeight = mModeHeight;

    mExists = true;
    NOX_LOG(0) << "Window::Window | Creating Window" << std::endl;
    std::string error;
    if (!plat::CreateGameWindow(kTitle, mClientWidth, mClientHeight, &error))
    {
        // The start ends here: whoever started the game hears why on standard error, also
        // where no box can be shown, and the log keeps the line.
        const std::string text = "Window::Window | Could not create the window: " + error;
        NOX_LOG(1) << text << std::endl;
        plat::ShowMessageBoxWithStandardError("Error", text.c_str(), false);
        std::exit(EXIT_FAILURE);
    }

#if NOX_EDITOR
    // The terminal that started the game is the console; the log already writes to it.
    NOX_LOG(0) << "Window::Window | Creating ConsoleWindow" << std::endl;
#endif

    NOX_LOG(0) << "Window::Window | Showing Window" << std::endl;
    plat::ShowGameWindow();
    mShown = true;

    SwitchFullScreen(settings->GetValue("FullScreen", true));
    NOX_LOG(0) << "Window::Window | Setting Fullscreen" << std::endl;
    SetFullScreen(mFullScreen);

    FillDisplayModes();
    // The mode switches above may have moved the focus about; the game starts active.
    plat::ForgetFocusChanges();
}

Window::~Window()
{
    mExists = false;
    plat::SetDisplayErrorHook(nullptr);
    plat::DestroyGameWindow();
    mDisplayModes.clear();
}

void Window::ChooseModeSize(int storedWidth, int storedHeight, int desktopWidth, int desktopHeight,
                            int displayWidth, int displayHeight, int& width, int& height)
{
    if (IsUsableSize(storedWidth, displayWidth) && IsUsableSize(storedHeight, displayHeight))
    {
        width = storedWidth;
        height = storedHeight;
    }
    else
    {
        width = desktopWidth;
        height = desktopHeight;
    }
}

bool Window::IsListedMode(int width, int height)
{
    return width >= 1024 && width <= 2048 && height >= 768;
}

void Window::FillDisplayModes()
{
    for (const plat::DisplayMode& mode : plat::ListDisplayModes())
    {
        if (IsListedMode(mode.width, mode.height))
            mDisplayModes[mode.width].insert(mode.height);
    }
}

void Window::Update()
{
    plat::Event event;
    while (plat::PollEvent(event))
    {
        if (event.type == plat::EventType::Quit)
            System::Instance()->mRunning = false;
        else
            HandleEvent(event);
    }

    const Input* input = System::Instance()->mInput;
    if (mActive && input)
    {
        mSavedCursorLock = input->mCursorLocked;
        mSavedCursorHidden = !input->mCursorShown;
    }
}

void Window::HandleEvent(const plat::Event& event)
{
    if (!mExists)
        return;
    System* system = System::Instance();
    Input* input = system->mInput;
    switch (event.type)
    {
    case plat::EventType::Close:
        plat::PostQuit();
        return;
    case plat::EventType::Quit:
        system->mRunning = false;
        return;
    case plat::EventType::ActivateApp:
        if (system->mWindow)
            system->mWindow->HandleActivation(event.active);
        return;
    default:
        break;
    }

    if (!input)
        return;
    // Motion is no input event: the main menu's idle timer runs on under a resting hand.
    if (event.type == plat::EventType::MouseMove)
    {
        input->OnMouseMove(event.x, event.y, event.dx, event.dy);
        return;
    }
    if (event.type == plat::EventType::MouseLeave)
    {
        input->OnMouseLeave();
        return;
    }
    input->mInputEvent = true;
    switch (event.type)
    {
    case plat::EventType::KeyDown:
        input->OnKeyDown(event.key);
        break;
    case plat::EventType::KeyUp:
        input->OnKeyUp(event.key);
        break;
    case plat::EventType::MouseDown:
        input->OnMouseDown(event.button);
        break;
    case plat::EventType::MouseUp:
        input->OnMouseUp(event.button);
        break;
    case plat::EventType::MouseWheel:
        input->OnMouseWheel(WheelParam(event.wheelDelta));
        break;
    default:
        break;
    }
}

bool Window::SetFullScreen(bool fullScreen)
{
    // The player's choice is what gets stored, not the windowed mode a fullscreen game takes
    // while it is in the background: quitting from there must not lose the choice.
    SaveManager::Instance()->SetValue("FullScreen", mFullScreen);
    if (fullScreen)
    {
        const int error = plat::SetPopupStyle(true);
        if (error != 0)
        {
            NOX_LOG(2) << "Window::SetFullScreen"
                       << " | Failed to set window style: " << error << std::endl;
            return false;
        }
        // A refused mode leaves the window at the mode size on the desktop's own mode.
        SetDisplayMode(mModeWidth, mModeHeight);
        plat::SetWindowRect(0, 0, mModeWidth, mModeHeight);
        plat::ClipCursor(0, 0, mClientWidth, mClientHeight);
    }
    else
    {
        plat::RestoreDesktopMode();
        // The confinement belonged to the fullscreen window; a window that the user can move
        // about, even partly off the screen, is not held to it.
        plat::ReleaseCursorClip();
        const int error = plat::SetPopupStyle(false);
        if (error != 0)
        {
            NOX_LOG(2) << "Window::SetFullScreen"
                       << " | Failed to set window style: " << error << std::endl;
            return false;
        }
        plat::SetWindowRect(0, 0, mModeWidth, mModeHeight);
    }
    UpdateClientSize();
    if (sSizeListener)
        sSizeListener();
    return true;
}

bool Window::SetDisplayMode(int width, int height)
{
    if (!plat::SetDisplayMode(width, height))
    {
        NOX_LOG(1) << "Window::SetDisplayMode | The display refused " << width << " x " << height << std::endl;
        plat::RestoreDesktopMode();
        return false;
    }
    UpdateClientSize();
    return true;
}

bool Window::SwitchFullScreen(bool fullScreen)
{
    mFullScreen = fullScreen;
    const bool result = SetFullScreen(fullScreen);
    if (result)
    {
        Input* input = System::Instance()->mInput;
        if (input && mSavedCursorLock)
            input->LockCursor(false);
        if (input && mSavedCursorHidden)
            input->mCursorShown = false;
    }
    return result;
}

void Window::Minimize()
{
    if (!mExists || !mShown)
        return;
    NOX_LOG(1) << "Window::Minimize called" << std::endl;
    plat::MinimizeGameWindow();
    plat::SetWindowRect(0, 0, mModeWidth, mModeHeight);
}

void Window::HandleActivation(bool active)
{
    if (!mExists || !mShown)
        return;
    NOX_LOG(1) << "Handle Activation called: " << (active ? 1 : 0) << std::endl;

    System* system = System::Instance();
    Input* input = system->mInput;
    const bool wasActive = mActive;
    if (wasActive && input)
        input->Reset();
    mActive = active;

    if (!active)
    {
        if (mFullScreen)
        {
            // mFullScreen stays set so that regaining the focus returns to fullscreen.
            SetFullScreen(false);
            Minimize();
        }
        plat::ReleaseCursorClip();
        if (input)
        {
            mSavedCursorLock = input->mCursorLocked;
            mSavedCursorHidden = !input->mCursorShown;
            input->mCursorLocked = false;
            input->mCursorShown = true;
        }
    }
    else
    {
        // Only a return from the background has a fullscreen mode to restore. A gain while
        // active (the window system confirming the focus the window was created with) must
        // not switch the display again: every switch makes the window system move the
        // focus about once more.
        if (mFullScreen && !wasActive)
            SetFullScreen(true);
        plat::ClipCursor(0, 0, mModeWidth, mModeHeight);
        if (input && mSavedCursorLock)
            input->LockCursor(false);
        if (input && mSavedCursorHidden)
            input->mCursorShown = false;
    }
    if (sActivationListener)
        sActivationListener(active);
}

void Window::SetActivationListener(ActivationListener listener)
{
    sActivationListener = listener;
}

void Window::SetSizeListener(SizeListener listener)
{
    sSizeListener = listener;
}

void Window::UpdateClientSize()
{
    plat::GetClientSize(mClientWidth, mClientHeight);
}
} // namespace nox
