#pragma once
// What the lock's phase machine (LockMachine) does to the world: the X
// side (the cover's grabs, the holder's own prompt), the saver side (its
// process and its end of the link) and the password checks. LockHolder
// gives the real ones; the unit tests give fakes that record each call.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "lock/LockProtocol.h"

// Who asked for a password check.
enum class CheckAsker { Nobody, Saver, Prompt };

class LockSides {
public:
    virtual ~LockSides() = default;

    // Takes the keyboard and the pointer on the cover; true when both are
    // held. Taken anew even while held: the server may have ended a grab.
    virtual bool TakeGrabs() = 0;
    // Ends the dead saver's X client, whose grabs stand while the holder
    // keeps its connection open, and takes the grabs, in one server grab.
    // True when both are held.
    virtual bool TakeGrabsFromDeadSaver() = 0;
    // The saver takes the grabs over: from now on they are not the
    // holder's. The X client the saver ends to take them.
    virtual uint32_t HandOverGrabs() = 0;
    // The screen is covered and held for the first time: an idle watcher
    // may let the machine sleep.
    virtual void FirstHeld() = 0;

    // Starts a saver run; false when the system refused (no process).
    virtual bool StartSaver() = 0;
    // Whether a saver process runs (or has ended and is not yet reaped).
    virtual bool SaverRunning() const = 0;
    virtual void SignalSaver(int signal) = 0;
    // Sends the saver a message; a saver that has gone is not an error.
    virtual void SendToSaver(LockMessage kind, std::string_view payload) = 0;
    // Closes the holder's copy of the saver's X connection.
    virtual void LetSaverDisplayGo() = 0;
    // Removes what the ended saver left in its working folder.
    virtual void RemoveSaverFolder() = 0;

    // Starts checking a typed text: the saver's, or the prompt's own when
    // `typed` is empty and `asker` is the prompt. The verdict comes back
    // through LockMachine::OnCheckDone.
    virtual void StartCheck(CheckAsker asker, std::string_view typed) = 0;
    // Shows the holder's own prompt (made at the first call) and redraws it.
    virtual void ShowPrompt() = 0;
    // The prompt's text was wrong: it is emptied.
    virtual void PromptRefused() = 0;

    // One line for the holder's log (stderr).
    virtual void Note(const std::string& line) = 0;
    // The time now, after the calls above: what a grab's answer took is
    // part of the "held again" figure.
    virtual std::chrono::steady_clock::time_point Now() const = 0;
};
