#include "platform/runtime/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

SmallFile readSmallFile(const QString& path, qint64 cap) {
    SmallFile f;
    const QByteArray native = path.toUtf8();
    struct stat before {};
    if (native.isEmpty() || native.contains('\0')) {
        f.fault = FileFault::NotFound;
        return f;
    }
    if (::stat(native.constData(), &before) != 0) {
        f.fault =
            (errno == ENOENT || errno == ENOTDIR) ? FileFault::NotFound : FileFault::Unreadable;
        return f;
    }
    // Looked at before any open: opening a FIFO could block.
    if (!S_ISREG(before.st_mode)) {
        f.fault = FileFault::NotRegular;
        return f;
    }
    const Fd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat after {};
    if (fd.get() < 0 || ::fstat(fd.get(), &after) != 0) {
        f.fault = FileFault::Unreadable;
        return f;
    }
    // The name may have been replaced between the two looks.
    if (!S_ISREG(after.st_mode) || after.st_ino != before.st_ino || after.st_dev != before.st_dev) {
        f.fault = FileFault::NotRegular;
        return f;
    }
    if (after.st_size > cap) {
        f.fault = FileFault::TooLarge;
        return f;
    }
    // Read one byte past the size seen: a file that grows meanwhile is still
    // held to the cap.
    f.bytes.resize(qsizetype(after.st_size) + 1);
    qsizetype done = 0;
    while (done < f.bytes.size()) {
        const ssize_t n = ::read(fd.get(), f.bytes.data() + done, size_t(f.bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            f.fault = FileFault::Unreadable;
            f.bytes.clear();
            return f;
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > cap) {
        f.fault = FileFault::TooLarge;
        f.bytes.clear();
        return f;
    }
    f.bytes.truncate(done);
    return f;
}

} // namespace platform
