/*
 * Loops over write, stepping past the bytes each call took, until none remain or a call fails for
 * good.
 */
#include "system/WriteAll.h"

#include <cerrno>
#include <unistd.h>

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return errno;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}
