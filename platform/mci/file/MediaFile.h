#pragma once
// Opening a media file without surprises: only regular files are opened, so a
// FIFO or a device node named by the user can never block or misbehave.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::mci {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

struct MediaFile {
    quint32 error = 0; // MCI error; 0 when fd is open
    UniqueFd fd;
    std::int64_t size = 0;
};

// Opens path (UTF-8 on the system side) for reading if it is a regular file.
MediaFile openMediaFile(const QString& path);

// Reads a whole regular file of at most cap bytes into out.
quint32 readMediaFile(const QString& path, std::int64_t cap, std::vector<std::uint8_t>& out);

} // namespace platform::mci
