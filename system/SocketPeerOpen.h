#pragma once
// True while the other end of the connected socket `socket` is still
// there: no hang-up, no shut-down of its writing, no error. A look that
// does not wait and reads nothing.
bool SocketPeerOpen(int socket);
