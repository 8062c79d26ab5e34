#include "platform/mci/file/MediaFile.h"

#include "platform/mci/mciErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::mci {

MediaFile openMediaFile(const QString& path) {
    MediaFile f;
    const QByteArray native = path.toUtf8();
    struct stat before {};
    if (native.isEmpty() || native.contains('\0')) {
        f.error = MCIERR_FILE_NOT_FOUND;
        return f;
    }
    if (::stat(native.constData(), &before) != 0) {
        f.error = (errno == ENOENT || errno == ENOTDIR) ? MCIERR_FILE_NOT_FOUND : MCIERR_FILE_READ;
        return f;
    }
    // Directories, FIFOs, sockets and device nodes are refused before any open.
    if (!S_ISREG(before.st_mode)) {
        f.error = MCIERR_INVALID_FILE;
        return f;
    }
    f.fd = UniqueFd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat after {};
    if (f.fd.get() < 0 || ::fstat(f.fd.get(), &after) != 0) {
        f.error = MCIERR_FILE_READ;
        return f;
    }
    // The name may have been replaced between the two looks.
    if (!S_ISREG(after.st_mode) || after.st_ino != before.st_ino || after.st_dev != before.st_dev) {
        f.fd = UniqueFd();
        f.error = MCIERR_INVALID_FILE;
        return f;
    }
    f.size = after.st_size;
    return f;
}

quint32 readMediaFile(const QString& path, std::int64_t cap, std::vector<std::uint8_t>& out) {
    MediaFile f = openMediaFile(path);
    if (f.error)
        return f.error;
    if (f.size > cap || f.size == 0)
        return MCIERR_INVALID_FILE;
    out.resize(std::size_t(f.size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(f.fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return MCIERR_FILE_READ;
        done += std::size_t(n);
    }
    return 0;
}

} // namespace platform::mci
