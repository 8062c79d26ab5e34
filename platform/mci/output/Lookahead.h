#pragma once
// What a device reads: the mixer's periods, rendered ahead of the device in
// batches. Rendering wakes the synthesizer's data from a cold cache, and
// that costs more than the sound itself, so it runs once every BATCH
// periods; a file heavy enough to need a quarter of a period's time for one
// is rendered a period at a time, so that it keeps the device's headroom.
// When a device ends inside a period ahead, that period is left cut at the
// end until the device reads it: a restart sent in the meantime continues
// at that very frame. With nothing playing, a period is rendered only when
// it is read, so that a play (or a restart that came late) is heard at the
// next.

#include "platform/mci/output/Mixer.h"
#include "platform/mci/output/PeriodBuilder.h"

#include <array>
#include <cstddef>
#include <vector>

namespace platform::mci {

class Lookahead {
public:
    // Periods rendered at a time.
    static constexpr std::size_t BATCH = 2;
    // A period that renders in under 1/LIGHT of its time is followed by the next.
    static constexpr int LIGHT = 4;

    explicit Lookahead(Mixer& mixer);

    // Renders ahead, unless periods are ahead already; before a device reads.
    void prime();
    // Fills frames interleaved stereo frames at out; the device's thread.
    void read(float* out, std::size_t frames);
    // Periods rendered and not yet read (the last may be cut at a device's end).
    std::size_t periodsAhead() const { return readyCount_ + (building_ ? 1 : 0); }
    // Periods read in a row that were silent while nothing played.
    std::size_t quietPeriods() const { return quietPeriods_; }

private:
    void nextPeriod();
    void renderBatch();

    Mixer& mixer_;
    PeriodBuilder builder_;
    bool building_ = false; // the builder holds a period begun and not yet read
    std::array<std::vector<float>, BATCH - 1> ready_; // whole periods before the builder's
    std::size_t readyCount_ = 0, readyFirst_ = 0;
    std::vector<float> playing_; // the period the device is reading
    std::size_t offset_;         // frames of it already read
    std::size_t quietPeriods_ = 0;
};

} // namespace platform::mci
