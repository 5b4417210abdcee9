// Fades an object (a heads-up picture or text plate of a level) in and out when a trigger
// region tells it that an agent is inside. It works only on the alpha of its object's
// graphics colour (a sign's words are drawn into its plate's texture, so they fade with it);
// the log names the object as it starts to show. Three behaviours (GAME_TRIGGERUI_TYPES):
//   TOGGLE       each trigger shows a hidden object, or starts hiding a shown one after
//                CloseDelay;
//   TIMELIMIT    a trigger shows a hidden object, which then hides by itself after
//                CloseDelay (triggers while it is not hidden are ignored);
//   FULLPERSIST  every trigger turns it towards shown at once, from wherever a fade-out
//                stood; once shown it hides CloseDelay after the last trigger.
// A trigger of the first two kinds waits TriggerDelay (plus one step) before the fade-in,
// and a trigger during the wait or the fade-in restarts the wait.
//
// The pair (target, current) is the situation: (2, 2) hidden; (1, 2) waiting or fading in;
// (1, 1) shown; (2, 1) waiting for the close delay or fading out. FadeInTime and FadeOutTime
// are the durations of whole fades; a fade whose time is 0 (or less) finishes at once.
//
// Settings: "TriggerName" (first word; hashed, copied, written, compared with nothing),
// "TriggerUIType" (enumerator name), "StartAlpha" (the alpha Init gives the object) and
// "EndAlpha" (kept only) as integers whose low 8 bits count, and the float seconds
// "FadeInTime", "FadeOutTime", "TriggerDelay", "CloseDelay". Any other tag is logged at
// level 2. Record: a u8 mask, then 0x01 fade timer, 0x02 delay timer, 0x04 close timer
// (floats), 0x08 target, 0x10 current (u8).
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class UITriggerComponent : public nox::MessageHandlingComponent<UITriggerComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_TRIGGERUI;
    // Values of the target and current situation.
    static constexpr u8 kShown = 1;
    static constexpr u8 kHidden = 2;

    UITriggerComponent();
    ~UITriggerComponent() override;

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const UITriggerComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings; not the timers or the situation.
    void CopyFrom(const nox::Component* source) override;
    // Hidden, with the alpha StartAlpha; made visible unless TIMELIMIT.
    void Init() override;
    // Delays, then one fading step of the alpha.
    void Update() override;
    void PostUpdate() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The registered handler; the message's contents are not looked at.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);

    const std::string& GetTriggerName() const { return mTriggerName; }
    void SetTriggerName(const std::string& name);
    int GetStartAlpha() const { return mStartAlpha; }
    void SetStartAlpha(int alpha) { mStartAlpha = static_cast<u8>(alpha); }
    int GetEndAlpha() const { return mEndAlpha; }
    void SetEndAlpha(int alpha) { mEndAlpha = static_cast<u8>(alpha); }

    std::string mTriggerName;
    u32 mTriggerHash;
    u8 mStartAlpha;
    u8 mEndAlpha;
    // Seconds.
    float mFadeInTime;
    float mFadeOutTime;
    float mFadeTimer;
    float mTriggerDelay;
    float mDelayTimer;
    float mCloseDelay;
    float mCloseTimer;
    // GAME_TRIGGERUI_TYPES.
    u8 mTriggerUIType;
    u8 mTarget;
    u8 mCurrent;
};
