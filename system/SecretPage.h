#pragma once
// Memory for a secret (a typed password): pages of their own, locked into
// memory where the system allows it (so they never go to swap) and left
// out of core dumps, overwritten with explicit_bzero when given up. A plain
// buffer stands in where no page can be mapped; it is wiped all the same.
#include <cstddef>
#include <memory>

class SecretPage {
public:
    // At least `capacity` bytes, all zero.
    explicit SecretPage(size_t capacity);
    ~SecretPage();
    SecretPage(const SecretPage&) = delete;
    SecretPage& operator=(const SecretPage&) = delete;

    char* Bytes() { return bytes_; }
    const char* Bytes() const { return bytes_; }
    size_t Capacity() const { return capacity_; }
    // Overwrites the first `size` bytes (all of them by default).
    void Wipe(size_t size = static_cast<size_t>(-1));
    // Whether the memory is locked (mlock was allowed).
    bool Locked() const { return locked_; }

private:
    char* bytes_ = nullptr;
    size_t capacity_ = 0;
    size_t mapped_ = 0;  // 0 when bytes_ is the plain buffer
    bool locked_ = false;
    std::unique_ptr<char[]> fallback_;
};
