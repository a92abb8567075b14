#pragma once
// A registry and runtime folder of the benchmark's own, so a measurement
// never reads or writes the user's settings: made under /tmp, named in
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR, and removed with whatever the run
// left in them.
#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateHome {
public:
    PrivateHome() : config_(MakeFolder("config")), runtime_(MakeFolder("runtime")) {
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(config_, ignored);
        std::filesystem::remove_all(runtime_, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    static std::string MakeFolder(const std::string& kind) {
        std::string pattern = "/tmp/nirra-bench-" + kind + "-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return made ? made : "/tmp";
    }

    std::string config_, runtime_;
};
