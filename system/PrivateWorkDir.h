#pragma once
// The private working directory of a saver run. Pictures, backgrounds and
// songs are extracted into the current directory under their entry names
// and deleted there again; running in a directory of our own means no such
// name can ever overwrite or remove a file of the user's.
#include <string>

class PrivateWorkDir {
public:
    // Makes a fresh directory, mode 0700, under $XDG_RUNTIME_DIR (else
    // $TMPDIR, else /tmp; the first that takes it) and makes it the current
    // directory. Throws EInOutError when no directory can be made or entered.
    PrivateWorkDir();
    // Goes back to the directory that was current before and removes the
    // private directory with whatever is in it, following no link.
    ~PrivateWorkDir();
    PrivateWorkDir(const PrivateWorkDir&) = delete;
    PrivateWorkDir& operator=(const PrivateWorkDir&) = delete;

    // The full path of the private directory.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int previous_ = -1;  // the directory we came from, to return to by fd
};
