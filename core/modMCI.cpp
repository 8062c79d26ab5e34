/*
 * Plays files by command strings under two fixed aliases, one for MIDI and one for Wave. A
 * repeating play stays in a loop that pumps events and restarts the device when its status reads
 * stopped. A stop comes from inside that pump: a nested call with an empty path closes the alias,
 * and the loop then finds the name invalid and leaves.
 */
#include "core/modMCI.h"

#include "platform/forms/DoEvents.h"
#include "platform/mci/mciSendString.h"

namespace modMCI {
namespace {

int repeatLoops = 0;

// Counts a repeat loop for as long as it runs.
class RunningLoop {
public:
    RunningLoop() { ++repeatLoops; }
    ~RunningLoop() { --repeatLoops; }
    RunningLoop(const RunningLoop&) = delete;
    RunningLoop& operator=(const RunningLoop&) = delete;
};

struct Device {
    QString stop;
    QString close;
    QString openTail;
    QString play;
    QString status;
};

Device device(const QString& alias, const QString& type) {
    return {QStringLiteral("stop ") + alias + QLatin1Char(' '), QStringLiteral("close ") + alias,
            QStringLiteral(" type ") + type + QStringLiteral(" alias ") + alias,
            QStringLiteral("play ") + alias + QStringLiteral(" from 0"),
            QStringLiteral("status ") + alias + QStringLiteral(" mode")};
}

quint32 send(const QString& command) {
    QString none;
    return platform::mciSendString(command, none, 0, 0);
}

void play(const Device& d, const QString& path, qint16 playOnce) {
    // Sent whether or not the alias is open, with errors ignored, so that the name is free for the
    // open below.
    send(d.stop);
    send(d.close);
    if (path.isEmpty())
        return;
    send(QStringLiteral("open ") + path + d.openTail);
    send(d.play);
    if (playOnce != 0) {
        LoopFlag = 0;
        return;
    }
    LoopFlag = 1;
    // Tied to scope, so the count drops however the loop is left; modMain::StartPlay holds back a
    // new start while it is above zero.
    const RunningLoop running;
    // Between status queries the loop sleeps until the next event: a click,
    // a clock tick, or the service's word that a device reached its end.
    platform::EventWait pump;
    for (;;) {
        pump();
        // Tested straight after the pump, since a handler run there may have started a single play
        // and cleared the flag.
        if (LoopFlag != 1)
            break;
        QString reply(16, QLatin1Char(' '));
        if (platform::mciSendString(d.status, reply, 15, 0) == platform::MCIERR_INVALID_DEVICE_NAME)
            break;
        if (reply.left(7).toUpper() == QLatin1String("STOPPED"))
            send(d.play);
    }
}

} // namespace

int RepeatLoops() {
    return repeatLoops;
}

void PlayMidi(const QString& path, const qint16& PlayOnce) {
    static const Device midi = device(QStringLiteral("midifile"), QStringLiteral("sequencer"));
    play(midi, path, PlayOnce);
}

void PlayWave(const QString& path, const qint16& PlayOnce) {
    static const Device wave = device(QStringLiteral("wavefile"), QStringLiteral("waveaudio"));
    play(wave, path, PlayOnce);
}

} // namespace modMCI
