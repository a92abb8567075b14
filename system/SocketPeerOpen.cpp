/*
 * Polls the socket once with a zero timeout and judges it by the flags that come back.
 */
#include "system/SocketPeerOpen.h"

#include <poll.h>

bool SocketPeerOpen(int socket) {
    // poll skips a negative descriptor and reports no event, which would pass for open.
    if (socket < 0) return false;
    pollfd look{socket, POLLRDHUP, 0};
    return poll(&look, 1, 0) >= 0 && !(look.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}
