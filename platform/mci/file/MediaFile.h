#pragma once
// Opening a media file without surprises: only regular files are opened, so a
// FIFO or a device node named by the user can never block or misbehave.

#include "platform/mci/file/MediaFault.h"
#include "platform/runtime/UniqueFd.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace platform::mci {

struct MediaFile {
    MediaFault fault; // none when fd is open
    UniqueFd fd;
    std::int64_t size = 0;
};

// Opens path (UTF-8 on the system side) for reading if it is a regular file.
MediaFile openMediaFile(const QString& path);

// Reads a whole regular file of at most cap bytes into out.
MediaFault readMediaFile(const QString& path, std::int64_t cap, std::vector<std::uint8_t>& out);

} // namespace platform::mci
