#include "system/InheritedDescriptor.h"

#include <cstdlib>

namespace {

// Descriptor numbers past this are no number a parent of ours could open.
constexpr long kHighestDescriptor = 65535;

}  // namespace

int TakeInheritedDescriptor(const char* variable, int lowest) {
    const char* named = std::getenv(variable);
    if (!named || !*named) return -1;
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    unsetenv(variable);
    if (*end != '\0' || fd < lowest || fd > kHighestDescriptor) return -1;
    return static_cast<int>(fd);
}
