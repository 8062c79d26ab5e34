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
    void prime() YRNE_REQUIRES(RENDER_THREAD);
    // Fills frames interleaved stereo frames at out, any number of them: a
    // device's period need not be the output's.
    void read(float* out, std::size_t frames) YRNE_REQUIRES(RENDER_THREAD);
    // Periods rendered and not yet read (the last may be cut at a device's end).
    std::size_t periodsAhead() const YRNE_REQUIRES(RENDER_THREAD) {
        return readyCount_ + (building_ ? 1 : 0);
    }
    // Periods read in a row that were silent while nothing played.
    std::size_t quietPeriods() const YRNE_REQUIRES(RENDER_THREAD) { return quietPeriods_; }

private:
    void nextPeriod() YRNE_REQUIRES(RENDER_THREAD);
    void renderBatch() YRNE_REQUIRES(RENDER_THREAD);

    // All of it the render thread's.
    Mixer& mixer_;
    PeriodBuilder builder_ YRNE_OWNED_BY(RENDER_THREAD);
    // The builder holds a period begun and not yet read.
    bool building_ YRNE_OWNED_BY(RENDER_THREAD) = false;
    // Whole periods before the builder's.
    std::array<std::vector<float>, BATCH - 1> ready_ YRNE_OWNED_BY(RENDER_THREAD);
    std::size_t readyCount_ YRNE_OWNED_BY(RENDER_THREAD) = 0;
    std::size_t readyFirst_ YRNE_OWNED_BY(RENDER_THREAD) = 0;
    // The period the device is reading, and the frames of it already read.
    std::vector<float> playing_ YRNE_OWNED_BY(RENDER_THREAD);
    std::size_t offset_ YRNE_OWNED_BY(RENDER_THREAD);
    std::size_t quietPeriods_ YRNE_OWNED_BY(RENDER_THREAD) = 0;
};

} // namespace platform::mci
