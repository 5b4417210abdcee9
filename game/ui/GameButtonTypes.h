// The game's button behaviour types: the values its button factories are registered under
// and the enumerator names the menus' "AddButton" elements use. Stored menus rely on these
// ids. The values 22 to 27 belong to the level editor's timeline; 27 has no factory.
#pragma once

enum GAME_BUTTON_TYPE
{
    NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE = 6,
    NOX_GAME_BUTTON_PUSH_SUB_MENU_STATE = 7,
    NOX_GAME_BUTTON_CHANGE_MAIN_MENU_STATE = 8,
    NOX_GAME_BUTTON_QUIT_GAME = 9,
    NOX_GAME_BUTTON_TOGGLE_FULLSCREEN = 10,
    NOX_GAME_BUTTON_TOGGLE_SOUND = 11,
    NOX_GAME_BUTTON_POP_STATE = 12,
    NOX_GAME_BUTTON_RESTART_STATE = 13,
    NOX_GAME_BUTTON_CHANGE_VOLUME = 14,
    NOX_GAME_BUTTON_VOLUME_SLIDER = 15,
    NOX_GAME_BUTTON_CHANGE_SENSITIVITY = 16,
    NOX_GAME_BUTTON_SENSITIVITY_SLIDER = 17,
    NOX_GAME_BUTTON_BAR_SENSITIVITY = 18,
    NOX_GAME_BUTTON_BAR_VOLUME = 19,
    NOX_GAME_BUTTON_TOGGLE_PARTICLES = 20,
    NOX_GAME_BUTTON_TOGGLE_POST_PROCESSING = 21,
    NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE = 22,
    NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER = 23,
    NOX_GAME_BUTTON_EDITOR_SCROLL_BAR = 24,
    NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER = 25,
    NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR = 26,
    NOX_GAME_BUTTON_EDITOR_KEY_FRAME = 27,
    NOX_GAME_BUTTON_CHANGE_RESOLUTION = 28
};

// The factories of the menu and timeline buttons (16 a page) in the UI manager, then the
// engine's highlight behaviour (NOX_BUTTON_HIGHLIGHT_ON_HOVER, 128 a page), which the game
// adds.
void RegisterGameMenuButtons();
