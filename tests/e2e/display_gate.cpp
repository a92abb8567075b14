// A display that goes between two connections: listens on an X socket path,
// relays the first client to the real server's socket, and drops every
// later connection, as a server at its client limit or one going away does.
//
// Usage: display_gate LISTEN_PATH SERVER_PATH [AUTH_FIFO]. Prints "ready"
// once it listens; runs until killed.
//
// Without AUTH_FIFO a later connection is closed at once. With it, the gate
// makes a named pipe there for the clients' XAUTHORITY. An X client reads
// that file after it connects and before its first write, so the gate holds
// every client there until it has dealt with its connection; a later one is
// then shut for reading and kept open. The client's first write meets a
// peer that has stopped reading: the drop lands between the client's check
// that it may write and the write itself, every time.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// Lets the client waiting on the named pipe go on: opens it for writing
// once the client has it open for reading, and closes it, so the client
// reads an empty file. Gives up after ten seconds, so a client that never
// comes cannot hold the gate.
void ReleaseReader(const char* fifo) {
    for (int tries = 0; tries < 1000; ++tries) {
        const int fd = open(fifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return;
        }
        if (errno != ENXIO) break;
        usleep(10000);
    }
    std::fprintf(stderr, "no client read %s\n", fifo);
}

// The display is gone for every client after the first. Dropped at the
// write, the connection is only shut for reading and left open: a full close
// would show the client a hang-up before it writes, not the write that fails.
void Drop(int connection, bool atTheWrite) {
    if (atTheWrite) {
        shutdown(connection, SHUT_RD);
    } else {
        close(connection);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    // A client gone while the gate relays to it must not end the gate.
    std::signal(SIGPIPE, SIG_IGN);
    const char* fifo = argc == 4 ? argv[3] : nullptr;
    if (fifo) {
        unlink(fifo);
        if (mkfifo(fifo, 0600) != 0) {
            std::perror(fifo);
            return 1;
        }
    }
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
        const int incoming = (fds[0].revents & POLLIN) ? accept(listener, nullptr, nullptr) : -1;
        if (incoming >= 0 && !firstServed) {
            firstServed = true;
            client = incoming;
            server = UnixSocket(argv[2], false);
        } else if (incoming >= 0) {
            Drop(incoming, fifo != nullptr);
        }
        if (incoming >= 0 && fifo) ReleaseReader(fifo);
        const bool clientDone = (fds[1].revents & (POLLIN | POLLHUP)) && !Relay(client, server);
        const bool serverDone = (fds[2].revents & (POLLIN | POLLHUP)) && !Relay(server, client);
        if (clientDone || serverDone) {
            close(client);
            close(server);
            client = server = -1;
        }
    }
}
