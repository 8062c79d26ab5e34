// Any bytes as a file opened through the service, as the program opens one,
// then played on the hand-stepped output: from the start, from the middle,
// and round again. The first byte picks the type: even for a sequencer
// (MIDI or RMID), odd for waveaudio.
#include "platform/mci/SoundService.h"
#include "platform/mci/output/TestOutput.h"

#include <QString>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace platform::mci;

struct Harness {
    TestOutput* out = nullptr;
    SoundService service{[this](Mixer& m) {
        auto o = std::make_unique<TestOutput>(m);
        out = o.get();
        return o;
    }};

    quint32 send(const QString& command) {
        QString none;
        return service.send(command, none, 0, 0);
    }
    QString status(const QString& item) {
        QString reply(16, QLatin1Char(' '));
        service.send("status f " + item, reply, 15, 0);
        return reply.left(reply.indexOf(QChar(0)));
    }
    void pull(int periods) {
        for (int i = 0; i < periods; ++i)
            for (float s : out->pull())
                if (!(s >= -1.0f && s <= 1.0f))
                    std::abort(); // the mix leaves within full scale, never NaN
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A small SoundFont, loaded once for the whole run.
    setenv("YRNE_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    if (size == 0)
        return 0;
    const int fd = memfd_create("media", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data + 1, size - 1) == ssize_t(size - 1);
    const QString path = QString("/proc/self/fd/%1").arg(fd);
    const char* type = data[0] % 2 == 0 ? "sequencer" : "waveaudio";
    if (written && h.send(QString("open \"%1\" type %2 alias f").arg(path, type)) == 0) {
        const int length = h.status("length").toInt();
        h.send("play f from 0");
        h.pull(4);
        h.send(QString("play f from %1").arg(length / 2));
        h.pull(4);
        h.send("seek f to end");
        h.send("play f");
        if (h.status("mode") != QLatin1String("stopped"))
            std::abort(); // played at the end, there is nothing to play
        h.send("play f from 0");
        h.pull(2);
        h.send("close f");
    }
    close(fd);
    return 0;
}
