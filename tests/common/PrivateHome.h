#pragma once
// A folder of the test's own under /tmp, named in the environment variables
// the test asks for, so the registry, the lock file and whatever else the
// code under test keeps there is never the user's nor another test's. The
// destructor puts every variable back as it found it and removes the folder
// with whatever the test left in it. It needs no test framework, so the
// benchmarks use it too.
//
//   PrivateHome home{"registry", {{"XDG_CONFIG_HOME"}}};
//   PrivateHome home{"bench", {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}}};
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class PrivateHome {
public:
    // An environment variable to point into the folder: at the folder
    // itself, or at a folder of the given name made inside it.
    struct Variable {
        const char* name;
        const char* inside = nullptr;
    };

    // Makes /tmp/nirra-<label>-XXXXXX and sets `variables`.
    explicit PrivateHome(const std::string& label, const std::vector<Variable>& variables = {})
        : path_(MakeFolder(label)), owner_(getpid()) {
        for (const Variable& variable : variables) {
            std::string value = path_;
            if (variable.inside) {
                value += "/" + std::string(variable.inside);
                std::filesystem::create_directory(value);
                // The user's alone, as a session's runtime folder is.
                std::filesystem::permissions(value, std::filesystem::perms::owner_all);
            }
            const char* old = std::getenv(variable.name);
            saved_.emplace_back(variable.name,
                                old ? std::optional<std::string>(old) : std::nullopt);
            setenv(variable.name, value.c_str(), 1);
        }
    }

    // A child forked by the test that leaves through exit() does nothing
    // here: the folder and the environment belong to the process that made
    // them.
    ~PrivateHome() {
        if (getpid() != owner_) return;
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            const auto& [name, value] = *it;
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // The private folder.
    const std::string& Path() const { return path_; }

private:
    static std::string MakeFolder(const std::string& label) {
        std::string pattern = "/tmp/nirra-" + label + "-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a private folder like " + pattern);
        }
        return pattern;
    }

    std::string path_;
    pid_t owner_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
