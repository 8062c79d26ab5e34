/*
 * Splits a command line into words and launches the first as a detached process with the rest as
 * arguments. The text form of Shell splits, then hands over to the list form, which goes through
 * startProgram. The two helpers report failure as an empty optional; the Shell pair turns that
 * into a VbError.
 */
#include "platform/runtime/Shell.h"

#include "platform/runtime/VbError.h"

#include <QProcess>
#include <utility>

namespace platform {

std::optional<QStringList> splitShellWords(const QString& commandLine) {
    QStringList words;
    QString word;
    // Tracked apart from word's own length, so an empty quotation still counts: a "" b gives three
    // words, the middle one empty.
    bool inWord = false;
    QChar quote;
    const qsizetype n = commandLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandLine.at(i);
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (quote == QLatin1Char('"')) {
            if (c == quote) {
                quote = QChar();
            } else if (c == QLatin1Char('\\') && i + 1 < n &&
                       QStringLiteral("$`\"\\\n").contains(commandLine.at(i + 1))) {
                word += commandLine.at(++i);
            } else {
                // A backslash before any other character stays in the word: "a\tb" keeps all four
                // characters.
                word += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord)
                words << std::exchange(word, QString());
            inWord = false;
        } else {
            inWord = true;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('\\') && i + 1 < n)
                word += commandLine.at(++i);
            else
                word += c;
        }
    }
    if (!quote.isNull())
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

std::optional<qint64> startProgram(const QStringList& words) {
    // A command line of just "" splits into one empty word, passes Shell's own check and is
    // refused here, ending as error 53.
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    qint64 pid = 0;
    if (!QProcess::startDetached(words.first(), words.mid(1), QString(), &pid))
        return std::nullopt;
    return pid;
}

qint64 Shell(const QString& PathName, int WindowStyle) {
    const auto words = splitShellWords(PathName);
    if (!words || words->isEmpty())
        throw VbError(vbErrInvalidCall);
    return Shell(*words, WindowStyle);
}

qint64 Shell(const QStringList& words, int) {
    const auto pid = startProgram(words);
    if (!pid)
        throw VbError(vbErrFileNotFound);
    return *pid;
}

} // namespace platform
