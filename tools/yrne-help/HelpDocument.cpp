/*
 * Splits a help file's bytes into topics in one pass over the lines. loadHelpFile reads the file
 * under a size limit and hands the bytes to parseHelpText, which opens a topic at each heading and
 * adds the lines after it to the last topic opened. What comes back holds either a document with
 * at least one topic or a message for the user.
 */
#include "HelpDocument.h"

#include "platform/runtime/RegularFile.h"

#include <QStringDecoder>
#include <QStringView>

namespace yrnehelp {
namespace {

// Only newlines go from the front, so the first line of text keeps its indent; any white space
// goes from the end.
QString trimmedLines(const QString& body) {
    qsizetype from = 0;
    qsizetype to = body.size();
    while (from < to && body.at(from) == QLatin1Char('\n'))
        ++from;
    while (to > from && body.at(to - 1).isSpace())
        --to;
    return body.mid(from, to - from);
}

// The level of a heading line, 0 for text.
int headingLevel(QStringView line) {
    // The space in the mark keeps the levels apart: "## a" does not start with "# ". "### a" is
    // text, and so is a mark with no title after it.
    for (int level : {2, 1}) {
        const QString mark = QString(level, QLatin1Char('#')) + QLatin1Char(' ');
        if (line.startsWith(mark) && !line.mid(level).trimmed().isEmpty())
            return level;
    }
    return 0;
}

} // namespace

std::optional<HelpDocument> parseHelpText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    // Left in place, it would hide a heading or title on the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    HelpDocument doc;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (const int level = headingLevel(line)) {
            doc.topics.append({line.mid(level).trimmed().toString(), level, {}});
            continue;
        }
        if (doc.topics.isEmpty()) {
            // The header before the first topic: its notes are not shown.
            if (line.startsWith(QLatin1String("title:"), Qt::CaseInsensitive))
                doc.title = line.mid(6).trimmed().toString();
            continue;
        }
        // This comes after the heading test, so "\# a" becomes the body text "# a" and opens no
        // topic.
        if (line.startsWith(QLatin1String("\\#")))
            line = line.mid(1);
        QString& body = doc.topics.last().body;
        body += line;
        body += QLatin1Char('\n');
    }
    if (doc.topics.isEmpty())
        return std::nullopt;
    for (HelpTopic& topic : doc.topics)
        topic.body = trimmedLines(topic.body);
    return doc;
}

HelpLoad loadHelpFile(const QString& path) {
    using platform::FileFault;
    const platform::SmallFile file = platform::readSmallFile(path, maxHelpFile);
    switch (file.fault) {
    case FileFault::None:
        break;
    case FileFault::NotFound:
        return {std::nullopt, QStringLiteral("ファイルが見つかりません。")};
    case FileFault::NotRegular:
        return {std::nullopt, QStringLiteral("通常のファイルではありません。")};
    case FileFault::TooLarge:
        return {std::nullopt, QStringLiteral("ファイルが大きすぎます（1 MiBまで）。")};
    case FileFault::Unreadable:
        return {std::nullopt, QStringLiteral("ファイルを読み込めません。")};
    }
    HelpLoad load{parseHelpText(file.bytes), {}};
    if (!load.document)
        load.error = QStringLiteral("ヘルプファイルの形式ではありません（UTF-8の"
                                    "テキストで、「# 」で始まる見出しが必要です）。");
    return load;
}

} // namespace yrnehelp
