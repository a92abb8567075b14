#pragma once
// What a process has cost so far, read from /proc: processor seconds (user
// plus system, all threads) and resident memory.
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

// User plus system time of `pid` in seconds; 0 when it cannot be read.
inline double ProcessorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    // The command name may hold spaces; the fields count from its ')'.
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The resident memory of `pid` in MiB (VmRSS); 0 when it cannot be read.
inline double ResidentMiB(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}
