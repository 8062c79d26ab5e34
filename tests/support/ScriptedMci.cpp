#include "support/ScriptedMci.h"

#include "platform/mci/mciSendString.h"

#include <QCoreApplication>
#include <QEvent>

ScriptedMci::ScriptedMci() {
    platform::setMciService(
        [this](const QString& c, QString& r, quint32 n, quintptr) { return send(c, r, n); });
}

ScriptedMci::~ScriptedMci() {
    platform::setMciService({});
}

quint32 ScriptedMci::send(const QString& command, QString& reply, quint32 replyLength) {
    commands << command;
    if (command.startsWith(QLatin1String("open "))) {
        const qsizetype at = command.lastIndexOf(QLatin1String(" alias "));
        const qsizetype type = command.lastIndexOf(QLatin1String(" type "));
        const QString path = command.mid(5, type - 5);
        if (unopenable.contains(path))
            return platform::MCIERR_FILE_NOT_FOUND;
        open_.insert(command.mid(at + 7));
        return 0;
    }
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString alias = words.value(1);
    if (!open_.contains(alias))
        return platform::MCIERR_INVALID_DEVICE_NAME;
    if (words.value(0) == QLatin1String("close"))
        open_.remove(alias);
    if (words.value(0) == QLatin1String("status")) {
        QStringList& script = modes[alias];
        platform::writeMciReply(reply, replyLength,
                                script.isEmpty() ? QStringLiteral("playing") : script.takeFirst());
        ++statusQueries;
        // Like the real service at the end of a file: wake the waiting loop.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
        if (onStatus)
            onStatus(statusQueries);
    }
    return 0;
}
