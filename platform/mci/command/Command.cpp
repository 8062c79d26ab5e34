/*
 * Takes a command string apart into verb, alias and arguments, and stores what is wrong with it as
 * an MCI code in the result. An open is read from its end, because its path may hold blanks; the
 * other verbs are split into words and read from the front. Keywords match in any letter case.
 * Whether an alias is open is not known here, so that check is left to the caller.
 */
#include "platform/mci/command/Command.h"

#include "platform/mci/mciErrors.h"

#include <QStringList>
#include <array>
#include <utility>

namespace platform::mci {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

// Runs of blanks give no empty words. Quotes mean nothing here: "a b" in quotes is still two
// words.
QStringList words(QStringView text) {
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > start)
            out.append(text.mid(start, i - start).toString());
    }
    return out;
}

bool is(const QString& word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::optional<Verb> verbOf(const QString& word) {
    static constexpr std::array<std::pair<const char*, Verb>, 8> verbs{{
        {"open", Verb::Open},
        {"close", Verb::Close},
        {"play", Verb::Play},
        {"stop", Verb::Stop},
        {"pause", Verb::Pause},
        {"resume", Verb::Resume},
        {"seek", Verb::Seek},
        {"status", Verb::Status},
    }};
    for (const auto& [name, verb] : verbs)
        if (is(word, name))
            return verb;
    return std::nullopt;
}

// A millisecond count: decimal digits only, within 32 bits.
std::optional<quint32> number(const QString& word) {
    // The conversion alone would accept a sign, as in +5, so each character is checked too.
    // isDigit() also holds for digits of other scripts, hence the 0x7f bound. 4294967295 passes,
    // 4294967296 does not.
    bool ok = false;
    const qulonglong v = word.toULongLong(&ok, 10);
    for (QChar c : word)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return std::nullopt;
    if (!ok || v > 0xffffffffULL)
        return std::nullopt;
    return quint32(v);
}

// Index of the start of the last n words of text, or -1 when there are fewer.
qsizetype startOfLastWords(QStringView text, int n) {
    // Walks backwards, over blanks and then over a word, n times. Blanks at the end of the text
    // are skipped, and exactly n words give the start of the first one.
    qsizetype i = text.size();
    for (int w = 0; w < n; ++w) {
        while (i > 0 && isBlank(text[i - 1]))
            --i;
        if (i == 0)
            return -1;
        while (i > 0 && !isBlank(text[i - 1]))
            --i;
    }
    return i;
}

// open <path> type <type> alias <alias>, type and alias in either order. The
// path may hold anything, blanks and double quotes included, so the command
// is read from its fixed tail and the path is what stands before it.
void parseOpen(QStringView rest, Command& c) {
    // Only the last four words count as the tail, so in "a type b type sequencer alias m" the path
    // is "a type b".
    const qsizetype tailStart = startOfLastWords(rest, 4);
    if (tailStart < 0) {
        // With fewer than four words the path and tail cannot be told apart: no words at all
        // answer 304, one to three answer 273.
        c.error = words(rest).isEmpty() ? MCIERR_FILENAME_REQUIRED : MCIERR_MISSING_PARAMETER;
        return;
    }
    const QStringList tail = words(rest.mid(tailStart));
    QString typeWord;
    // Goes through keyword and value in pairs. The isNull() tests make a repeated keyword fail, so
    // after the loop both type and alias are known to be given.
    for (int k = 0; k < 4; k += 2) {
        if (is(tail[k], "type") && typeWord.isNull())
            typeWord = tail[k + 1];
        else if (is(tail[k], "alias") && c.alias.isNull())
            c.alias = tail[k + 1].toLower();
        else {
            c.error = MCIERR_MISSING_PARAMETER;
            c.alias.clear();
            return;
        }
    }
    QStringView path = rest.first(tailStart);
    while (!path.isEmpty() && isBlank(path.front()))
        path = path.sliced(1);
    while (!path.isEmpty() && isBlank(path.back()))
        path.chop(1);
    // One outer pair of quotes is removed and inner ones stay. A lone quote both starts and ends
    // the path, so the size test is what rejects it.
    if (path.startsWith(QLatin1Char('"'))) {
        if (path.size() < 2 || !path.endsWith(QLatin1Char('"'))) {
            c.error = MCIERR_NO_CLOSING_QUOTE;
            return;
        }
        path = path.sliced(1, path.size() - 2);
    }
    // Reached both when nothing stands before the tail and when the quotes enclose nothing.
    if (path.isEmpty()) {
        c.error = MCIERR_FILENAME_REQUIRED;
        return;
    }
    c.path = path.toString();
    // The type is judged last, so a fault in the path is reported ahead of an unknown type.
    if (is(typeWord, "sequencer"))
        c.type = DeviceType::Sequencer;
    else if (is(typeWord, "waveaudio"))
        c.type = DeviceType::WaveAudio;
    else
        c.error = MCIERR_DEVICE_NOT_INSTALLED;
}

// Without arguments fromMs stays empty, which means playing on from the present position. A bare
// "from" answers 273; another word, or anything after the number, answers 259.
void parsePlay(const QStringList& args, Command& c) {
    if (args.isEmpty())
        return;
    if (!is(args[0], "from") || args.size() > 2) {
        c.error = MCIERR_UNRECOGNIZED_KEYWORD;
        return;
    }
    if (args.size() < 2) {
        c.error = MCIERR_MISSING_PARAMETER;
        return;
    }
    c.fromMs = number(args[1]);
    if (!c.fromMs)
        c.error = MCIERR_BAD_INTEGER;
}

// A missing target is tested first, so "seek m to" answers 273, while "seek m 5" lacks its keyword
// and answers 259.
void parseSeek(const QStringList& args, Command& c) {
    if (args.isEmpty() || (args.size() == 1 && is(args[0], "to"))) {
        c.error = MCIERR_MISSING_PARAMETER;
        return;
    }
    if (!is(args[0], "to") || args.size() > 2) {
        c.error = MCIERR_UNRECOGNIZED_KEYWORD;
        return;
    }
    if (is(args[1], "start"))
        c.seek = {};
    else if (is(args[1], "end"))
        c.seek = {0, true};
    else if (const auto ms = number(args[1]))
        c.seek = {*ms, false};
    else
        c.error = MCIERR_BAD_INTEGER;
}

// Exactly one item is allowed: "status m length x" answers 259 even though its first word is
// known.
void parseStatus(const QStringList& args, Command& c) {
    if (args.isEmpty()) {
        c.error = MCIERR_MISSING_PARAMETER;
        return;
    }
    if (args.size() == 1 && is(args[0], "mode"))
        c.item = StatusItem::Mode;
    else if (args.size() == 1 && is(args[0], "length"))
        c.item = StatusItem::Length;
    else if (args.size() == 1 && is(args[0], "position"))
        c.item = StatusItem::Position;
    else
        c.error = MCIERR_UNRECOGNIZED_KEYWORD;
}

} // namespace

