#include "platform/desktop/InstanceLock.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock() {
    // The runtime location is $XDG_RUNTIME_DIR, or a folder Qt makes that
    // only this user may enter; never a world-writable one.
    path_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (path_.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
