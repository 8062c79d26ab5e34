/*
 * Opens a file through openRegularFile and restates its fault as a MediaFault, with the descriptor
 * and size filled in only on success. readMediaFile builds on that to load the whole file.
 */
#include "platform/mci/file/MediaFile.h"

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
        f.fault = {FaultKind::NotFound, "no such file"};
        break;
    case FileFault::NotRegular:
        f.fault = {FaultKind::NotRegular, "not a regular file"};
        break;
    case FileFault::TooLarge:
        f.fault = {FaultKind::TooLarge, "too large"};
        break;
    case FileFault::Unreadable:
        f.fault = {FaultKind::Unreadable, "the file cannot be read"};
        break;
    }
    return f;
}

MediaFault readMediaFile(const QString& path, std::int64_t cap, std::vector<std::uint8_t>& out) {
    MediaFile f = openMediaFile(path);
    if (f.fault)
        return f.fault;
    if (f.size == 0)
        return {FaultKind::Malformed, "an empty file", 0};
    if (f.size > cap)
        return {FaultKind::TooLarge, "too large to be read"};
    // The size is between 1 and cap here, so an oversized file costs no allocation.
    out.resize(std::size_t(f.size));
    // Any other count is a fault. By then out has been resized, so its contents count only when no
    // fault is returned.
    if (readUpTo(f.fd, reinterpret_cast<char*>(out.data()), f.size) != f.size)
        return {FaultKind::Unreadable, "the file cannot be read"};
    return {};
}

} // namespace platform::mci
