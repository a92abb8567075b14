#pragma once
// Writing a whole buffer to a file descriptor.
#include <cstddef>

// Writes all `size` bytes, going on after short writes and interruptions.
// Gives 0, or the errno of the write that failed; each caller raises its
// own error with it.
int WriteAll(int fd, const char* data, size_t size);
