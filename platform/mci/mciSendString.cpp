/*
 * Sends each command string to a replacement function when one is set, otherwise to the real
 * service. The replacement and the chosen SoundFonts live in function-local statics, made at first
 * use.
 */
#include "platform/mci/mciSendString.h"

#include "platform/mci/CommandService.h"
#include "platform/mci/HeldCommands.h"

namespace platform {
namespace {

MciFunction& replacement() {
    static MciFunction f;
    return f;
}

QString& chosenSoundFonts() {
    static QString chosen;
    return chosen;
}

// The real service, told the SoundFonts chosen before its first use.
mci::CommandService& service() {
    // Runs once, at the first call that needs the real service. Fonts chosen after that are stored
    // but no longer passed on.
    static mci::CommandService& real = [&]() -> mci::CommandService& {
        mci::CommandService& s = mci::realService();
        s.chooseSoundFonts(chosenSoundFonts());
        return s;
    }();
    return real;
}

} // namespace

quint32 mciSendString(const QString& command, QString& reply, quint32 replyLength,
                      quintptr callback) {
    const MciCommandScope inProgress;
    if (const auto& f = replacement())
        return f(command, reply, replyLength, callback);
    return service().send(command, reply, replyLength, callback);
}

MciFunction setMciService(MciFunction service) {
    return std::exchange(replacement(), std::move(service));
}

qint64 mciPlayingPosition() {
    return replacement() ? 0 : service().playingPosition();
}

void setMciOutputGain(float gain) {
    if (!replacement())
        service().setOutputGain(gain);
}

void warmUpMciService() {
    service().warmUp();
}

void chooseMciSoundFonts(const QString& soundFonts) {
    chosenSoundFonts() = soundFonts;
}

void writeMciReply(QString& reply, quint32 replyLength, const QString& text) {
    if (replyLength == 0)
        return;
    // With replyLength 5, "playing" gives n = 4: "play" and the NUL. With 1, only the NUL is
    // written.
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(replyLength) - 1);
    // Only a buffer that is too short grows; a longer one keeps its length.
    if (reply.size() < n + 1)
        reply.resize(n + 1, QLatin1Char(' '));
    for (qsizetype i = 0; i < n; ++i)
        reply[i] = text[i];
    reply[n] = QChar(0);
}

} // namespace platform
