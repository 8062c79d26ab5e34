#pragma once
// Slow work of a command (reading a large file) done off the UI thread, so
// that the windows still repaint and answer the window manager while it runs.

#include <QtGlobal>
#include <functional>

namespace platform::mci {

// Runs work on a thread of its own and returns its code. Work that takes
// longer than a moment is waited for in the calling thread's event loop,
// which meanwhile handles no input and no socket notifications: no other
// command runs, so commands keep their order, and a signal that came is
// acted on once this returns. When no thread can be had, work runs here.
quint32 runAside(const std::function<quint32()>& work);

} // namespace platform::mci
