// Requests that reach the process from outside: the termination signals.
//
// SIGINT, SIGTERM and SIGHUP (the terminal that started the game closed) do not end the
// process at once: they set the quit request, which the main loop asks for between steps
// and level loading asks for between the pieces it loads, so the game still shuts down in
// order and writes its settings. A game started with SIGINT or SIGHUP ignored (under nohup,
// as a script's background job) keeps ignoring them, as programs do; SIGTERM always quits.
//
// A main thread that cannot get round to that quit (it waits on the window system for a
// reply that never comes, in a buffer swap, in a box) would leave the signal unanswered. A
// watchdog thread, armed by the engine once it holds settings worth keeping, follows the
// main thread from the signal on: while the main thread shows no sign of life for the
// grace period, the watchdog has the engine write the settings it holds, says so on
// standard error and ends the process with status 128 + the number of the signal that asked
// for the quit (the first, whatever followed it), as a shell reports a process a signal
// ended. A slow main thread is never taken for one that waits on something that does not
// come: one that waits for a processor, or for threads that do, on a machine loaded far past
// its cores, is alive, and time in which the process was stopped (SIGSTOP) is not quiet.
// Once the main thread's own shutdown has begun to write its settings the watchdog stands
// down, and the other way round: never two writers.
#pragma once

#include <string>

namespace plat
{
// Installs the handlers. Called first in the program entry, before the window layer starts
// (which leaves them in place).
void InstallQuitSignals();

// True once a termination signal arrived. Cheap enough to ask per loaded object. Asked on
// the main thread, it is also a sign of life for the watchdog: code that asks answers.
bool QuitRequested();

// Forgets a quit request. A running game never takes one back; tests start clean with it.
void ClearQuitRequest();

// How long the main thread may show no sign of life after a termination signal before the
// watchdog ends the game in its place. A sign of life is a quit request asked for, a
// progress report, a hundredth of the period in processor time of the main thread or of the
// software renderer's threads it waits for, or one of those threads ready to run and waiting
// for a processor (or for the disk): a slow machine slows the main thread down but never
// silences it, while a thread that waits on another program uses none. Well above
// the longest quiet stretch of a live game (a frame drawn or a shutdown step of the
// sanitizer build on a machine loaded far past its cores), and well below what a person or
// a session manager waits before a kill.
constexpr int kQuitGraceMs = 5000;

// Writes what must not be lost and returns one line saying what was done, for standard
// error; `reason` says why the main thread is being replaced. Runs on the watchdog's thread,
// at most once per process, while the main thread may still run: it must take only what it
// can share with the main thread (a lock) and must not wait long for it.
using UnansweredQuitHook = std::string (*)(const std::string& reason);

// Arms the watchdog with the hook (null disarms it) and the grace period (tests shorten it).
// Main thread; the thread that calls it is the one the watchdog follows. Starts the
// watchdog's thread on first use; a quit already requested is followed from now on.
void WatchUnansweredQuit(UnansweredQuitHook hook, int graceMs = kQuitGraceMs);

// A sign of life from the main thread where it asks for no quit request (a shutdown step).
void ReportProgress();

// The main thread's shutdown is about to write its settings: from here on the watchdog
// stands down. When the watchdog is already ending the game it never returns: the caller
// must not write, and the watchdog ends the process in a moment.
void ClaimQuitSave();

// Around a box that waits for an answer, on the thread that shows it (the back ends' boxes).
// SDL shows its X11 boxes from a process it forks and waits for that process to end: a quit
// request ends that process, and no other the game has, so that the box's wait ends
// (unanswered, as Cancel) and the game goes on to its quit. A termination signal sent to the
// box's process ends it the same way, and the game goes on. EndBoxWait says whether the
// box's own process began.
void BeginBoxWait();
bool EndBoxWait();
} // namespace plat
