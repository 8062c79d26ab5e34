#pragma once
// The limits the program starts under, checked before anything is opened.

#include <QByteArray>
#include <optional>

namespace platform {

// The open files the program needs at its busiest (the display, the session
// bus, the event loops' wake-ups, the open dialog's watchers, a MIDI file
// and the SoundFont while they load, a sound server's sockets and buffers,
// a helper being started) with room for what the desktop's libraries add,
// the standard three included.
inline constexpr unsigned long MIN_OPEN_FILES = 64;

// Raises the soft open-files limit to the hard one. A line for stderr when
// even that is under MIN_OPEN_FILES: the program cannot run then, and would
// otherwise hang or abort somewhere in the toolkit.
std::optional<QByteArray> raiseOpenFilesLimit();

// The address space the program reserves with a small SoundFont (the
// toolkit and its libraries mapped, a stack and a malloc arena for each of
// its threads, the display's shared memory), about 430 MiB, and room above
// it. A SoundFont takes about its file's size more.
inline constexpr unsigned long long MIN_ADDRESS_SPACE = 512ULL << 20;

// A line for stderr when the address space (its soft limit, which is the
// user's to set) is under MIN_ADDRESS_SPACE: the libraries below the program
// do not all survive a failed allocation, and would crash or hang.
std::optional<QByteArray> checkAddressSpace();

} // namespace platform
