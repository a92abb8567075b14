/*
 * Adjusts glibc's malloc for the whole process through mallopt, and trims its free memory on
 * request.
 */
#include "system/HeapPolicy.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// glibc's own default threshold, held fixed.
constexpr int kLargeBlock = 128 * 1024;

bool UserChoseThreshold() {
    if (std::getenv("MALLOC_MMAP_THRESHOLD_")) {
        return true;
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "glibc.malloc.mmap_threshold");
}

}  // namespace

void KeepLargeBlocksOffTheHeap() {
    if (!UserChoseThreshold()) {
        // Setting the threshold at all, even to its default, stops glibc from raising it as large
        // blocks are freed.
        mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    }
}

void ShareOneHeapBetweenThreads() {
    mallopt(M_ARENA_MAX, 1);
}

void ReturnFreedMemory() {
    malloc_trim(0);
}
