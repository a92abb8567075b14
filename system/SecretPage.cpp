#include "system/SecretPage.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

SecretPage::SecretPage(size_t capacity) : capacity_(capacity) {
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    const size_t size = (capacity + pageSize - 1) / pageSize * pageSize;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        fallback_ = std::make_unique<char[]>(capacity);
        bytes_ = fallback_.get();
        return;
    }
    bytes_ = static_cast<char*>(mapped);
    mapped_ = size;
    // Both are best effort: an unprivileged user may lock only a little
    // memory, and the secret is wiped after each use either way.
    locked_ = mlock(bytes_, mapped_) == 0;
    madvise(bytes_, mapped_, MADV_DONTDUMP);
}

SecretPage::~SecretPage() {
    Wipe();
    if (mapped_) {
        if (locked_) munlock(bytes_, mapped_);
        munmap(bytes_, mapped_);
    }
}

void SecretPage::Wipe(size_t size) {
    explicit_bzero(bytes_, std::min(size, capacity_));
}
