/*
 * Checks two resource limits of the process, each check giving a finished line for stderr or
 * nothing when the start may go on. A limit that cannot be read counts as sufficient.
 */
#include "platform/desktop/ProcessLimits.h"

#include <sys/resource.h>

namespace platform {

std::optional<QByteArray> raiseOpenFilesLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return std::nullopt;
    if (files.rlim_cur != files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        // files takes the new value only when the call succeeded, so the test below judges the
        // limit really in force.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            files = raised;
    }
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= MIN_OPEN_FILES)
        return std::nullopt;
    return "yrne: at most " + QByteArray::number(qulonglong(files.rlim_cur)) +
           " open files are allowed, and the program needs " + QByteArray::number(MIN_OPEN_FILES) +
           " (ulimit -n)\n";
}

std::optional<QByteArray> checkAddressSpace() {
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY ||
        space.rlim_cur >= MIN_ADDRESS_SPACE)
        return std::nullopt;
    // Shifting by 20 turns bytes into MiB: 268435456 is shown as 256.
    return "yrne: the address space is limited to " +
           QByteArray::number(qulonglong(space.rlim_cur >> 20)) + " MiB, and the program needs " +
           QByteArray::number(MIN_ADDRESS_SPACE >> 20) + " MiB (ulimit -v)\n";
}

} // namespace platform
