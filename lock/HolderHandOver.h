#pragma once
// Whether "/S" runs as the saver alone or as the lock holder and the saver
// it starts (lock/LockProtocol.h).
class InstanceLock;

// With the desktop's password flag on, this process becomes the lock
// holder: it executes nirra-holder from beside its own executable, handing
// on the instance lock, and the holder starts the saver as its child. It
// returns, and this process runs the saver itself as it always did, when no
// password is required, when a holder started this process, or when the
// holder cannot be executed (which stderr tells). A store that cannot be
// read leaves the decision to the saver's start-up, which reports it.
void HandOverToHolder(InstanceLock& lock);
