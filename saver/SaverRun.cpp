/*
 * Owns the process's single SaverRun; FreshRun destroys the previous one, so references to it end
 * there.
 */
#include "saver/SaverRun.h"

namespace {
std::unique_ptr<SaverRun> current;
}  // namespace

SaverRun& CurrentRun() {
    if (!current) current = std::make_unique<SaverRun>();
    return *current;
}

SaverRun& FreshRun() {
    current = std::make_unique<SaverRun>();
    return *current;
}
