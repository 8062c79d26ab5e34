#pragma once
// The player's commands from outside the windows (the desktop's media
// controls, a handed or dropped file, a file given at start) run one after
// another from the event loop, never inside a command to the service.
//
// A slow open waits for its file in the event loop; a command run from
// there would play a file inside the open, whose own play could then never
// go on. Such a command is held, with every one given after it, and they run
// in their order once the open has returned: inside the repeat loop's pump
// when it plays a file, as keys and clicks do.

#include <functional>

namespace platform {

// Runs command from the event loop, after the commands given before it,
// once no command to the service is in progress.
void postCommand(std::function<void()> command);

// Counts a command to the service (mciSendString) for as long as it runs; at
// the end of the outermost the held commands go on.
class MciCommandScope {
public:
    MciCommandScope();
    ~MciCommandScope();
    MciCommandScope(const MciCommandScope&) = delete;
    MciCommandScope& operator=(const MciCommandScope&) = delete;
};

} // namespace platform
