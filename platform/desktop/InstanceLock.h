#pragma once
// Tells whether another copy of the program is running: the first copy holds
// an exclusive lock on the user's private runtime folder itself for as long
// as it runs. No file stands for the lock, so nothing that cleans, replaces
// or locks away the folder's entries can let a second copy in; the kernel
// drops the lock when a copy ends, however it ends.

#include <QString>

namespace platform {

class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another copy holds the lock. A lock that cannot be made at all (no
    // runtime folder) does not count: the program then simply runs.
    bool heldElsewhere() const { return heldElsewhere_; }
    // The folder locked.
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace platform
