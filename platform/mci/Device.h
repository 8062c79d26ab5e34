#pragma once
// One open alias: a sound with a length, a position and a mode. Commands
// arrive on the UI thread and render() runs on the audio thread; both are
// called with the mixer's lock held, which is what keeps them apart.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::mci {

enum class Mode { Stopped, Playing, Paused };

class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    Mode mode() const { return mode_; }
    std::uint64_t length() const { return length_; }     // in output frames
    std::uint64_t position() const { return position_; } // in output frames
    std::uint64_t remaining() const { return length_ - position_; }

    // Plays from the given frame, or on from where it stands. At the end there
    // is nothing to play and the mode stays stopped.
    void play(std::optional<std::uint64_t> from);
    void stop();
    void pause();
    void resume();
    // Moves to frame, stopped.
    void seek(std::uint64_t frame);

    // Adds frames of interleaved stereo into out; a playing device is never
    // asked for more than remaining(). True when it has just reached its end.
    bool render(float* out, std::size_t frames);

protected:
    explicit Device(std::uint64_t length) : length_(length) {}
    // Prepares for playing on from frame.
    virtual void moveTo(std::uint64_t frame) = 0;
    // Playback halts: sounding notes are released.
    virtual void releaseNotes() {}
    // Adds sound for the next frames; when playing, the content moves on from position().
    virtual void renderSound(float* out, std::size_t frames, bool playing) = 0;

private:
    std::uint64_t length_;
    std::uint64_t position_ = 0;
    Mode mode_ = Mode::Stopped;
};

} // namespace platform::mci
