// Opens a MIDI file with the address space held to what the process holds
// already plus a margin, and prints the open's code: running short of memory
// must give an error code, not an abort.
// usage: open_limited FILE WARM_UP_FILE MARGIN_MIB (0: no limit)
#include "platform/mci/SoundService.h"
#include "platform/mci/output/TestOutput.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

std::uint64_t addressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    using namespace platform::mci;
    SoundService service([](Mixer& m) { return std::make_unique<TestOutput>(m); });
    QString none;
    const auto open = [&](const char* file, const char* alias) {
        return service.send(QStringLiteral("open \"%1\" type sequencer alias %2")
                                .arg(QString::fromLocal8Bit(file), QLatin1String(alias)),
                            none, 0, 0);
    };
    // The SoundFont and the output are had first: the limit meets the open alone.
    if (open(argv[2], "w") != 0)
        return 3;
    service.send(QStringLiteral("close w"), none, 0, 0);
    if (const std::uint64_t margin = std::strtoull(argv[3], nullptr, 10) << 20) {
        const rlimit limit{addressSpaceBytes() + margin, addressSpaceBytes() + margin};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 4;
    }
    std::printf("%u\n", open(argv[1], "midifile"));
    return 0;
}
