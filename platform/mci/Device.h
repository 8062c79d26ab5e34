#pragma once
// One open alias: a sound with a length, a position and a mode. Commands are
// told on the UI thread and travel to the render thread through the mixer's
// queue; the render thread publishes where the device stands in atomics, so
// that a status query never waits for it (ThreadRoles.h).

#include "platform/mci/ThreadRoles.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::mci {

enum class Mode : std::uint8_t { Stopped, Playing, Paused };
enum class Op : std::uint8_t { Play, PlayFrom, Stop, Pause, Resume, Seek };

// Where a device stands, and what a run of commands asks of its sound.
struct Standing {
    Mode mode = Mode::Stopped;
    std::uint64_t position = 0;
    bool moved = false;    // the position was set: prepare the sound from there
    bool released = false; // playing halted: release the sounding notes

    // Plays from frame (PlayFrom) or on; at the end there is nothing to play
    // and the mode stays stopped. Seek moves there, stopped.
    void apply(Op op, std::uint64_t frame, std::uint64_t length);
};

class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint64_t length() const { return length_; } // in output frames

    // UI thread. A command told here takes effect when the audio thread
    // applies it; until then mode and position answer as if it had.
    void tell(Op op, std::uint64_t frame) YRNE_REQUIRES(UI_THREAD);
    Mode mode() const YRNE_REQUIRES(UI_THREAD);
    std::uint64_t position() const YRNE_REQUIRES(UI_THREAD); // in output frames

    // Render thread.
    void apply(Op op, std::uint64_t frame) YRNE_REQUIRES(RENDER_THREAD);
    // Prepares the sound once for the commands applied since the last call.
    void settle() YRNE_REQUIRES(RENDER_THREAD);
    bool playing() const YRNE_REQUIRES(RENDER_THREAD) { return standing_.mode == Mode::Playing; }
    std::uint64_t remaining() const YRNE_REQUIRES(RENDER_THREAD) {
        return roundLength_ - standing_.position;
    }
    // Adds frames of interleaved stereo into out; a playing device is never
    // asked for more than remaining(). True when it has just reached its end.
    bool render(float* out, std::size_t frames) YRNE_REQUIRES(RENDER_THREAD);

protected:
    explicit Device(std::uint64_t length) : length_(length), roundLength_(length) {}
    // Render thread: where the sound stands.
    std::uint64_t renderPosition() const YRNE_REQUIRES(RENDER_THREAD) { return standing_.position; }
    // Render thread: where the round being played ends. A sound whose rounds
    // differ by a frame, as a converted one does, sets it in moveTo(); the
    // length told stays the first round's.
    std::uint64_t roundLength() const YRNE_REQUIRES(RENDER_THREAD) { return roundLength_; }
    void setRoundLength(std::uint64_t frames) YRNE_REQUIRES(RENDER_THREAD) {
        roundLength_ = frames;
    }
    // Render thread (and the constructor): prepares for playing on from frame.
    virtual void moveTo(std::uint64_t frame) YRNE_REQUIRES(RENDER_THREAD) = 0;
    // Render thread: playback halts, sounding notes are released.
    virtual void releaseNotes() YRNE_REQUIRES(RENDER_THREAD) {}
    // UI thread: after each command told.
    virtual void afterTell(Op) YRNE_REQUIRES(UI_THREAD) {}
    // Render thread: adds sound for the next frames; when playing, the
    // content moves on from renderPosition().
    virtual void renderSound(float* out, std::size_t frames, bool playing)
        YRNE_REQUIRES(RENDER_THREAD) = 0;

private:
    void publish() YRNE_REQUIRES(RENDER_THREAD);

    const std::uint64_t length_; // any thread
    std::uint64_t roundLength_ YRNE_OWNED_BY(RENDER_THREAD);
    Standing standing_ YRNE_OWNED_BY(RENDER_THREAD);
    std::uint64_t appliedCount_ YRNE_OWNED_BY(RENDER_THREAD) = 0;

    // Where the commands told so far lead.
    Standing told_ YRNE_OWNED_BY(UI_THREAD);
    std::uint64_t tellCount_ YRNE_OWNED_BY(UI_THREAD) = 0;
    // The render thread publishes, any thread reads.
    std::atomic<std::uint64_t> applied_{0};
    std::atomic<Mode> shownMode_{Mode::Stopped};
    std::atomic<std::uint64_t> shownPosition_{0};
};

} // namespace platform::mci
