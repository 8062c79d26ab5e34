/*
 * While a ScriptedMci lives, command strings sent to the service land in send, which records them
 * and acts on their first word. Open and close keep the set of aliases up to date, and other
 * commands need an open alias. Play and status go on to endIfDue, which looks at the next scripted
 * reply.
 */
#include "support/ScriptedMci.h"

#include "platform/mci/mciSendString.h"

#include <utility>

ScriptedMci::ScriptedMci() {
    // The service keeps this pointer until the destructor replaces it.
    platform::setMciService(
        [this](const QString& c, QString& r, quint32 n, quintptr) { return send(c, r, n); });
}

ScriptedMci::~ScriptedMci() {
    platform::setMciService({});
}

void ScriptedMci::endIfDue(const QString& alias) {
    const QStringList& script = modes[alias];
    if (!script.isEmpty() && script.front().left(7).toUpper() == QLatin1String("STOPPED"))
        wakeup_.signal();
}

quint32 ScriptedMci::send(const QString& command, QString& reply, quint32 replyLength) {
    wakeup_.attach();
    commands << command;
    if (command.startsWith(QLatin1String("open "))) {
        // Searched from the end, so a path that itself contains these words stays whole.
        const qsizetype at = command.lastIndexOf(QLatin1String(" alias "));
        const qsizetype type = command.lastIndexOf(QLatin1String(" type "));
        const QString path = command.mid(5, type - 5);
        if (unopenable.contains(path)) {
            wakeup_.signal();
            return platform::MCIERR_FILE_NOT_FOUND;
        }
        // Emptied before it runs, so an open made from inside it does not run it again.
        if (const std::function<void()> during = std::exchange(duringOpen, {}))
            during();
        open_.insert(command.mid(at + 7));
        return 0;
    }
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString alias = words.value(1);
    if (!open_.contains(alias))
        return platform::MCIERR_INVALID_DEVICE_NAME;
    if (words.value(0) == QLatin1String("close"))
        open_.remove(alias);
    if (words.value(0) == QLatin1String("play"))
        endIfDue(alias);
    if (words.value(0) == QLatin1String("status")) {
        QStringList& script = modes[alias];
        platform::writeMciReply(reply, replyLength,
                                script.isEmpty() ? QStringLiteral("playing") : script.takeFirst());
        ++statusQueries;
        // The reply just given is gone, so with playing, stopped the first query already signals.
        endIfDue(alias);
        if (onStatus)
            onStatus(statusQueries);
    }
    return 0;
}
