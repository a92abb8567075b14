#pragma once
// The private working folder of a saver run. Pictures, backgrounds and songs
// are extracted into it under their entry names and deleted there again;
// a folder of our own means no such name can ever overwrite or remove a
// file of the user's. The folder is only ever named by its path: the
// process's current directory stays where it was.
//
// The folder is named nirra-saver-<process id>-XXXXXX and held locked
// (flock) by its run for as long as the run lasts. A run that ends without
// removing it (killed, crashed) leaves it behind; the next run removes it:
// see the constructor.
#include <string>

class PrivateWorkDir {
public:
    // Makes a fresh folder, mode 0700, under $XDG_RUNTIME_DIR (else $TMPDIR,
    // else /tmp; the first that takes it). Throws EInOutError when no folder
    // can be made.
    //
    // Then removes, in that same parent, the folders that runs left behind:
    // those named as above, owned by this user, whose process is gone and
    // whose lock no process holds (so not even a process of the same id in
    // another process namespace still uses it). Links are never followed,
    // neither the folder's nor those inside it; a folder of another naming,
    // of another user or of a live process is left as it is.
    PrivateWorkDir();
    // Removes the folder with whatever is in it, following no link.
    ~PrivateWorkDir();
    PrivateWorkDir(const PrivateWorkDir&) = delete;
    PrivateWorkDir& operator=(const PrivateWorkDir&) = delete;

    // The full path of the folder, with any link on the way resolved: the
    // name the system itself gives the folder.
    const std::string& Path() const { return path_; }

    // Removes the folder that a saver run which died left behind, as the
    // destructor would have: only when `path` is such a folder, a directory
    // of this user's (no link) named as above, mode 0700. Anything else is
    // left alone.
    static void RemoveLeftBehind(const std::string& path);

private:
    std::string path_;
    int lock_ = -1;  // the folder, opened to hold its lock
};
