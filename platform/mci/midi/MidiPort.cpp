#include "platform/mci/midi/MidiPort.h"

namespace platform::mci {

void MidiPort::render(float* out, std::size_t frames) {
    renderBlocks(out, frames);
    // What it holds is read first; then it renders the blocks the rest needs.
    ahead_ = frames <= ahead_ ? ahead_ - frames
                              : (SYNTH_BLOCK - (frames - ahead_) % SYNTH_BLOCK) % SYNTH_BLOCK;
}

} // namespace platform::mci
