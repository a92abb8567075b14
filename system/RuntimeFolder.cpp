#include "system/RuntimeFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "system/FolderTree.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A folder as the system makes a user's runtime folder: no link, the
// user's own, open to nobody else.
bool PrivateFolderOfUser(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == 0700;
}

void Name(const std::string& path) {
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    setenv(RuntimeFolder::kNamedVariable, path.c_str(), 1);
}

}  // namespace

RuntimeFolder::RuntimeFolder(const std::string& userFolders) {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        TakeOverFromBeforeExec(runtime);
        return;
    }
    // Left over from a program that named one, then lost it: not ours.
    unsetenv(kNamedVariable);
    unsetenv(kMakerVariable);
    const std::string users = userFolders + "/" + std::to_string(getuid());
    if (PrivateFolderOfUser(users)) {
        // The system's folder of the user's is the one a login names: the
        // program takes it as given, and its locks live there as in any
        // session, where the runs started with it meet them.
        setenv("XDG_RUNTIME_DIR", users.c_str(), 1);
    } else {
        MakeOwn();
    }
}

RuntimeFolder::~RuntimeFolder() {
    if (!made_.empty()) RemoveFolderTree(made_);
}

bool RuntimeFolder::NamedByProgram() {
    const std::string named = Variable(kNamedVariable);
    return !named.empty() && named == Variable("XDG_RUNTIME_DIR");
}

void RuntimeFolder::TakeOverFromBeforeExec(const std::string& runtime) {
    if (NamedByProgram() && Variable(kMakerVariable) == std::to_string(getpid()) &&
        PrivateFolderOfUser(runtime)) {
        made_ = runtime;
    }
}

void RuntimeFolder::MakeOwn() {
    const std::string tmp = Variable("TMPDIR");
    for (const std::string& parent : {tmp, std::string("/tmp")}) {
        if (parent.empty()) continue;
        std::string pattern = parent + "/nirra-runtime-" + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(pattern.data())) continue;
        made_ = pattern;
        Name(made_);
        setenv(kMakerVariable, std::to_string(getpid()).c_str(), 1);
        return;
    }
}
