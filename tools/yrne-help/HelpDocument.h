#pragma once
// A help file: UTF-8 text whose "# " and "## " lines begin its topics (see
// the top of YRNE.HLP for the whole format).

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace yrnehelp {

// Help files larger than this are not read.
inline constexpr qint64 maxHelpFile = 1024 * 1024;

struct HelpTopic {
    QString title;
    int level = 1; // 1: a chapter of the contents, 2: a page within it
    QString body;
};

struct HelpDocument {
    QString title;
    QList<HelpTopic> topics;
};

// The document in a help file's text; nothing when the text is not UTF-8 or
// holds no topic.
std::optional<HelpDocument> parseHelpText(const QByteArray& text);

struct HelpLoad {
    std::optional<HelpDocument> document;
    // Why it could not be read, in words for the user.
    QString error;
};

// Reads a help file: a regular file of at most maxHelpFile bytes.
HelpLoad loadHelpFile(const QString& path);

} // namespace yrnehelp
