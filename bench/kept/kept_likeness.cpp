// How alike the rounds played from the kept copy are to the same rounds
// synthesized with keeping off: five rounds of FILE through the service on
// the stepped output, each restarted at once, both ways; rounds 3 and 5
// compared, beside rounds 1 and 2 made again, the spread between rounds.
// usage: kept_likeness FILE   (YRNE_SOUNDFONT as the service takes it)
#include "fixtures/Fixtures.h"
#include "fixtures/Likeness.h"
#include "platform/mci/SoundService.h"
#include "platform/mci/midi/MidiFile.h"
#include "platform/mci/output/TestOutput.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

using platform::mci::TestOutput;

// Five rounds of file with keeping as cap says, from the first frame of the first.
std::vector<float> fiveRounds(const QString& file, const char* cap) {
    qputenv("YRNE_KEPT_ROUND_MIB", cap);
    TestOutput* out = nullptr;
    platform::mci::SoundService service([&](platform::mci::Mixer& m) {
        auto o = std::make_unique<TestOutput>(m);
        out = o.get();
        return o;
    });
    QString none;
    if (service.send("open \"" + file + "\" type sequencer alias m", none, 0, 0))
        return {};
    service.send("play m from 0", none, 0, 0);
    for (std::size_t n = out->periodsAhead(); n > 0; --n)
        out->pull();
    std::vector<float> all;
    for (int restarts = 0; restarts < 5;) {
        const auto part = out->pull();
        all.insert(all.end(), part.begin(), part.end());
        QString reply(16, QLatin1Char(' '));
        service.send("status m mode", reply, 15, 0);
        if (reply.startsWith(QLatin1String("stopped")) && ++restarts < 5)
            service.send("play m from 0", none, 0, 0);
    }
    for (std::size_t n = out->periodsAhead(); n > 0; --n) {
        const auto part = out->pull();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<float> round(const std::vector<float>& s, std::size_t k, std::size_t n) {
    return {s.begin() + long(2 * k * n), s.begin() + long(2 * (k + 1) * n)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kept_likeness FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const auto song = platform::mci::parseMidi(fixtures::readBytes(file), 48000);
    if (!song)
        return 1;
    const std::size_t n = song->endFrame;
    const auto kept = fiveRounds(file, "64"), made = fiveRounds(file, "0");
    if (kept.size() < 2 * 5 * n || made.size() < 2 * 5 * n)
        return 1;
    std::printf("  likeness, %zu frames a round (%sa whole number of 64-frame blocks):\n", n,
                n % 64 == 0 ? "" : "not ");
    std::printf("    %-44s envelope median %.3f dB  spectrum r %.5f\n",
                "rounds 1 and 2, both synthesized",
                fixtures::envelopeMedianDb(round(made, 0, n), round(made, 1, n)),
                fixtures::spectralCorrelation(round(made, 0, n), round(made, 1, n)));
    for (std::size_t k : {2, 4})
        std::printf("    round %zu, the copy against it synthesized     envelope median %.3f dB  "
                    "spectrum r %.5f (goal within 0.5 dB, r at least 0.999)\n",
                    k + 1, fixtures::envelopeMedianDb(round(made, k, n), round(kept, k, n)),
                    fixtures::spectralCorrelation(round(made, k, n), round(kept, k, n)));
    return 0;
}
