// Any bytes as a media file. The first byte picks the loader: even for the
// MIDI reader, odd for the Wave decoder (read over its end, then rewound).
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/wave/WaveDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void loadMidi(std::span<const std::uint8_t> bytes) {
    const auto song = platform::mci::parseMidi(bytes, 48000);
    if (!song)
        return;
    for (std::size_t i = 1; i < song->events.size(); ++i)
        if (song->events[i].frame < song->events[i - 1].frame ||
            song->events[i].frame > song->endFrame)
            std::abort();
}

void loadWave(std::span<const std::uint8_t> bytes) {
    platform::UniqueFd fd(memfd_create("wave", MFD_CLOEXEC));
    if (fd.get() < 0 || write(fd.get(), bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        lseek(fd.get(), 0, SEEK_SET) != 0)
        return;
    platform::mci::MediaFault fault;
    auto decoder = platform::mci::WaveDecoder::open(std::move(fd), fault);
    if (!decoder)
        return;
    // Two rounds and a little, bounded for absurd headers; from the start
    // again, the stream is the same, sample for sample.
    const auto frames = std::size_t(std::min<std::uint64_t>(2 * decoder->frames() + 100, 200'000));
    std::vector<float> first(2 * frames), again(2 * frames);
    decoder->read(first.data(), frames);
    decoder->seek(0);
    decoder->read(again.data(), frames);
    if (std::memcmp(first.data(), again.data(), first.size() * sizeof(float)) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        loadMidi(bytes);
    else
        loadWave(bytes);
    return 0;
}
