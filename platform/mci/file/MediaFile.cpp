/*
 * Opens media files through openRegularFile and turns its faults into MCI codes; readMediaFile
 * adds size checks and reads the whole content.
 */
#include "platform/mci/file/MediaFile.h"

#include "platform/mci/mciErrors.h"
#include "platform/runtime/RegularFile.h"

namespace platform::mci {

MediaFile openMediaFile(const QString& path) {
    RegularFile opened = openRegularFile(path);
    MediaFile f;
    switch (opened.fault) {
    case FileFault::None:
        f.fd = std::move(opened.fd);
        f.size = opened.size;
        break;
    case FileFault::NotFound:
        f.error = MCIERR_FILE_NOT_FOUND;
        break;
    case FileFault::NotRegular:
    case FileFault::TooLarge:
        f.error = MCIERR_INVALID_FILE;
        break;
    case FileFault::Unreadable:
        f.error = MCIERR_FILE_READ;
        break;
    }
    return f;
}

quint32 readMediaFile(const QString& path, std::int64_t cap, std::vector<std::uint8_t>& out) {
    MediaFile f = openMediaFile(path);
    if (f.error)
        return f.error;
    // Checked before the buffer is sized, so a file over the cap costs no memory.
    if (f.size > cap || f.size == 0)
        return MCIERR_INVALID_FILE;
    out.resize(std::size_t(f.size));
    // A short read, as when the file shrinks meanwhile, counts as failure; out then keeps its full
    // size and must not be used.
    if (readUpTo(f.fd, reinterpret_cast<char*>(out.data()), f.size) != f.size)
        return MCIERR_FILE_READ;
    return 0;
}

} // namespace platform::mci
