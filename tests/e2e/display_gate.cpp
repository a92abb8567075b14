// A display that goes between two connections: listens on an X socket path,
// relays the first client to the real server's socket, and closes every
// later connection at once, as a server at its client limit or one going
// away does. Usage: display_gate LISTEN_PATH SERVER_PATH. Prints "ready"
// once it listens; runs until killed.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

int UnixSocket(const char* path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    const bool ok = listening ? bind(fd, where, sizeof address) == 0 && listen(fd, 8) == 0
                              : connect(fd, where, sizeof address) == 0;
    if (!ok) {
        std::perror(path);
        close(fd);
        return -1;
    }
    return fd;
}

// Copies what one side has to the other; false once either side closed.
bool Relay(int from, int to) {
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) return false;
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = write(to, buffer + sent, got - sent);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    unlink(argv[1]);
    const int listener = UnixSocket(argv[1], true);
    if (listener < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    int client = -1;
    int server = -1;
    bool firstServed = false;
    for (;;) {
        pollfd fds[3] = {{listener, POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) return 1;
        if (fds[0].revents & POLLIN) {
            const int incoming = accept(listener, nullptr, nullptr);
            if (!firstServed && incoming >= 0) {
                firstServed = true;
                client = incoming;
                server = UnixSocket(argv[2], false);
            } else if (incoming >= 0) {
                close(incoming);  // the display is gone for everyone after the first
            }
        }
        const bool clientDone = (fds[1].revents & (POLLIN | POLLHUP)) && !Relay(client, server);
        const bool serverDone = (fds[2].revents & (POLLIN | POLLHUP)) && !Relay(server, client);
        if (clientDone || serverDone) {
            close(client);
            close(server);
            client = server = -1;
        }
    }
}
