/*
 * Fills the UI manager's factory list, pairing each button type id with the class that implements
 * it. Register builds one factory and adds it to the list, and RegisterGameMenuButtons calls it
 * once per behaviour. The UI manager has to exist by then, and menus that use these ids should be
 * loaded only afterwards.
 */
#include "game/ui/GameButtonTypes.h"

#include "core/Assert.h"
#include "core/Factory.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/timeline/TimelineButtons.h"
#include "game/ui/ButtonChangeResolution.h"
#include "game/ui/FadeOutButtons.h"
#include "game/ui/SliderButtons.h"
#include "game/ui/StateButtons.h"
#include "game/ui/StepButtons.h"
#include "game/ui/ToggleButtons.h"
#include "ui/HighlightButtonOnHover.h"
#include "ui/UIManager.h"

namespace
{
// The compiler can't check that Button and type belong together; a wrong pair would make stored
// menus build another behaviour. The id should also match the one the class's constructor passes
// to its base.
template <class Button> void Register(nox::FactoryList<nox::BaseButton>& list, int type, unsigned objPerPage)
{
    nox::AddFactory(new nox::Factory<nox::BaseButton, Button>(type, objPerPage), list);
}
} // namespace

void RegisterGameMenuButtons()
{
    NOX_LOG(0) << "Registering game logic button behavior" << std::endl;
    // Without a UI manager nothing is registered, not even the highlight behaviour.
    nox::UIManager* ui = nox::System::Instance()->mUIManager;
    NOX_ASSERT(ui);
    if (!ui)
        return;
    constexpr unsigned kMenuButtonsPerPage = 16;
    constexpr unsigned kHighlightsPerPage = 128;
    // Has to be a reference: additions to a copy would not reach the manager.
    nox::FactoryList<nox::BaseButton>& list = ui->mButtonFactories;
    Register<ButtonChangeGameplayState>(list, NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE, kMenuButtonsPerPage);
    Register<ButtonPushSubMenuState>(list, NOX_GAME_BUTTON_PUSH_SUB_MENU_STATE, kMenuButtonsPerPage);
    Register<ButtonChangeMainMenuState>(list, NOX_GAME_BUTTON_CHANGE_MAIN_MENU_STATE, kMenuButtonsPerPage);
    Register<ButtonQuitGame>(list, NOX_GAME_BUTTON_QUIT_GAME, kMenuButtonsPerPage);
    Register<ButtonToggleFullscreen>(list, NOX_GAME_BUTTON_TOGGLE_FULLSCREEN, kMenuButtonsPerPage);
    Register<ButtonToggleSound>(list, NOX_GAME_BUTTON_TOGGLE_SOUND, kMenuButtonsPerPage);
    Register<ButtonPopState>(list, NOX_GAME_BUTTON_POP_STATE, kMenuButtonsPerPage);
    Register<ButtonRestartState>(list, NOX_GAME_BUTTON_RESTART_STATE, kMenuButtonsPerPage);
    Register<ButtonChangeVolume>(list, NOX_GAME_BUTTON_CHANGE_VOLUME, kMenuButtonsPerPage);
    Register<ButtonSliderVolume>(list, NOX_GAME_BUTTON_VOLUME_SLIDER, kMenuButtonsPerPage);
    Register<ButtonChangeSensitivity>(list, NOX_GAME_BUTTON_CHANGE_SENSITIVITY, kMenuButtonsPerPage);
    Register<ButtonSlideSensitivity>(list, NOX_GAME_BUTTON_SENSITIVITY_SLIDER, kMenuButtonsPerPage);
    Register<ButtonBarSensitivity>(list, NOX_GAME_BUTTON_BAR_SENSITIVITY, kMenuButtonsPerPage);
    Register<ButtonBarVolume>(list, NOX_GAME_BUTTON_BAR_VOLUME, kMenuButtonsPerPage);
    Register<ButtonToggleParticles>(list, NOX_GAME_BUTTON_TOGGLE_PARTICLES, kMenuButtonsPerPage);
    Register<ButtonTogglePostProcessing>(list, NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING, kMenuButtonsPerPage);
    // The five timeline behaviours are registered without asking whether an editor exists, since
    // their ids can occur in stored objects in either build; each looks for its timeline later, in
    // Init.
    Register<ButtonSliderAnimation>(list, NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER, kMenuButtonsPerPage);
    Register<ButtonScrollBarAnimation>(list, NOX_GAME_BUTTON_EDITOR_SCROLL_BAR, kMenuButtonsPerPage);
    Register<ButtonChangeEditorAnimationRange>(list, NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE,
                                               kMenuButtonsPerPage);
    Register<ButtonSliderTimeLine>(list, NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER, kMenuButtonsPerPage);
    Register<ButtonScrollBarTimeLine>(list, NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR, kMenuButtonsPerPage);
    Register<ButtonChangeResolution>(list, NOX_GAME_BUTTON_CHANGE_RESOLUTION, kMenuButtonsPerPage);
    // This id comes from outside GAME_BUTTON_TYPE, and its factory gets pages eight times as large
    // as the others, 128 objects against 16.
    Register<nox::HighlightButtonOnHover>(list, NOX_BUTTON_HIGHLIGHT_ON_HOVER, kHighlightsPerPage);
}
