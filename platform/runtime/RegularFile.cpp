#include "platform/runtime/RegularFile.h"

#include "platform/runtime/BytePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int READING = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens for reading the regular file that the path descriptor stands for.
// Through /proc the very inode looked at is opened; without /proc the name is
// opened again, still without blocking or taking a terminal, and a file put
// in its place meanwhile is refused.
UniqueFd reopen(const QByteArray& native, int pathFd, const struct stat& seen, FileFault& fault) {
    UniqueFd fd(::open(("/proc/self/fd/" + QByteArray::number(pathFd)).constData(), READING));
    if (fd.get() < 0)
        fd = UniqueFd(::open(native.constData(), READING));
    struct stat now {};
    if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0)
        fault = FileFault::Unreadable;
    else if (!S_ISREG(now.st_mode) || !sameFile(now, seen))
        fault = FileFault::NotRegular;
    return fault == FileFault::None ? std::move(fd) : UniqueFd();
}

} // namespace

RegularFile openRegularFile(const QString& path) {
    RegularFile f;
    const QByteArray native = pathBytes(path);
    if (native.isEmpty() || native.contains('\0')) {
        f.fault = FileFault::NotFound;
        return f;
    }
    // A path descriptor only names the file: no driver hears of it and no
    // FIFO waits for a writer. What it names is looked at before any open.
    const UniqueFd named(::open(native.constData(), O_PATH | O_CLOEXEC));
    struct stat seen {};
    if (named.get() < 0 || ::fstat(named.get(), &seen) != 0) {
        f.fault =
            (errno == ENOENT || errno == ENOTDIR) ? FileFault::NotFound : FileFault::Unreadable;
        return f;
    }
    if (!S_ISREG(seen.st_mode)) {
        f.fault = FileFault::NotRegular;
        return f;
    }
    f.fd = reopen(native, named.get(), seen, f.fault);
    f.size = seen.st_size;
    return f;
}

qint64 readUpTo(const UniqueFd& fd, char* out, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd.get(), out + done, size_t(n - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

SmallFile readSmallFile(const QString& path, qint64 cap) {
    SmallFile s;
    const RegularFile f = openRegularFile(path);
    s.fault = f.fault;
    if (s.fault != FileFault::None)
        return s;
    if (f.size > cap) {
        s.fault = FileFault::TooLarge;
        return s;
    }
    // Read one byte past the size seen: a file that grows meanwhile is still
    // held to the cap.
    s.bytes.resize(qsizetype(f.size) + 1);
    const qint64 done = readUpTo(f.fd, s.bytes.data(), s.bytes.size());
    if (done < 0 || done > cap) {
        s.fault = done < 0 ? FileFault::Unreadable : FileFault::TooLarge;
        s.bytes.clear();
        return s;
    }
    s.bytes.truncate(done);
    return s;
}

} // namespace platform
