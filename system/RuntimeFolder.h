#pragma once
// The user's runtime folder (XDG_RUNTIME_DIR) for a program that was started
// without one, as MATE and Xfce start screen savers. Without it Qt warns on
// every start and leaves /tmp/runtime-<user> behind; so the program names
// one itself before Qt or a sound library looks for it.
//
// The folder the system keeps for the user, /run/user/<uid>, is taken when
// it is there as the system makes it: a folder, not a link, of the user's,
// mode 0700. Otherwise the program makes a folder of its own, mode 0700,
// under TMPDIR or /tmp, named nirra-runtime-<process id>-XXXXXX, and
// removes it with everything in it at its end.
//
// The saver executes the lock holder in its own process, and the holder
// starts the saver as its child: both see the folder through the
// environment. Only the process that made it removes it (the holder, after
// the exec, is still that process), once its own end has come; the
// children it started have ended by then.
#include <string>

class RuntimeFolder {
public:
    // Sets XDG_RUNTIME_DIR when it is unset or empty; takes over a folder
    // that this same process made before an exec. `userFolders` is where
    // the system keeps the users' folders. Where no folder can be made the
    // variable stays unset, as it was.
    explicit RuntimeFolder(const std::string& userFolders = "/run/user");
    // Removes the folder when this process made it.
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    // The folder this process made and will remove; empty when it made none.
    const std::string& MadeFolder() const { return made_; }

    // True when XDG_RUNTIME_DIR is a folder the program made itself, not
    // the one it was started with nor the system's folder of the user's.
    // The instance lock then stays where a program started without a
    // runtime folder always kept it: a folder made for one process is no
    // place for a lock that keeps others out.
    static bool NamedByProgram();

    // The runtime folder the program named itself, and the process id of
    // the process that made it (only for a folder it made).
    static constexpr const char* kNamedVariable = "NIRRA_RUNTIME_DIR";
    static constexpr const char* kMakerVariable = "NIRRA_RUNTIME_DIR_MAKER";

private:
    void TakeOverFromBeforeExec(const std::string& runtime);
    void MakeOwn();

    std::string made_;
};