Command parseCommand(const QString& text) {
    Command c;
    QStringView view(text);
    while (!view.isEmpty() && isBlank(view.front()))
        view = view.sliced(1);
    qsizetype verbEnd = 0;
    while (verbEnd < view.size() && !isBlank(view[verbEnd]))
        ++verbEnd;
    // Leading blanks are gone by now, so an empty verb means the text was empty or all blanks.
    if (verbEnd == 0) {
        c.error = MCIERR_MISSING_COMMAND_STRING;
        return c;
    }
    c.verb = verbOf(view.first(verbEnd).toString());
    if (!c.verb) {
        c.error = MCIERR_UNRECOGNIZED_COMMAND;
        return c;
    }
    // An open gets the raw text, because splitting it into words would lose the exact blanks
    // inside the path.
    const QStringView rest = view.sliced(verbEnd);
    if (*c.verb == Verb::Open) {
        parseOpen(rest, c);
        return c;
    }
    QStringList args = words(rest);
    if (args.isEmpty()) {
        c.error = MCIERR_MISSING_DEVICE_NAME;
        return c;
    }
    // Taking the alias off the list leaves only the verb's own arguments for the parsers below.
    c.alias = args.takeFirst().toLower();
    switch (*c.verb) {
    case Verb::Play:
        parsePlay(args, c);
        break;
    case Verb::Seek:
        parseSeek(args, c);
        break;
    case Verb::Status:
        parseStatus(args, c);
        break;
    // An open has returned above; the other verbs here take nothing after the alias.
    case Verb::Open:
    case Verb::Close:
    case Verb::Stop:
    case Verb::Pause:
    case Verb::Resume:
        if (!args.isEmpty())
            c.error = MCIERR_UNRECOGNIZED_KEYWORD;
        break;
    }
    return c;
}

} // namespace platform::mci
