#pragma once
// Tells whether another copy of the program is running: the first copy holds
// an exclusive lock on a file in the user's private runtime folder for as
// long as it runs. The kernel drops the lock when a copy ends, however it
// ends, so there is no stale lock to clean up.

#include <QString>

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(const QString& name = QStringLiteral("yrne"));
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another copy holds the lock. A lock that cannot be made at all (no
    // runtime folder) does not count: the program then simply runs.
    bool heldElsewhere() const { return heldElsewhere_; }
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace platform
