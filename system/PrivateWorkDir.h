#pragma once
// The private working folder of a saver run. Pictures, backgrounds and songs
// are extracted into it under their entry names and deleted there again;
// a folder of our own means no such name can ever overwrite or remove a
// file of the user's. The folder is only ever named by its path: the
// process's current directory stays where it was.
#include <string>

class PrivateWorkDir {
public:
    // Makes a fresh folder, mode 0700, under $XDG_RUNTIME_DIR (else $TMPDIR,
    // else /tmp; the first that takes it). Throws EInOutError when no folder
    // can be made.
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
    // of this user's (no link) named "nirra-saver-" and six characters,
    // mode 0700. Anything else is left alone.
    static void RemoveLeftBehind(const std::string& path);

private:
    std::string path_;
};
