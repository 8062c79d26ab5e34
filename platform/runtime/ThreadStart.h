#pragma once
// Every thread the program starts is started here, so that each start says
// what happens when the system has no thread to give (a limit on
// processes, no room for a stack): the work runs where it stands, waits
// for the first that needs it, or is done without.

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
