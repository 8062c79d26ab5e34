#pragma once
// A Wave file decoded with libsndfile into stereo at the output rate: more
// channels are mixed down, other rates converted. Reads on demand.

#include "platform/runtime/UniqueFd.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::mci {

class WaveDecoder {
public:
    // Nothing, and error set, when fd does not hold a playable Wave file.
    static std::unique_ptr<WaveDecoder> open(UniqueFd fd, quint32& error);
    ~WaveDecoder();
    WaveDecoder(const WaveDecoder&) = delete;
    WaveDecoder& operator=(const WaveDecoder&) = delete;

    // The length at the output rate; read() gives exactly this many frames.
    std::uint64_t frames() const { return frames_; }
    // Decodes the next frames (interleaved stereo); fewer only at the end.
    std::size_t read(float* out, std::size_t frames);
    // Moves to about that output frame; at 0 exactly back to the start, so
    // that what follows is what came first.
    void seek(std::uint64_t frame);

private:
    WaveDecoder();
    bool refill();

    struct Codec; // the libsndfile reader and the SDL rate converter
    UniqueFd fd_;
    std::unique_ptr<Codec> codec_;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t produced_ = 0;
    bool drained_ = false;            // the file's last frame is in the stream
    std::vector<float> left_, right_; // mix-down gains per channel
    std::vector<float> source_, stereo_;
};

} // namespace platform::mci
