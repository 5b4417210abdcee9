/*
 * Replaces the clock, sleeping, message boxes and Caps Lock with plain variables that a test sets
 * and reads. Time moves only through calls made here, so a sleep returns at once. Boxes and
 * questions are recorded instead of shown, and questions take their answers from a queue filled
 * beforehand. The state is shared by the whole process without a lock, and Reset puts it back
 * between tests.
 */
#include "platform/Dialog.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "platform/fake/FakePlatform.h"

#include <deque>

#include "FakeInternal.h"

namespace plat
{
namespace fake
{
namespace
{
u64 sNow = 0;
std::vector<u32> sSleeps;
std::vector<MessageBoxRecord> sBoxes;
std::vector<QuestionRecord> sQuestions;
std::deque<Answer> sAnswers;
bool sCapsLock = false;
} // namespace

void Reset()
{
    sNow = 0;
    sSleeps.clear();
    sBoxes.clear();
    sQuestions.clear();
    sAnswers.clear();
    sCapsLock = false;
    ResetWindowState();
    ClearQuitRequest();
    // A null hook disarms the watchdog and also gives back a claim the main thread made with
    // ClaimQuitSave.
    WatchUnansweredQuit(nullptr);
}

void SetNow(u64 ticks)
{
    sNow = ticks;
}

void AdvanceSeconds(double seconds)
{
    // A tick is a nanosecond; the added half rounds to the nearest one.
    sNow += static_cast<u64>(seconds * 1e9 + 0.5);
}

const std::vector<u32>& Sleeps()
{
    return sSleeps;
}

const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return sBoxes;
}

void ClearMessageBoxes()
{
    sBoxes.clear();
}

const std::vector<QuestionRecord>& Questions()
{
    return sQuestions;
}

void ClearQuestions()
{
    sQuestions.clear();
}

void QueueAnswer(Answer answer)
{
    sAnswers.push_back(answer);
}

void SetCapsLock(bool on)
{
    sCapsLock = on;
}
} // namespace fake

u64 Now()
{
    return fake::sNow;
}

u64 TickFrequency()
{
    return 1000000000ull;
}

void SleepMs(u32 milliseconds)
{
    fake::sSleeps.push_back(milliseconds);
    fake::sNow += static_cast<u64>(milliseconds) * 1000000ull;
}

void ShowMessageBox(const char* caption, const char* text, bool owned)
{
    fake::sBoxes.push_back({caption, text, owned});
}

void ShowMessageBoxWithStandardError(const char* caption, const char* text, bool owned)
{
    fake::sBoxes.push_back({caption, text, owned, true});
}

bool IsNonInteractive()
{
    return true;
}

bool IsShowingMessageBox()
{
    return false;
}

Answer AskQuestion(const char* caption, const char* text, QuestionButtons buttons)
{
    // Stands when no answer is queued.
    Answer answer = Answer::Cancel;
    if (!fake::sAnswers.empty())
    {
        answer = fake::sAnswers.front();
        fake::sAnswers.pop_front();
    }
    // As on the real platform, only the box's own buttons answer.
    const bool yesNo = buttons == QuestionButtons::YesNoCancel;
    // An unfitting answer is still used up: a queued Ok for a YesNoCancel box is returned and
    // recorded as Cancel.
    if ((yesNo && answer == Answer::Ok) || (!yesNo && (answer == Answer::Yes || answer == Answer::No)))
        answer = Answer::Cancel;
    fake::sQuestions.push_back({caption, text, buttons, answer});
    return answer;
}

bool IsCapsLockOn()
{
    return fake::sCapsLock;
}
} // namespace plat
