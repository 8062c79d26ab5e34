// The program's icons: the committed pictures and the scalable icon are what
// make_icons draws, and the program carries each picture as
// :/icons/yrne-<size>.png.
#include "support/Generated.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cstdlib>

namespace {

QImage argb(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Qt's raster engine rounds antialiased edges by one level differently on
// different vector units, so a drawing matches within that.
bool sameDrawing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24}) {
                if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 2)
                    return false;
            }
        }
    }
    return true;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

    QTemporaryDir drawn;

private slots:
    void initTestCase() {
        QVERIFY(drawn.isValid());
        QVERIFY(generate(MAKE_ICONS, drawn.path()));
    }

    void iconMatchesItsDrawing_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d px", size) << size;
    }

    void iconMatchesItsDrawing() {
        QFETCH(int, size);
        const QString name = QStringLiteral("yrne-%1.png").arg(size);
        const QImage committed =
            argb(qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") + "/resources/icons/" + name);
        const QImage made = argb(drawn.filePath(name));
        const QImage embedded = argb(":/icons/" + name);

        QCOMPARE(committed.size(), QSize(size, size));
        QVERIFY2(sameDrawing(made, committed),
                 qPrintable("resources/icons/" + name +
                            " is stale: build the update_icons target "
                            "and commit the result"));
        QVERIFY(embedded == committed);
        // A tile with transparent corners.
        QCOMPARE(qAlpha(committed.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(committed.pixel(size / 2, size / 2)), 255);
    }

    void scalableIconMatchesItsDrawing() {
        const QByteArray committed =
            contents(qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") + "/resources/icons/yrne.svg");
        QVERIFY2(committed == contents(drawn.filePath("yrne.svg")),
                 "resources/icons/yrne.svg is stale: build the update_icons target "
                 "and commit the result");
        // Well-formed, on the square the desktop scales from.
        QXmlStreamReader xml(committed);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("svg"));
        QCOMPARE(xml.attributes().value("viewBox"), QLatin1String("0 0 256 256"));
        int paths = 0;
        while (!xml.atEnd())
            paths += xml.readNext() == QXmlStreamReader::StartElement &&
                     xml.name() == QLatin1String("path");
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(paths, 4); // two waves, the note's shadow, the note
    }
};

QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
