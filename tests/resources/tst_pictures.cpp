// The mini window's pictures: the committed files are what make_pictures
// draws, pixel for pixel, in the 16-colour palette on the button face, and
// the program carries each as :/pictures/<name>.png.
#include "support/Generated.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Converts to one pixel format so that images compare by their ARGB values, whatever format the
// PNG was stored in. A file that cannot be loaded gives a null image, which keeps the size 0 x 0.
QImage argb(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Entries are exact opaque ARGB values, so a blended edge shade or a pixel with any transparency
// fails the lookup.
const QSet<QRgb> palette{0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                         0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                         0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

    QTemporaryDir drawn;

private slots:
    // Runs once before the tests and fills the temporary folder they all read. If it fails, Qt
    // Test runs none of them.
    void initTestCase() {
        QVERIFY(drawn.isValid());
        QVERIFY(generate(MAKE_PICTURES, drawn.path()));
    }

    void pictureMatchesItsDrawing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("ink"); // the colour the picture is drawn in, mostly
        QTest::newRow("emblem") << "about" << QRgb(0xffffff00);
        QTest::newRow("open folder") << "open" << QRgb(0xffffff00);
        QTest::newRow("play triangle") << "play" << QRgb(0xff000000);
        QTest::newRow("stop square") << "stop" << QRgb(0xff000000);
        QTest::newRow("blue note") << "file" << QRgb(0xff0000ff);
        QTest::newRow("down triangle") << "mini" << QRgb(0xff000000);
        QTest::newRow("diagonal cross") << "exit" << QRgb(0xff000000);
    }

    // Checks the committed file against both a fresh drawing and the embedded resource, then
    // inspects its pixels alone, since the three are equal by then.
    void pictureMatchesItsDrawing() {
        QFETCH(QString, name);
        QFETCH(QRgb, ink);
        const QString file = name + ".png";
        const QImage committed =
            argb(qEnvironmentVariable("YRNE_TEST_SOURCE_DIR") + "/resources/pictures/" + file);
        // The size comes first: it rules out a null image, and two null images would compare equal
        // below.
        QCOMPARE(committed.size(), QSize(16, 16));
        QVERIFY2(argb(drawn.filePath(file)) == committed,
                 qPrintable("resources/pictures/" + file +
                            " is stale: build the update_pictures target and commit the result"));
        QVERIFY(argb(":/pictures/" + file) == committed);
        // Counts pixels by colour, so each distinct colour is looked up in the palette once and
        // the ink's share is at hand.
        QHash<QRgb, int> count;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ++count[committed.pixel(x, y)];
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            QVERIFY2(palette.contains(it.key()), qPrintable(QString::number(it.key(), 16)));
        QCOMPARE(committed.pixel(0, 0), QRgb(0xffc0c0c0)); // on the button face
        // An ink that does not occur counts as 0; at least 10 of the 256 pixels must have it.
        QVERIFY(count.value(ink) >= 10);
    }

    // Kept out of the table above because its transparent corner would fail both the palette check
    // and the button-face check.
    void windowIconIsATileOfItsOwn() {
        const QImage icon = argb(":/pictures/submain.png");
        QCOMPARE(icon.size(), QSize(16, 16));
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(icon.pixel(8, 3), QRgb(0xff000080)); // its title bar
        QVERIFY(icon == argb(drawn.filePath("submain.png")));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
