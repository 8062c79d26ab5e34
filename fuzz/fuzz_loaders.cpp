// Any bytes as a media file. The first byte picks the loader: even for the
// MIDI reader, odd for the Wave decoder (read to its end, then rewound).
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/wave/WaveDecoder.h"

#include <cstdlib>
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
    quint32 error = 0;
    auto decoder = platform::mci::WaveDecoder::open(std::move(fd), error);
    if (!decoder)
        return;
    std::vector<float> block(2 * 4096);
    // Enough to cover what a small input can hold, bounded for absurd headers.
    std::uint64_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::uint64_t got = 0;
        for (std::size_t n = 1; n && got < 1'000'000; got += n)
            n = decoder->read(block.data(), 4096);
        if (pass == 1 && got != total)
            std::abort(); // a rewound file gives the same length again
        total = got;
        decoder->seek(0);
    }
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
