#pragma once
// A Wave file decoded with libsndfile into stereo at the output rate: more
// channels are mixed down, other rates converted by libsoxr. The file is
// read as if it repeated without end, and converted as one stream across
// its end, so that a loop sounds as the same material played through once.
// Reads on demand.

#include "platform/mci/file/MediaFault.h"
#include "platform/runtime/UniqueFd.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::mci {

// Where the rounds of a file of `frames` frames at `rate`, repeated as one
// stream, end at the output rate: round k at frame round(k * frames * 48000 /
// rate), so that round lengths differ by a frame at most. A round shorter
// than a frame is given one.
class RoundEnds {
public:
    RoundEnds(std::uint64_t frames, int rate);
    // Back to the first round.
    void restart();
    // The length of the next round.
    std::uint64_t next();
    // The first round's length.
    std::uint64_t first() const;

private:
    std::uint64_t step_;    // 2 * frames * 48000
    std::uint64_t divisor_; // 2 * rate
    std::uint64_t rest_;    // of the numerator so far, below divisor_
};

class WaveDecoder {
public:
    // Nothing, and fault set, when fd does not hold a playable Wave file.
    static std::unique_ptr<WaveDecoder> open(UniqueFd fd, MediaFault& fault);
    ~WaveDecoder();
    WaveDecoder(const WaveDecoder&) = delete;
    WaveDecoder& operator=(const WaveDecoder&) = delete;

    // The first round's length at the output rate.
    std::uint64_t frames() const { return rounds().first(); }
    RoundEnds rounds() const { return RoundEnds(sourceFrames_, rate_); }
    // Where a conversion runs and every round is a whole number of output
    // frames, their number; 0 otherwise.
    std::uint64_t wholeConvertedRound() const;
    // The next frames of the endless stream (interleaved stereo).
    void read(float* out, std::size_t frames);
    // Begins the stream afresh at that output frame of the first round: the
    // converter forgets what came before. Every start lies on the grid of
    // the stream from frame 0.
    void seek(std::uint64_t frame);

private:
    WaveDecoder();
    // The next block of the file, mixed down; at its end, its start again.
    void refill();
    // Puts the reader at file frame at. Codecs that cannot seek (G.721,
    // G.723) are read again from the start, as far as at.
    void moveReaderTo(std::uint64_t at);

    struct Codec; // the libsndfile reader and the libsoxr converter
    UniqueFd fd_;
    std::unique_ptr<Codec> codec_;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t sourceFrames_ = 0;
    std::uint64_t sourceAt_ = 0;      // the file frame refill() reads next
    std::vector<float> left_, right_; // mix-down gains per channel
    std::vector<float> source_, stereo_;
    std::size_t pendingAt_ = 0, pending_ = 0; // frames of stereo_ not yet converted
};

} // namespace platform::mci
