/*
 * Closes the held descriptor on destruction and before taking over another's.
 */
#include "platform/runtime/UniqueFd.h"

#include <unistd.h>

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    // Without this test, a self-move would keep a closed number.
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
