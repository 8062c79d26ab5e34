#pragma once
// Who owns what in the sound path. This is the one place that says it; the
// fields say it again where they are declared ("UI thread", "render
// thread", "decoder thread", "supervisor", "any thread"), and Clang checks
// the two roles it can (-Wthread-safety, `make test-clang`).
//
// UI thread: the thread of the application object (in a test, the test's).
//   Sends every command: SoundService, Mixer::add/remove/send, Device::tell,
//   mode and position. It owns the device table and the commands told but
//   not yet applied (Device::told_). It never waits for the render thread,
//   except in Mixer::remove for a render already under way (one block) and
//   on a full command queue.
// Render thread: whoever holds the rendering claim (Mixer::claimRendering)
//   and the device thread reading for its holder, one at a time. That is
//   the device's own thread (SDL's callback, the silent clock's thread, a
//   test's reading thread), or the supervisor reading for it, or, while no
//   output renders at all, the UI thread applying the queue itself
//   (Mixer::applyUnlessRendering). It owns the mixer's device list, each
//   device's standing, the lookahead's periods and the synthesizer while it
//   plays. It never blocks, allocates or waits for another thread.
// Supervisor: RealtimeOutput's own thread. It takes and gives back the
//   claim, opens and closes the device, and otherwise sleeps; it touches
//   nothing the render thread owns unless it reads in the device's place.
// Decoder thread: one per Wave device. It owns the decoder and writes the
//   ring, whose other end the render thread reads (WaveDevice).
// Helper threads: the open of a large MIDI file (runAside, the track
//   counters, the page maker) and the SoundFont load. Each owns what it
//   builds until it is joined or its future is waited for; then the
//   thread that joined owns it.
// Between the UI and the render thread only these pass: the command queue
// (the UI thread produces, the render thread consumes), each device's
// published standing (the render thread writes, any thread reads) and the
// mixer's atomics.

#if defined(__clang__)
#define YRNE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define YRNE_THREAD_ANNOTATION(x)
#endif
#define YRNE_CAPABILITY(name) YRNE_THREAD_ANNOTATION(capability(name))
#define YRNE_OWNED_BY(role) YRNE_THREAD_ANNOTATION(guarded_by(role))
#define YRNE_REQUIRES(role) YRNE_THREAD_ANNOTATION(requires_capability(role))
#define YRNE_ASSERTS(role) YRNE_THREAD_ANNOTATION(assert_capability(role))

namespace platform::mci {

// A role a thread plays. It holds no state: the compiler follows it, and a
// function that plays a role without being called as one says so first.
class YRNE_CAPABILITY("role") ThreadRole {
public:
    // From here to the end of the function, the calling thread plays this role.
    void play() const YRNE_ASSERTS(this) {}
};

inline constexpr ThreadRole UI_THREAD{};
inline constexpr ThreadRole RENDER_THREAD{};

} // namespace platform::mci
