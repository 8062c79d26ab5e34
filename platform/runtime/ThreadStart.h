#pragma once
// A thread whose work can go on without one is started here, so that each
// such start says what happens when the system has no thread to give (a
// limit on processes, no room for a stack): the work runs where it stands,
// waits for the first that needs it, or is done without. The rest (the
// output's, a Wave file's decoder) throw, and their open fails.

#include <system_error>
#include <utility>

namespace platform {

// Runs start, which makes a thread (std::thread, std::jthread, std::async
// with its policy); when no thread can be had, runs instead. True when the
// thread was had.
template <class Start, class Instead> bool startThreadOr(Start&& start, Instead&& instead) {
    try {
        std::forward<Start>(start)();
        return true;
    } catch (const std::system_error&) {
    }
    std::forward<Instead>(instead)();
    return false;
}

} // namespace platform
