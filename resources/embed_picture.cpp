// Writes a picture as a C++ header of its pixels, so that the program shows
// it with no image reader at all: the first use of one of Qt's readers looks
// through every image plug-in on the system, and the start-up's pictures
// (the splash's and the main window's icon) would wait for that.
//
// Usage: embed_picture INPUT_PICTURE FUNCTION_NAME OUTPUT_HEADER
// The header defines pictures::FUNCTION_NAME(), a QImage over constant
// pixels of its own.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_picture INPUT_PICTURE FUNCTION_NAME OUTPUT_HEADER\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QImage picture = QImage(input).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        std::fprintf(stderr, "embed_picture: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "embed_picture: cannot write %s\n", argv[3]);
        return 1;
    }
    QTextStream s(&out);
    s << "// Made by embed_picture from " << QFileInfo(input).fileName()
      << "; not to be edited.\n#pragma once\n\n#include <QImage>\n\nnamespace pictures {\n\n"
      << "inline QImage " << argv[2] << "() {\n"
      << "    static constexpr quint32 pixels[] = {";
    // Premultiplied ARGB words: the same on either byte order.
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            s << ((y * picture.width() + x) % 8 ? " " : "\n        ") << "0x"
              << QString::number(line[x], 16).rightJustified(8, QLatin1Char('0')) << ',';
    }
    s << "\n    };\n"
      << "    return QImage(reinterpret_cast<const uchar*>(pixels), " << picture.width() << ", "
      << picture.height() << ", QImage::Format_ARGB32_Premultiplied);\n}\n\n"
      << "} // namespace pictures\n";
    s.flush();
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
