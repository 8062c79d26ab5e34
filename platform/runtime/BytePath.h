#pragma once
// File names as the system gives them: bytes, most often UTF-8 but not
// always. A name is held as a QString in which each byte that is no part of
// well-formed UTF-8 stands as a lone surrogate, U+DC80 + the byte, so that
// any existing file keeps a name that opens it again, byte for byte.

#include <QByteArray>
#include <QString>

namespace platform {

// The name for bytes from the system (an argument, a decoded URI).
QString pathFromBytes(const QByteArray& bytes);

// The bytes to give the system for a name made by pathFromBytes (or any
// text: a valid one is its UTF-8).
QByteArray pathBytes(const QString& path);

// The name as it is shown: each byte that is not UTF-8 as U+FFFD.
QString shownPath(const QString& path);

// A shown name fit for one line of a message: controls written as \n, \t
// or \xHH, so that a name holding a line break cannot split the line.
QString pathInLine(const QString& path);

// The file:// URI of an absolute name: its bytes, percent-encoded.
QString fileUri(const QString& path);

// A URI read as a local file.
struct LocalFile {
    QString path;    // the absolute name; empty when refused
    QString query;   // what follows "?", still encoded
    QString refusal; // why it is no local file, for one line; empty when it is
};

// file:/PATH, file:///PATH and file://localhost/PATH name a local file;
// file://HOST/PATH with another host and URIs of other schemes are refused.
LocalFile localFileOfUri(const QString& uri);

// Whether an argument is written as a URI (a scheme, then "://" or
// "file:"), rather than as a path.
bool looksLikeUri(const QString& argument);

} // namespace platform
